// End-to-end crawls of small sites served by the scripted server on
// 127.0.0.1: which pages are fetched, kept and skipped, and why.

#include "engine/crawler/crawler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/common/link_node.h"
#include "engine/common/trace.h"
#include "engine/crawler/connection_semaphore.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/crawler_listener.h"
#include "engine/crawler/skip_reason.h"
#include "engine/html/page_parser.h"
#include "engine/http/http_client.h"
#include "engine/http/request_monitor.h"
#include "platform/base/kernel.h"
#include "platform/inet/url_cache.h"
#include "testing/http_server.h"
#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ConnectionCounter;
using testing_support::HttpResponse;
using testing_support::HttpServer;

// Records the last event of every page, by URL, as "done 0", "failed 6",
// "skipped 9", "dropped 8", "buffered", "downloading"; and the order in which
// downloads started. Optionally refuses URLs in Filter.
class RecordingListener : public ICrawlerListener {
 public:
  bool Filter(ICrawlPage* page, int* reason) override {
    if (refuse.count(page->GetUrl()) != 0) *reason = kSkipAlreadyDownloaded;
    return true;
  }
  void OnBuffered(ICrawlPage* page) override { Set(page, "buffered"); }
  void OnDownloading(ICrawlPage* page) override {
    Set(page, "downloading");
    std::lock_guard<std::mutex> lock(mu);
    started.push_back(page->GetUrl());
  }
  void OnDropped(ICrawlPage* page) override { Set(page, "dropped", page->GetReason()); }
  void OnSkipped(ICrawlPage* page) override { Set(page, "skipped", page->GetReason()); }
  void OnProgress(ICrawlPage* page) override {}
  void OnDone(ICrawlPage* page) override {
    Set(page, "done", page->GetReason());
    std::lock_guard<std::mutex> lock(mu);
    sizes[page->GetUrl()] = {page->GetWidth(), page->GetHeight()};
  }
  void OnFailed(ICrawlPage* page) override { Set(page, "failed", page->GetReason()); }
  void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) override {}
  void OnStalled(ICrawlPage* page) override {}

  std::map<std::string, std::string> Fates() {
    std::lock_guard<std::mutex> lock(mu);
    return fates;
  }

  std::set<std::string> refuse;
  std::mutex mu;
  std::map<std::string, std::string> fates;                // guarded by mu
  std::vector<std::string> started;                        // guarded by mu
  std::map<std::string, std::pair<int, int>> sizes;        // guarded by mu

 private:
  void Set(ICrawlPage* page, const char* event, int reason = -1) {
    std::string fate = event;
    if (reason >= 0) fate += " " + std::to_string(reason);
    std::lock_guard<std::mutex> lock(mu);
    fates[page->GetUrl()] = fate;
  }
};

// A picture file padded with zero bytes after its end to `size` bytes.
std::string Sized(std::string picture, size_t size) {
  EXPECT_LE(picture.size(), size);
  if (picture.size() < size) picture.resize(size, '\0');
  return picture;
}

std::string Html(const std::string& body) {
  return "<!DOCTYPE html><html><head><title>t</title></head><body>" + body + "</body></html>";
}

HttpResponse Page(const std::string& body) { return HttpResponse::Ok(Html(body), "text/html"); }

HttpResponse Picture(std::string bytes) {
  return HttpResponse::Ok(std::move(bytes), "application/octet-stream");
}

// Runs one crawl from `url` on this thread.
class Crawl {
 public:
  Crawl() {
    options.FileTypes.Parse("jpg gif png bmp");
    parser_.reset(CreatePageParser());
    EXPECT_TRUE(parser_ != nullptr && parser_->Init());
  }
  void Run(const std::string& url) {
    CLinkNode start(LinkKind::Link, url, true);
    Run(&start);
  }
  void Run(const CLinkNode* tree) {
    crawler_.Init(parser_.get());
    crawler_.AddListener(&listener);
    crawler_.SetCrawlOptions(options);
    crawler_.StartFromLinks(tree);
  }
  CCrawler& crawler() { return crawler_; }

  CCrawlOptions options;
  RecordingListener listener;

 private:
  std::unique_ptr<IPageParser> parser_;
  CCrawler crawler_;
};

// The targets a server was asked for, in order.
std::vector<std::string> Targets(const HttpServer& server) {
  std::vector<std::string> targets;
  for (const auto& request : server.Requests()) targets.push_back(request.target);
  return targets;
}

// The requests for pages, robots.txt left out (every host is asked for it
// once).
int Pages(const HttpServer& server) {
  std::vector<std::string> targets = Targets(server);
  return static_cast<int>(targets.size() - std::count(targets.begin(), targets.end(),
                                                      std::string("/robots.txt")));
}

std::set<std::string> TargetSet(const HttpServer& server) {
  std::vector<std::string> targets = Targets(server);
  return std::set<std::string>(targets.begin(), targets.end());
}

