// engine_crawl: the crawl engine alone, for the comparison with the peers
// (compare_crawl): crawls from one URL and saves every accepted picture as a
// file of its own in a folder, as Wget does, without the gallery store.
//
//   engine_crawl URL FOLDER CONNECTIONS
//
// CONNECTIONS is the limit per server, in all and of the process-wide slots.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/common/link_node.h"
#include "engine/crawler/connection_semaphore.h"
#include "engine/crawler/crawl_page_interface.h"
#include "engine/crawler/crawler.h"
#include "engine/crawler/crawler_listener.h"
#include "engine/html/page_parser.h"
#include "platform/base/kernel.h"

namespace {

// Saves each picture the crawl keeps under the last part of its URL.
class SavingListener : public ICrawlerListener {
 public:
  explicit SavingListener(std::string folder) : folder_(std::move(folder)) {}
  bool Filter(ICrawlPage* page, int* reason) override { return true; }
  void OnBuffered(ICrawlPage* page) override {}
  void OnDownloading(ICrawlPage* page) override {}
  void OnDropped(ICrawlPage* page) override {
    ++dropped;
    fprintf(stderr, "dropped: %s (%d)\n", page->GetUrl(), page->GetReason());
  }
  void OnSkipped(ICrawlPage* page) override {}
  void OnProgress(ICrawlPage* page) override {}
  void OnDone(ICrawlPage* page) override {
    if (page->GetReason() != 0) return;
    std::string url = page->GetUrl();
    std::string name = url.substr(url.rfind('/') + 1);
    if (name.empty() || name[0] == '.' || name.find_first_of("?#") != std::string::npos) return;
    if (page->SaveAs((folder_ + "/" + name).c_str())) {
      ++saved;
    } else {
      fprintf(stderr, "not saved: %s\n", page->GetUrl());
    }
  }
  void OnFailed(ICrawlPage* page) override {
    ++failed;
    fprintf(stderr, "failed: %s (%d)\n", page->GetUrl(), page->GetReason());
  }
  void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) override {}
  void OnStalled(ICrawlPage* page) override {}

  int saved = 0;
  int failed = 0;
  int dropped = 0;

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[3]) <= 0) {
    fprintf(stderr, "usage: engine_crawl URL FOLDER CONNECTIONS\n");
    return 2;
  }
  const int connections = std::atoi(argv[3]);
  HANDLE slots = CreateSemaphore(connections, connections);
  ScopedConnectionSemaphore semaphore(slots);
  std::unique_ptr<IPageParser> parser(CreatePageParser());
  if (parser == nullptr || !parser->Init()) return 1;
  CCrawlOptions options;
  options.FileTypes.Parse("jpg gif png bmp");
  options.ConnectionsPerServer = connections;
  options.ConnectionsTotal = connections;
  SavingListener saver(argv[2]);
  {
    CCrawler crawler;
    crawler.Init(parser.get());
    crawler.AddListener(&saver);
    crawler.SetCrawlOptions(options);
    CLinkNode start(LinkKind::Link, argv[1], true);
    crawler.StartFromLinks(&start);
  }
  printf("%d pictures saved into %s; %d pages failed, %d dropped\n", saver.saved, argv[2],
         saver.failed, saver.dropped);
  CloseHandle(slots);
  return 0;
}
