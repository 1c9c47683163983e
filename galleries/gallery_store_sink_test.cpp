// The store sink over real crawls of small sites on the scripted server.

#include "galleries/gallery_store_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/link_node.h"
#include "engine/crawler/crawl_page_interface.h"
#include "engine/crawler/crawler.h"
#include "engine/crawler/skip_reason.h"
#include "engine/html/page_parser.h"
#include "engine/http/request_monitor.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_text.h"
#include "galleries/picture.h"
#include "testing/http_server.h"
#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::HttpResponse;
using testing_support::HttpServer;
using testing_support::TempDir;

HttpResponse Page(const std::string& body) {
  return HttpResponse::Ok("<html><body>" + body + "</body></html>");
}

// Records "skipped <reason> <url>" and "done <reason> <url>" events; after
// the first stored picture it may clear the sink's queue (it hears after
// the sink, which registers last).
class Recorder : public ICrawlerListener {
 public:
  bool Filter(ICrawlPage* page, int* reason) override { return false; }
  void OnBuffered(ICrawlPage* page) override {}
  void OnDownloading(ICrawlPage* page) override {}
  void OnDropped(ICrawlPage* page) override {}
  void OnSkipped(ICrawlPage* page) override { Add("skipped", page); }
  void OnProgress(ICrawlPage* page) override {}
  void OnDone(ICrawlPage* page) override {
    Add("done", page);
    if (clear_after_first != nullptr && page->GetReason() == kSkipOk) {
      clear_after_first->ClearStoreQueue();
      cleared_url = page->GetUrl();
      clear_after_first = nullptr;
    }
  }
  void OnFailed(ICrawlPage* page) override {}
  void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) override {}
  void OnStalled(ICrawlPage* page) override {}

  std::vector<std::string> events;
  ICrawlTarget* clear_after_first = nullptr;
  std::string cleared_url;

 private:
  void Add(const char* what, ICrawlPage* page) {
    events.push_back(std::string(what) + " " + std::to_string(page->GetReason()) + " " +
                     page->GetUrl());
  }
};

// A site whose start page links to pictures, a collection in a temporary
// folder with the gallery of the start page as its download gallery, and
// crawls run through the collection's sink on the test's thread.
class StoreSink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(collection_.SetLocation(location_.Path()));
    gallery_ = collection_.FindOrCreateGalleryForUrl(Url("index.html").c_str());
    ASSERT_NE(gallery_, nullptr);
    collection_.SetDownloadGallery(gallery_);
    options_.FileTypes.Parse("jpg gif png bmp");
    parser_.reset(CreatePageParser());
    ASSERT_TRUE(parser_->Init());
  }
  void Serve(const std::vector<std::string>& pictures) {
    std::string links;
    for (const std::string& picture : pictures) {
      links += "<img src='" + picture + "'>";
      server_.Serve(picture, HttpResponse::Ok(testing_support::MakeGif(40, 40), "image/gif"));
    }
    server_.Serve("index.html", Page(links));
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  ICrawlTarget* sink() { return collection_.GetStoreSink(); }

  void Crawl(Recorder* recorder = nullptr) {
    CCrawler crawler;
    crawler.Init(parser_.get());
    crawler.SetCrawlOptions(options_);
    if (recorder != nullptr) crawler.AddListener(recorder);
    CLinkNode start(LinkKind::Link, Url("index.html"), true);
    ASSERT_TRUE(sink()->RunFromLinks(&crawler, &start));
    sink()->Detach(&crawler);
  }
  // Takes the whole queue: the pictures' file names, oldest first.
  std::vector<std::string> TakeQueue() {
    std::vector<std::string> names;
    while (CPicture* picture = sink()->NextStoredPicture(false)) {
      names.push_back(TextOf(picture->GetFileName()));
    }
    return names;
  }
  int RequestsFor(const std::string& target) const {
    int count = 0;
    for (const auto& request : server_.Requests()) count += request.target == target ? 1 : 0;
    return count;
  }

  HttpServer server_;
  TempDir location_;
  CGalleryCollection collection_;
  CGallery* gallery_ = nullptr;
  CCrawlOptions options_;
  std::unique_ptr<IPageParser> parser_;
};