// A site of two hosts: an index with pages, pictures and links of every
// filter's kind.
class FilterSiteTest : public ::testing::Test {
 protected:
  FilterSiteTest() : other_("127.0.0.1") {
    site_.Serve("robots.txt",
                HttpResponse::Ok("User-agent: *\nDisallow: /private/\n", "text/plain"));
    site_.Serve("index.html",
                Page("<a href='a.html'>a</a> <img src='big.jpg'> <img src='small.gif'>"
                     "<a href='private/p.html'>p</a> <a href='setup.exe'>x</a>"
                     "<a href='" + other_.Url("o.html") + "'>other</a>"
                     "<a href='gone.png'>gone</a> <img src='wide.png'>"
                     "<a href='skipme/s.html'>s</a> <a href='index.html'>self</a>"));
    site_.Serve("a.html", Page("<a href='b.html'>b</a> <img src='a.bmp'>"));
    site_.Serve("b.html", Page("<img src='b.jpg'>"));
    site_.Serve("big.jpg", Picture(Sized(testing_support::MakeJpeg(400, 300), 20000)));
    site_.Serve("small.gif", Picture(Sized(testing_support::MakeGif(50, 50), 2000)));
    site_.Serve("wide.png", Picture(Sized(testing_support::MakePng(100, 20), 4000)));
    site_.Serve("a.bmp", Picture(Sized(testing_support::MakeBmp(64, 64), 12342)));
    site_.Serve("b.jpg", Picture(Sized(testing_support::MakeJpeg(100, 100), 5000)));
    // A picture body under an error status: the page fails, however its
    // body ends, since the status comes with the headers.
    site_.Serve("gone.png", HttpResponse::Status(404, Sized(testing_support::MakePng(1, 1), 100)));
    site_.Serve("private/p.html", Page("<img src='secret.jpg'>"));
    site_.Serve("skipme/s.html", Page(""));
    other_.Serve("o.html", Page("<img src='o.jpg'>"));
    other_.Serve("o.jpg", Picture(Sized(testing_support::MakeJpeg(200, 200), 3000)));
  }

  std::string U(const std::string& path) { return site_.Url(path); }
  std::string O(const std::string& path) { return other_.Url(path); }

  HttpServer site_;
  HttpServer other_;
};

struct FilterCase {
  const char* name;
  void (*configure)(CCrawlOptions* options);
  // Expected fates by path, "O:" marking the other host; a missing entry
  // must have no event at all.
  std::vector<std::pair<std::string, std::string>> fates;
};

const FilterCase kFilterCases[] = {
    {"Defaults", [](CCrawlOptions*) {},
     {{"index.html", "done 2"}, {"a.html", "done 2"}, {"b.html", "done 2"},
      {"big.jpg", "done 0"}, {"small.gif", "done 0"}, {"wide.png", "done 0"},
      {"a.bmp", "done 0"}, {"b.jpg", "done 0"}, {"gone.png", "failed 6"},
      {"private/p.html", "dropped 2"}, {"setup.exe", "skipped 2"},
      {"skipme/s.html", "done 2"}, {"O:o.html", "done 2"}, {"O:o.jpg", "done 0"}}},
    {"MaxDepthOne", [](CCrawlOptions* o) { o->MaxDepth = 1; },
     {{"index.html", "done 2"}, {"a.html", "skipped 9"}, {"private/p.html", "skipped 9"},
      {"setup.exe", "skipped 2"}, {"O:o.html", "skipped 9"}, {"gone.png", "skipped 9"},
      {"skipme/s.html", "skipped 9"}, {"big.jpg", "done 0"}, {"small.gif", "done 0"},
      {"wide.png", "done 0"}}},
    {"SameServer", [](CCrawlOptions* o) { o->SameServer = true; o->MaxDepth = 2; },
     {{"index.html", "done 2"}, {"a.html", "done 2"}, {"b.html", "skipped 9"},
      {"big.jpg", "done 0"}, {"small.gif", "done 0"}, {"wide.png", "done 0"},
      {"a.bmp", "done 0"}, {"gone.png", "failed 6"}, {"private/p.html", "dropped 2"},
      {"setup.exe", "skipped 2"}, {"skipme/s.html", "done 2"}, {"O:o.html", "skipped 5"}}},
    {"FileTypesAndDisabled",
     [](CCrawlOptions* o) {
       o->FileTypes.Parse("jpg");
       o->DisabledFileTypes.Parse("html exe");
     },
     {{"index.html", "skipped 2"}}},
    {"SizeLimits",
     [](CCrawlOptions* o) {
       o->MaxDepth = 1;
       o->MinFileSize = 3000;
       o->MaxFileSize = 15000;
       o->MinPictureWidth = 60;
       o->MinPictureHeight = 30;
     },
     {{"index.html", "done 2"}, {"a.html", "skipped 9"}, {"private/p.html", "skipped 9"},
      {"setup.exe", "skipped 2"}, {"O:o.html", "skipped 9"}, {"gone.png", "skipped 9"},
      {"skipme/s.html", "skipped 9"}, {"big.jpg", "done 4"}, {"small.gif", "done 3"},
      {"wide.png", "done 14"}}},
    {"Patterns",
     [](CCrawlOptions* o) {
       o->MaxDepth = 2;
       o->IgnorePatterns = {"SKIPME", "\\.exe$"};
       o->RequiredPatterns = {"index|\\.(jpg|png)$", "[unclosed"};
     },
     {{"index.html", "done 2"}, {"a.html", "skipped 12"}, {"private/p.html", "skipped 12"},
      {"setup.exe", "skipped 13"}, {"skipme/s.html", "skipped 13"},
      {"O:o.html", "skipped 12"}, {"gone.png", "failed 6"}, {"big.jpg", "done 0"},
      {"small.gif", "skipped 12"}, {"wide.png", "done 0"}}},
};

class FilterTable : public FilterSiteTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTable, FetchesKeepsAndSkipsExactlyTheseUrls) {
  const FilterCase& c = GetParam();
  Crawl crawl;
  crawl.options.MaxDepth = 3;
  c.configure(&crawl.options);
  crawl.Run(U("index.html"));

  std::map<std::string, std::string> expected;
  for (const auto& [path, fate] : c.fates) {
    expected[path.rfind("O:", 0) == 0 ? O(path.substr(2)) : U(path)] = fate;
  }
  // A page that robots.txt disallows is dropped, never reported as failed.
  EXPECT_EQ(crawl.listener.Fates(), expected);
  // Every page reported as done or failed was asked for once; nothing else
  // was (robots.txt aside), and never a disallowed path.
  std::set<std::string> fetched;
  for (const auto& [url, fate] : expected) {
    if (fate.rfind("done", 0) == 0 || fate.rfind("failed", 0) == 0) fetched.insert(url);
  }
  std::set<std::string> asked;
  for (HttpServer* server : {&site_, &other_}) {
    for (const std::string& target : Targets(*server)) {
      if (target != "/robots.txt") {
        EXPECT_TRUE(asked.insert(server->Url(target.substr(1))).second) << target;
      }
    }
  }
  EXPECT_EQ(asked, fetched);
}

INSTANTIATE_TEST_SUITE_P(Sites, FilterTable, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterSiteTest, MeasuresPictures) {
  Crawl crawl;
  crawl.options.MaxDepth = 1;
  crawl.Run(U("index.html"));
  std::lock_guard<std::mutex> lock(crawl.listener.mu);
  EXPECT_EQ(crawl.listener.sizes[U("big.jpg")], std::make_pair(400, 300));
  EXPECT_EQ(crawl.listener.sizes[U("small.gif")], std::make_pair(50, 50));
  EXPECT_EQ(crawl.listener.sizes[U("wide.png")], std::make_pair(100, 20));
}

TEST(CrawlerPictures, MeasuresFromTheHeadOrFromTheFile) {
  // A picture kept in memory, and one whose frame header lies behind an
  // application segment longer than the head a page data keeps.
  HttpServer site;
  std::string jpeg = testing_support::MakeJpeg(80, 40);
  std::string long_segment = std::string("\xFF\xE1\x0B\xB9", 4) + std::string(2999, 'x');
  site.Serve("index.html", Page("<img src='tiny.png'> <img src='long.jpg'>"));
  site.Serve("tiny.png", Picture(testing_support::MakePng(3, 4)));
  site.Serve("long.jpg", Picture(Sized(jpeg.substr(0, 2) + long_segment + jpeg.substr(2), 9000)));
  Crawl crawl;
  crawl.options.MaxDepth = 1;
  crawl.Run(site.Url("index.html"));
  std::lock_guard<std::mutex> lock(crawl.listener.mu);
  EXPECT_EQ(crawl.listener.sizes[site.Url("tiny.png")], std::make_pair(3, 4));
  EXPECT_EQ(crawl.listener.sizes[site.Url("long.jpg")], std::make_pair(80, 40));
}

TEST_F(FilterSiteTest, ListenerFilterKeepsAPageOut) {
  Crawl crawl;
  crawl.options.MaxDepth = 1;
  crawl.listener.refuse.insert(U("big.jpg"));
  crawl.Run(U("index.html"));
  EXPECT_EQ(crawl.listener.Fates()[U("big.jpg")], "skipped 11");
  EXPECT_EQ(TargetSet(site_).count("/big.jpg"), 0u);
}

TEST(CrawlerRobots, DisallowSlashKeepsEvenTheFirstPageOut) {
  HttpServer site;
  site.Serve("robots.txt", HttpResponse::Ok("User-agent: *\r\nDisallow: /", "text/plain"));
  site.Serve("index.html", Page("<img src='a.jpg'>"));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  EXPECT_EQ(Targets(site), std::vector<std::string>{"/robots.txt"});
  EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "dropped 2");
  EXPECT_TRUE(crawl.listener.started.empty());  // never reported as downloading
}

TEST(CrawlerRobots, FirstPageOfEveryConnectionIsChecked) {
  HttpServer site;
  site.Serve("robots.txt", HttpResponse::Ok("User-agent: *\nDisallow: /no\n", "text/plain"));
  site.Serve("no/start.html", Page("<img src='a.jpg'>"));
  Crawl crawl;
  crawl.Run(site.Url("no/start.html"));
  EXPECT_EQ(Targets(site), std::vector<std::string>{"/robots.txt"});
}

// Answers the site's robots.txt from the URL cache while it lives.
class CachedRobotsTxt {
 public:
  CachedRobotsTxt(const HttpServer& site, const std::string& text) {
    EXPECT_TRUE(dir_.WriteFile("robots.txt", text));
    auto cache = std::make_shared<MapUrlCache>();
    cache->Add(site.Url("robots.txt"), dir_.Join("robots.txt"));
    SetUrlCache(cache);
  }
  ~CachedRobotsTxt() { SetUrlCache(nullptr); }

 private:
  testing_support::TempDir dir_;
};

TEST(CrawlerRobots, RobotsTxtFromTheCacheStillGuardsTheFirstPage) {
  HttpServer site;
  site.Serve("robots.txt", HttpResponse::Ok("User-agent: *\nDisallow: /x\n", "text/plain"));
  site.Serve("index.html", Page("<a href='x/no.html'>no</a> <img src='a.gif'>"));
  site.Serve("a.gif", Picture(testing_support::MakeGif(5, 5)));
  CachedRobotsTxt cached(site, "User-agent: *\nDisallow: /index.html\n");
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  // The cached rules, not the server's, keep the start page out; the page
  // is not taken down by the cached answer (it waits for it, then goes).
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "dropped 2");
}

TEST(CrawlerRobots, CachedRobotsTxtThatAllowsLetsTheFirstPageThrough) {
  HttpServer site;
  site.Serve("index.html", Page("<img src='a.gif'>"));
  site.Serve("a.gif", Picture(testing_support::MakeGif(5, 5)));
  CachedRobotsTxt cached(site, "User-agent: *\nDisallow: /private\n");
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "done 2");
  EXPECT_EQ(crawl.listener.Fates()[site.Url("a.gif")], "done 0");
  EXPECT_EQ(TargetSet(site), (std::set<std::string>{"/index.html", "/a.gif"}));
}