TEST_F(StoreSink, StoresFinishedPicturesAndQueuesThemInTheOrderTheyFinished) {
  Serve({"a.gif", "b.gif"});
  // a.gif is asked for first but ends last.
  HttpResponse slow = HttpResponse::Ok(testing_support::MakeGif(40, 40), "image/gif");
  slow.delay_before_headers_ms = 800;
  server_.Serve("a.gif", slow);
  Crawl();
  EXPECT_EQ(TakeQueue(), (std::vector<std::string>{"b.gif", "a.gif"}));
  EXPECT_TRUE(location_.Exists("index/a.gif"));
  EXPECT_TRUE(location_.Exists("index/b.gif"));
  EXPECT_EQ(gallery_->GetPictureCount(), 2u);
  EXPECT_EQ(sink()->NextStoredPicture(true), nullptr);
  // The crawl's end leaves nothing pending: the description file lists both.
  const std::string xml = location_.ReadFile("index/index.xml");
  EXPECT_NE(xml.find("a.gif"), std::string::npos);
  EXPECT_NE(xml.find("b.gif"), std::string::npos);
}

TEST_F(StoreSink, HeldPicturesAreVetoedBeforeTheirDownloadAndAFileGoneIsFetchedAgain) {
  Serve({"a.gif", "b.gif"});
  Crawl();
  ASSERT_EQ(TakeQueue().size(), 2u);

  Recorder second;
  Crawl(&second);
  EXPECT_TRUE(TakeQueue().empty());
  EXPECT_EQ(RequestsFor("/a.gif"), 1);
  EXPECT_EQ(RequestsFor("/b.gif"), 1);
  const int already = kSkipAlreadyDownloaded;
  for (const char* picture : {"a.gif", "b.gif"}) {
    const std::string skipped = "skipped " + std::to_string(already) + " " + Url(picture);
    EXPECT_NE(std::find(second.events.begin(), second.events.end(), skipped), second.events.end())
        << skipped;
  }

  ASSERT_EQ(unlink(location_.Join("index/b.gif").c_str()), 0);
  Crawl();
  EXPECT_EQ(TakeQueue(), (std::vector<std::string>{"b.gif"}));
  EXPECT_EQ(RequestsFor("/b.gif"), 2);
  EXPECT_EQ(gallery_->GetPictureCount(), 2u);
}