TEST(CrawlerRobots, QueryIsNotPartOfTheMatchedPath) {
  HttpServer site;
  site.Serve("robots.txt", HttpResponse::Ok("User-agent: *\nDisallow: /cgi\n", "text/plain"));
  site.Serve("index.html", Page("<a href='cgi?x=1'>q</a> <a href='ok?cgi'>ok</a>"));
  site.Serve("ok?cgi", Page(""));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::set<std::string> targets = TargetSet(site);
  EXPECT_EQ(targets.count("/cgi?x=1"), 0u);
  EXPECT_EQ(targets.count("/ok?cgi"), 1u);
}

TEST(CrawlerRobots, MissingOrBrokenRobotsTxtDisallowsNothing) {
  std::string garbage(3000, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 % 256);
  for (const HttpResponse& robots :
       {HttpResponse::Status(404, "User-agent: *\nDisallow: /\n"),
        HttpResponse::Ok(garbage + "\nDisallow: /\n", "text/plain"),
        HttpResponse::Ok(std::string(600000, 'x') + "\nUser-agent: *\nDisallow: /\n",
                         "text/plain")}) {
    HttpServer site;
    site.Serve("robots.txt", robots);
    site.Serve("index.html", Page(""));
    Crawl crawl;
    crawl.Run(site.Url("index.html"));
    EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "done 2");
  }
}

// robots.txt read as RFC 9309 reads it: a group naming several robots, "*"
// with blanks after it, comments after values.
TEST(CrawlerRobots, GroupsCommentsAndBlanksAsTheRfcReadsThem) {
  HttpServer site;
  site.Serve("robots.txt",
             HttpResponse::Ok("User-agent: somebot\nUser-agent: * \t\n"
                              "Disallow: /private/   # keep out\nDisallow: /cgi # scripts\n",
                              "text/plain"));
  site.Serve("index.html", Page("<a href='private/p.html'>p</a> <a href='cgi-bin/x'>c</a>"
                                "<a href='public.html'>ok</a>"));
  site.Serve("public.html", Page(""));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates[site.Url("private/p.html")], "dropped 2");
  EXPECT_EQ(fates[site.Url("cgi-bin/x")], "dropped 2");
  EXPECT_EQ(fates[site.Url("public.html")], "done 2");
  EXPECT_EQ(TargetSet(site),
            (std::set<std::string>{"/robots.txt", "/index.html", "/public.html"}));
}

TEST(CrawlerRobots, AskedForOncePerHostWhateverItsConnections) {
  HttpServer site;
  site.Serve("robots.txt", HttpResponse::Ok("User-agent: *\nDisallow: /no\n", "text/plain"));
  std::string links;
  for (int i = 0; i < 12; ++i) {
    std::string name = "p" + std::to_string(i) + ".gif";
    HttpResponse slow = Picture(Sized(testing_support::MakeGif(5, 5), 2000));
    slow.delay_before_headers_ms = 20;  // so that connections overlap
    site.Serve(name, slow);
    links += "<img src='" + name + "'>";
  }
  site.Serve("index.html", Page(links));
  Crawl crawl;
  crawl.options.ConnectionsPerServer = 4;
  crawl.Run(site.Url("index.html"));
  std::vector<std::string> targets = Targets(site);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), std::string("/robots.txt")), 1);
  EXPECT_EQ(targets.front(), "/robots.txt");
  EXPECT_EQ(Pages(site), 1 + 12);
  EXPECT_GE(site.connections().max_open(), 2);
}

// The robots.txt request waits as long as page requests do, not 10 s: an
// answer that comes after the receive time-out counts as none.
TEST(CrawlerRobots, TimeOutFollowsTheReceiveTimeOut) {
  HttpServer site;
  HttpResponse late = HttpResponse::Ok("User-agent: *\nDisallow: /\n", "text/plain");
  late.delay_before_headers_ms = 4000;
  site.Serve("robots.txt", late);
  site.Serve("index.html", Page(""));
  Crawl crawl;
  crawl.options.ReceiveTimeoutMs = 300;
  crawl.Run(site.Url("index.html"));
  EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "done 2");
}

// A robots.txt that trickles in gets one receive time-out in all; what came
// by then is read, a cut last line left out.
TEST(CrawlerRobots, TricklingRobotsTxtCannotHoldItsHost) {
  HttpServer site;
  HttpResponse trickle = HttpResponse::Ok(
      "User-agent: *\nDisallow: /no\n" + std::string(1000000, '#'), "text/plain");
  trickle.bytes_per_write = 1;
  trickle.delay_between_writes_ms = 5;  // more than an hour in all
  site.Serve("robots.txt", trickle);
  site.Serve("index.html", Page("<a href='no/x.html'>no</a> <a href='yes.html'>yes</a>"));
  site.Serve("yes.html", Page(""));
  Crawl crawl;
  crawl.options.ReceiveTimeoutMs = 600;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates[site.Url("index.html")], "done 2");
  EXPECT_EQ(fates[site.Url("yes.html")], "done 2");
}

TEST(CrawlerLinks, LinksThatDifferOnlyInTheirFragmentAreOnePage) {
  HttpServer site;
  site.Serve("index.html",
             Page("<a href='a.html#one'>1</a> <a href='a.html#two'>2</a> <a href='a.html'>3</a>"
                  "<img src='p.gif#x'> <img src='p.gif'> <a href='index.html#top'>top</a>"));
  site.Serve("a.html", Page("<img src='p.gif#again'>"));
  site.Serve("p.gif", Picture(testing_support::MakeGif(5, 5)));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::vector<std::string> targets = Targets(site);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), std::string("/a.html")), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), std::string("/p.gif")), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), std::string("/index.html")), 1);
  std::lock_guard<std::mutex> lock(crawl.listener.mu);
  EXPECT_EQ(crawl.listener.started.size(), 3u);  // index, a.html and one picture
}

TEST(CrawlerSites, PageOfAHostThatCannotBeConnectedIsDropped) {
  HttpServer site;
  site.Serve("index.html", Page("<a href='http://bad_host!/x.html'>x</a> <img src='a.gif'>"));
  site.Serve("a.gif", Picture(testing_support::MakeGif(5, 5)));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates["http://bad_host!/x.html"], "dropped 2");
  EXPECT_EQ(fates[site.Url("a.gif")], "done 0");
}

// The trace lines holding `text`.
int TraceLinesWith(const TraceCapture& trace, const std::string& text) {
  int count = 0;
  for (const std::string& line : trace.Lines()) count += line.find(text) != std::string::npos;
  return count;
}

TEST(CrawlerLimits, DownloadsStopAsSoonAsTheAnswerIsKnown) {
  HttpServer site;
  // robots.txt that goes on and on: its first 512,000 bytes still count.
  HttpResponse robots = HttpResponse::Ok(
      "User-agent: *\nDisallow: /private\n" + std::string(3000000, '#'), "text/plain");
  robots.framing = HttpResponse::Framing::kClose;
  site.Serve("robots.txt", robots);
  site.Serve("index.html", Page("<img src='huge.jpg'> <img src='grows.jpg'> <img src='fine.jpg'>"
                                "<a href='big.html'>b</a> <a href='long.html'>l</a>"
                                "<a href='private/p.html'>p</a>"));
  site.Serve("huge.jpg", Picture(Sized(testing_support::MakeJpeg(10, 10), 5000000)));
  HttpResponse grows = Picture(Sized(testing_support::MakeJpeg(10, 10), 300000));
  grows.framing = HttpResponse::Framing::kClose;
  grows.bytes_per_write = 20000;
  site.Serve("grows.jpg", grows);
  site.Serve("fine.jpg", Picture(Sized(testing_support::MakeJpeg(10, 10), 40000)));
  site.Serve("big.html", Page(std::string(600000, 'b')));
  HttpResponse long_page = Page(std::string(600000, 'l'));
  long_page.framing = HttpResponse::Framing::kClose;
  site.Serve("long.html", long_page);
  site.Serve("private/p.html", Page(""));

  TraceCapture trace;
  Crawl crawl;
  crawl.options.MaxFileSize = 50000;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates[site.Url("index.html")], "done 2");
  EXPECT_EQ(fates[site.Url("fine.jpg")], "done 0");
  // Announced above every limit: ended with the headers.
  EXPECT_EQ(fates[site.Url("huge.jpg")], "done 4");
  EXPECT_EQ(fates[site.Url("big.html")], "done 4");
  EXPECT_EQ(TraceLinesWith(trace, "Too large      : " + site.host() + "/huge.jpg (5000000 bytes)"), 1);
  // Growing past the limit of their type: cut there.
  EXPECT_EQ(fates[site.Url("grows.jpg")], "done 4");
  EXPECT_EQ(fates[site.Url("long.html")], "done 4");
  EXPECT_EQ(TraceLinesWith(trace, "Cut at limit   : " + site.host() + "/long.html (512000 bytes)"),
            1);
  EXPECT_GE(TraceLinesWith(trace, "Cut at limit   : " + site.host() + "/robots.txt (512001 bytes)"),
            1);
  EXPECT_EQ(TargetSet(site).count("/private/p.html"), 0u);
}

TEST(CrawlerBuffer, FullQueuePushesOutTheLowestOrRefusesTheNewPage) {
  HttpServer site;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) {
    site.Serve(name, Picture(Sized(testing_support::MakeJpeg(10, 10), 500)));
  }
  site.Serve("x.html", Page(""));
  // Start links, all buffered before the first download: pictures at 64, the
  // link at 33.
  CLinkNode root(LinkKind::Link, site.Url("start.html"), false);
  for (const char* name : {"1.jpg", "2.jpg", "x.html", "3.jpg"}) {
    LinkKind kind = name[0] == 'x' ? LinkKind::Link : LinkKind::Picture;
    root.AddChild(std::make_unique<CLinkNode>(kind, site.Url(name), true));
  }
  Crawl crawl;
  crawl.options.BufferSize = 2;
  crawl.Run(&root);
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  // The link is lower than both queued pictures and is refused; a picture of
  // equal priority pushes out the lowest queued one.
  EXPECT_EQ(fates[site.Url("x.html")], "skipped 8");
  EXPECT_EQ(fates[site.Url("2.jpg")], "dropped 8");
  EXPECT_EQ(fates[site.Url("1.jpg")], "done 0");
  EXPECT_EQ(fates[site.Url("3.jpg")], "done 0");
}

TEST(CrawlerBuffer, QueueOfNoSizeStillCrawls) {
  HttpServer site;
  site.Serve("index.html", Page("<img src='1.jpg'>"));
  site.Serve("1.jpg", Picture(Sized(testing_support::MakeJpeg(10, 10), 500)));
  for (int size : {0, -5}) {
    Crawl crawl;
    crawl.options.BufferSize = size;
    crawl.Run(site.Url("index.html"));
    EXPECT_EQ(crawl.listener.Fates()[site.Url("1.jpg")], "done 0") << size;
  }
}