TEST_F(StoreSink, PeekKeepsThePictureAndDeletedPicturesAreDropped) {
  Serve({"a.gif", "b.gif", "c.gif"});
  options_.ConnectionsTotal = 1;
  Crawl();
  CPicture* first = sink()->NextStoredPicture(true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(sink()->NextStoredPicture(true), first);
  EXPECT_EQ(sink()->NextStoredPicture(false), first);
  CPicture* second = sink()->NextStoredPicture(true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The user deletes the picture while it waits: the queue passes over it.
  collection_.DeletePicture(false, second);
  CPicture* third = sink()->NextStoredPicture(true);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, second);
  sink()->ClearStoreQueue();
  EXPECT_EQ(sink()->NextStoredPicture(false), nullptr);
}

TEST_F(StoreSink, ClearingTheQueueDuringACrawlKeepsWhatIsStoredAfterwards) {
  Serve({"a.gif", "b.gif", "c.gif"});
  Recorder recorder;
  recorder.clear_after_first = sink();
  Crawl(&recorder);
  std::vector<std::string> queued = TakeQueue();
  ASSERT_FALSE(recorder.cleared_url.empty());
  EXPECT_EQ(queued.size(), 2u);
  const std::string cleared = recorder.cleared_url.substr(recorder.cleared_url.rfind('/') + 1);
  EXPECT_EQ(std::count(queued.begin(), queued.end(), cleared), 0);
}

TEST_F(StoreSink, PagesWithASkipReasonAreNotStored) {
  server_.Serve("index.html", Page("<img src='small.gif'><img src='big.gif'>"));
  server_.Serve("small.gif", HttpResponse::Ok(testing_support::MakeGif(4, 4), "image/gif"));
  server_.Serve("big.gif", HttpResponse::Ok(testing_support::MakeGif(40, 40), "image/gif"));
  options_.MinPictureWidth = 10;
  Crawl();
  EXPECT_EQ(TakeQueue(), (std::vector<std::string>{"big.gif"}));
  EXPECT_FALSE(location_.Exists("index/small.gif"));
}

TEST_F(StoreSink, ASecondCrawlerIsRefusedWhileOneIsAttached) {
  Serve({"a.gif"});
  CCrawler first;
  CCrawler second;
  for (CCrawler* crawler : {&first, &second}) {
    crawler->Init(parser_.get());
    crawler->SetCrawlOptions(options_);
  }
  // A crawl from no links ends at once; the crawler stays attached.
  ASSERT_TRUE(sink()->RunFromLinks(&first, nullptr));
  CLinkNode start(LinkKind::Link, Url("index.html"), true);
  EXPECT_FALSE(sink()->RunFromLinks(&second, &start));
  EXPECT_TRUE(server_.Requests().empty());
  sink()->Detach(&second);  // not the attached one: nothing
  EXPECT_FALSE(sink()->RunFromLinks(&second, &start));
  sink()->Detach(&first);
  EXPECT_TRUE(sink()->RunFromLinks(&second, &start));
  sink()->Detach(&second);
  EXPECT_EQ(TakeQueue(), (std::vector<std::string>{"a.gif"}));
}

TEST_F(StoreSink, AStopBeforeTheCrawlIsAttachedEndsItAtOnce) {
  Serve({"a.gif"});
  CCrawler crawler;
  crawler.Init(parser_.get());
  crawler.SetCrawlOptions(options_);
  std::thread stopper([&crawler] { crawler.StopCrawl(); });
  while (!crawler.IsStopping()) std::this_thread::yield();
  CLinkNode start(LinkKind::Link, Url("index.html"), true);
  EXPECT_TRUE(sink()->RunFromLinks(&crawler, &start));
  stopper.join();
  sink()->Detach(&crawler);
  EXPECT_TRUE(server_.Requests().empty());
  // The sink is free again.
  CCrawler next;
  next.Init(parser_.get());
  EXPECT_TRUE(sink()->RunFromLinks(&next, nullptr));
  sink()->Detach(&next);
}

TEST_F(StoreSink, ThreadedDetachFromAnotherThreadEndsTheCrawl) {
  std::string links;
  for (int i = 0; i < 20; ++i) links += "<img src='p" + std::to_string(i) + ".gif'>";
  server_.Serve("index.html", Page(links));
  HttpResponse slow = HttpResponse::Ok(testing_support::MakeGif(40, 40), "image/gif");
  slow.delay_before_headers_ms = 300;
  server_.ServeDefault(slow);
  GetRequestMonitors().set_grace_pauses(5);
  CCrawler crawler;
  crawler.Init(parser_.get());
  crawler.SetCrawlOptions(options_);
  CLinkNode start(LinkKind::Link, Url("index.html"), true);
  std::thread crawling([&] { EXPECT_TRUE(sink()->RunFromLinks(&crawler, &start)); });
  ASSERT_TRUE(server_.WaitForRequests(3, 10000));
  sink()->Detach(&crawler);  // returns once the crawl has ended
  crawling.join();
  GetRequestMonitors().set_grace_pauses(100);
  EXPECT_LT(gallery_->GetPictureCount(), 20u);
  CCrawler next;
  next.Init(parser_.get());
  EXPECT_TRUE(sink()->RunFromLinks(&next, nullptr));
  sink()->Detach(&next);
}

}  // namespace