TEST(CrawlerPriority, PriorityPatternChangesTheOrderOfDownloads) {
  HttpServer site;
  site.Serve("index.html", Page("<a href='x.html'>x</a> <a href='y.html'>y</a>"));
  site.Serve("x.html", Page("plain <a href='x1.html'>x1</a>"));
  site.Serve("y.html", Page("a field of sunflowers <a href='y1.html'>y1</a>"));
  site.Serve("x1.html", Page(""));
  site.Serve("y1.html", Page(""));
  auto order = [&site](bool with_pattern) {
    Crawl crawl;
    crawl.options.ConnectionsTotal = 1;
    crawl.options.ConnectionsPerServer = 1;
    if (with_pattern) crawl.options.PriorityPatterns = {"SUNFLOWER"};
    crawl.Run(site.Url("index.html"));
    std::lock_guard<std::mutex> lock(crawl.listener.mu);
    return crawl.listener.started;
  };
  EXPECT_EQ(order(false), (std::vector<std::string>{site.Url("index.html"), site.Url("x.html"),
                                                    site.Url("y.html"), site.Url("x1.html"),
                                                    site.Url("y1.html")}));
  EXPECT_EQ(order(true), (std::vector<std::string>{site.Url("index.html"), site.Url("x.html"),
                                                   site.Url("y.html"), site.Url("y1.html"),
                                                   site.Url("x1.html")}));
}

// Three hosts with many slow pictures, counted by the servers.
class SlowSites {
 public:
  explicit SlowSites(std::shared_ptr<ConnectionCounter> all = std::make_shared<ConnectionCounter>())
      : all_(all) {
    for (int h = 0; h < 3; ++h) servers_.push_back(std::make_unique<HttpServer>("127.0.0.1", all));
    std::string links;
    for (int h = 0; h < 3; ++h) {
      for (int i = 0; i < 8; ++i) {
        std::string name = "p" + std::to_string(i) + ".gif";
        HttpResponse slow = Picture(Sized(testing_support::MakeGif(20, 20), 4000));
        slow.bytes_per_write = 1000;
        slow.delay_between_writes_ms = 15;
        servers_[h]->Serve(name, slow);
        links += "<img src='" + servers_[h]->Url(name) + "'>";
      }
    }
    servers_[0]->Serve("index.html", Page(links));
  }
  std::string Start() const { return servers_[0]->Url("index.html"); }
  int MaxPerHost() const {
    int most = 0;
    for (const auto& server : servers_) most = std::max(most, server->connections().max_open());
    return most;
  }
  int MaxInAll() const { return all_->max_open(); }
  int Requests() const {
    int count = 0;
    for (const auto& server : servers_) count += Pages(*server);
    return count;
  }

 private:
  std::shared_ptr<ConnectionCounter> all_;
  std::vector<std::unique_ptr<HttpServer>> servers_;
};

TEST(CrawlerLimits, PerHostAndTotalConnectionsAreNeverExceeded) {
  SlowSites sites;
  Crawl crawl;
  crawl.options.ConnectionsTotal = 4;
  crawl.options.ConnectionsPerServer = 2;
  crawl.Run(sites.Start());
  EXPECT_EQ(sites.Requests(), 1 + 24);  // the index and the pictures
  EXPECT_LE(sites.MaxPerHost(), 2);
  EXPECT_LE(sites.MaxInAll(), 4);
  EXPECT_GE(sites.MaxInAll(), 2);
}

TEST(CrawlerLimitsThreaded, TwoCrawlersShareTheProcessWideSlots) {
  HANDLE slots = CreateSemaphore(3, 3);
  std::optional<ScopedConnectionSemaphore> shared(slots);
  auto all = std::make_shared<ConnectionCounter>();
  SlowSites first(all);
  SlowSites second(all);
  auto run = [](const SlowSites* sites) {
    Crawl crawl;  // 8 in all, 2 per host: the slots bind first
    crawl.Run(sites->Start());
  };
  std::thread a(run, &first);
  std::thread b(run, &second);
  a.join();
  b.join();
  shared.reset();
  CloseHandle(slots);
  EXPECT_EQ(first.Requests() + second.Requests(), 2 * (1 + 24));
  // A robots.txt request is sent for a page that holds its slot and waits.
  EXPECT_LE(all->max_open(), 3);
  EXPECT_LE(first.MaxPerHost(), 2);
}

TEST(CrawlerStopThreaded, StopDuringDownloadsFailsThemAndDropsTheQueue) {
  HttpServer site;
  std::string links;
  for (int i = 0; i < 20; ++i) links += "<img src='s" + std::to_string(i) + ".jpg'>";
  site.Serve("index.html", Page(links));
  site.Serve("robots.txt", HttpResponse::Status(404));
  HttpResponse stall = Picture(Sized(testing_support::MakeJpeg(10, 10), 5000));
  stall.stall_after_bytes = 100;
  site.ServeDefault(stall);
  // The monitor gives stalled requests 0.5 s, not 10 s, once the stop came.
  GetRequestMonitors().set_grace_pauses(5);
  Crawl crawl;
  crawl.options.ConnectionsPerServer = 3;
  std::thread crawling([&crawl, &site] { crawl.Run(site.Url("index.html")); });
  // The index with its robots.txt, then three pictures.
  EXPECT_TRUE(site.WaitForRequests(2 + 3, 10000));
  crawl.crawler().StopCrawl();  // returns once the crawl has ended
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  crawling.join();
  GetRequestMonitors().set_grace_pauses(100);
  int killed = 0;
  int dropped = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string& fate = fates[site.Url("s" + std::to_string(i) + ".jpg")];
    killed += fate == "failed 7" ? 1 : 0;
    dropped += fate == "dropped 0" ? 1 : 0;
  }
  EXPECT_EQ(killed, 3);
  EXPECT_EQ(dropped, 17);
}

TEST(CrawlerStopThreaded, StopWhileWaitingForAProcessSlotEndsTheCrawl) {
  HANDLE slots = CreateSemaphore(0, 8);  // every slot taken elsewhere
  std::optional<ScopedConnectionSemaphore> taken(slots);
  HttpServer site;
  site.Serve("index.html", Page(""));
  Crawl crawl;
  std::thread crawling([&crawl, &site] { crawl.Run(site.Url("index.html")); });
  Sleep(50);
  crawl.crawler().StopCrawl();
  crawling.join();
  taken.reset();
  CloseHandle(slots);
  EXPECT_EQ(crawl.listener.Fates()[site.Url("index.html")], "dropped 2");  // not a picture
  EXPECT_TRUE(site.Requests().empty());
}

TEST(CrawlerStopThreaded, StopBeforeTheCrawlIsKept) {
  HttpServer site;
  site.Serve("index.html", Page(""));
  Crawl crawl;
  std::thread stopper([&crawl] { crawl.crawler().StopCrawl(); });
  while (!crawl.crawler().IsStopping()) std::this_thread::yield();
  crawl.Run(site.Url("index.html"));  // starts after the stop: ends at once
  stopper.join();
  EXPECT_TRUE(site.Requests().empty());
}

// A stop that waits for a crawl to start is woken by the crawler's
// destruction, which waits for it to leave before the crawler goes (a stop
// left waiting would sleep its whole wait, here an hour, and then wake in a
// destroyed crawler).
TEST(CrawlerStopThreaded, DestroyingACrawlerWakesAStopWaitingForIt) {
  auto* crawler = new CCrawler();
  crawler->SetStopWaitForTesting(std::chrono::hours(1));
  auto returned = std::make_shared<std::atomic<bool>>(false);
  std::thread stopper([crawler, returned] {
    crawler->StopCrawl();
    *returned = true;
  });
  while (crawler->StopsInProgressForTesting() == 0) std::this_thread::yield();
  std::thread destroyer([crawler] { delete crawler; });
  for (int i = 0; i < 6000 && !*returned; ++i) Sleep(10);  // a minute at most
  if (!*returned) {
    // Left to their hour: the test has failed.
    stopper.detach();
    destroyer.detach();
    FAIL() << "the stop went on waiting while its crawler was destroyed";
  }
  destroyer.join();
  stopper.join();
}

// The crawling thread ends its crawl and destroys the crawler while another
// thread's stop is still on its way out.
TEST(CrawlerStopThreaded, StopAndDestructionAreSafeInEitherOrder) {
  HttpServer site;
  site.Serve("index.html", Page("<img src='a.gif'>"));
  site.Serve("a.gif", Picture(testing_support::MakeGif(5, 5)));
  std::unique_ptr<IPageParser> parser(CreatePageParser());
  ASSERT_TRUE(parser->Init());
  for (int round = 0; round < 50; ++round) {
    auto* crawler = new CCrawler();
    crawler->Init(parser.get());
    std::atomic<bool> stop_returned{false};
    std::thread stopper([crawler, &stop_returned, round] {
      Sleep(round % 25);
      crawler->StopCrawl();
      stop_returned = true;
    });
    CLinkNode start(LinkKind::Link, site.Url("index.html"), true);
    crawler->StartFromLinks(&start);
    // The stop has begun (or is over) before the crawler goes.
    while (!stop_returned && crawler->StopsInProgressForTesting() == 0) {
      std::this_thread::yield();
    }
    delete crawler;
    stopper.join();
  }
}

TEST(CrawlerStopThreaded, StopRacingTheNaturalEndNeverHangs) {
  HttpServer site;
  site.Serve("index.html", Page("<img src='a.gif'>"));
  site.Serve("a.gif", Picture(Sized(testing_support::MakeGif(5, 5), 200)));
  for (int round = 0; round < 200; ++round) {
    Crawl crawl;
    std::atomic<bool> started{false};
    std::thread crawling([&] {
      started = true;
      crawl.Run(site.Url("index.html"));
    });
    while (!started) std::this_thread::yield();
    Sleep(round % 25);
    crawl.crawler().StopCrawl();
    // StopCrawl returned: the crawl has ended, its events are all in.
    std::map<std::string, std::string> fates = crawl.listener.Fates();
    crawling.join();
    for (const auto& [url, fate] : fates) {
      EXPECT_TRUE(fate.rfind("done", 0) == 0 || fate.rfind("failed", 0) == 0 ||
                  fate.rfind("dropped", 0) == 0 || fate.rfind("skipped", 0) == 0)
          << url << ": " << fate;
    }
  }
}

TEST(CrawlerHostile, SelfLinksRedirectLoopsAndBrokenPicturesEnd) {
  HttpServer site;
  std::string self;
  for (int i = 0; i < 5000; ++i) self += "<a href='index.html'>me</a><img src='broken.jpg'>";
  site.Serve("index.html", Page(self + "<a href='loop1'>loop</a>"));
  site.Serve("loop1", HttpResponse::Redirect(302, site.Url("loop2")));
  site.Serve("loop2", HttpResponse::Redirect(302, site.Url("loop1")));
  site.Serve("broken.jpg", Picture(std::string("\xFF\xD8\xFF\xE0\x00\x01garbage", 12)));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates[site.Url("broken.jpg")], "done 0");
  EXPECT_EQ(fates[site.Url("loop1")], "done 2");
  EXPECT_EQ(fates[site.Url("loop2")], "done 2");
  std::lock_guard<std::mutex> lock(crawl.listener.mu);
  EXPECT_EQ(crawl.listener.sizes[site.Url("broken.jpg")], std::make_pair(0, 0));
  EXPECT_EQ(Pages(site), 1 + 1 + 2);  // index, picture, the loop
}

// Records every event of every page, in order, by URL, and the order in
// which listeners heard OnBuffered.
class SequenceListener : public ICrawlerListener {
 public:
  SequenceListener(const char* name, std::vector<std::string>* heard) : name_(name), heard_(heard) {}
  bool Filter(ICrawlPage* page, int* reason) override { return Add(page, "filter"); }
  void OnBuffered(ICrawlPage* page) override {
    Add(page, "buffered");
    heard_->push_back(name_);
  }
  void OnDownloading(ICrawlPage* page) override { Add(page, "downloading"); }
  void OnDropped(ICrawlPage* page) override { Add(page, "dropped"); }
  void OnSkipped(ICrawlPage* page) override { Add(page, "skipped"); }
  void OnProgress(ICrawlPage* page) override {}
  void OnDone(ICrawlPage* page) override { Add(page, "done"); }
  void OnFailed(ICrawlPage* page) override { Add(page, "failed"); }
  void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) override {}
  void OnStalled(ICrawlPage* page) override { Add(page, "stalled"); }

  std::map<std::string, std::string> events;

 private:
  bool Add(ICrawlPage* page, const std::string& event) {
    std::string& line = events[page->GetUrl()];
    line += line.empty() ? event : " " + event;
    return true;
  }
  const char* name_;
  std::vector<std::string>* heard_;
};

TEST(CrawlerEvents, EveryPageHearsItsEventsInOrderLastListenerFirst) {
  HttpServer site;
  site.Serve("index.html", Page("<img src='a.gif'><a href='b.html'>b</a>"));
  site.Serve("a.gif", Picture(testing_support::MakeGif(5, 5)));
  HttpResponse slow = Page("");
  slow.delay_before_headers_ms = 3500;  // past the stall mark of 3000 ms
  site.Serve("b.html", slow);
  std::vector<std::string> heard;
  SequenceListener first("first", &heard);
  SequenceListener second("second", &heard);
  std::unique_ptr<IPageParser> parser(CreatePageParser());
  ASSERT_TRUE(parser->Init());
  CCrawler crawler;
  crawler.Init(parser.get());
  crawler.AddListener(&first);
  crawler.AddListener(&second);
  CCrawlOptions options;
  options.FileTypes.Parse("gif");
  crawler.SetCrawlOptions(options);
  CLinkNode start(LinkKind::Link, site.Url("index.html"), true);
  crawler.StartFromLinks(&start);
  EXPECT_EQ(second.events, first.events);
  EXPECT_EQ(first.events[site.Url("index.html")], "filter buffered downloading done");
  EXPECT_EQ(first.events[site.Url("a.gif")], "filter buffered downloading done");
  EXPECT_EQ(first.events[site.Url("b.html")], "filter buffered downloading stalled done");
  ASSERT_EQ(heard.size(), 6u);
  for (size_t i = 0; i < heard.size(); i += 2) {
    EXPECT_EQ(heard[i], "second");
    EXPECT_EQ(heard[i + 1], "first");
  }
}

TEST(CrawlerResults, HtmlSizeLimitAndUnknownContent) {
  HttpServer site;
  site.Serve("index.html",
             Page("<a href='small.html'>s</a><a href='large.html'>l</a><a href='odd.jpg'>o</a>"));
  // Pages of 511999 and 512000 bytes, each linking to a picture of its own.
  auto padded = [](const std::string& link, size_t size) {
    std::string html = Html(link);
    html.insert(html.size() - 14, std::string(size - html.size(), ' '));
    return HttpResponse::Ok(html, "text/html");
  };
  site.Serve("small.html", padded("<img src='from-small.gif'>", 511999));
  site.Serve("large.html", padded("<img src='from-large.gif'>", 512000));
  site.Serve("from-small.gif", Picture(testing_support::MakeGif(5, 5)));
  site.Serve("from-large.gif", Picture(testing_support::MakeGif(5, 5)));
  site.Serve("odd.jpg", Picture("\x01\x02\x03 not a known kind of file"));
  Crawl crawl;
  crawl.Run(site.Url("index.html"));
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates[site.Url("small.html")], "done 2");
  EXPECT_EQ(fates[site.Url("large.html")], "done 2");
  EXPECT_EQ(fates[site.Url("from-small.gif")], "done 0");
  EXPECT_EQ(fates.count(site.Url("from-large.gif")), 0u);  // not parsed
  // An unknown type is judged by the wanted extension.
  EXPECT_EQ(fates[site.Url("odd.jpg")], "done 0");
}

TEST(CrawlerStart, UnselectedLinksAreNeverCrawled) {
  HttpServer site;
  site.Serve("a.html", Page("<a href='b.html'>b</a>"));
  site.Serve("b.html", Page(""));
  CLinkNode root(LinkKind::Link, site.Url("start.html"), false);
  root.AddChild(std::make_unique<CLinkNode>(LinkKind::Link, site.Url("a.html"), true));
  root.AddChild(std::make_unique<CLinkNode>(LinkKind::Link, site.Url("b.html"), false));
  Crawl crawl;
  crawl.Run(&root);
  std::map<std::string, std::string> fates = crawl.listener.Fates();
  EXPECT_EQ(fates.size(), 1u);
  EXPECT_EQ(fates[site.Url("a.html")], "done 2");
  std::set<std::string> targets = TargetSet(site);
  EXPECT_EQ(targets.count("/b.html"), 0u);
  EXPECT_EQ(targets.count("/start.html"), 0u);
}

TEST(CrawlerStart, TreeWithoutUsableLinksEndsAtOnce) {
  CLinkNode root(LinkKind::Link, "http://127.0.0.1:1/start.html", false);
  root.AddChild(std::make_unique<CLinkNode>(LinkKind::Link, "mailto:someone@example.org", true));
  root.AddChild(std::make_unique<CLinkNode>(LinkKind::Link, "http://127.0.0.1:1/x.html", false));
  Crawl crawl;
  crawl.Run(&root);
  EXPECT_TRUE(crawl.listener.Fates().empty());
}

}  // namespace
