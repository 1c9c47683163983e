#include "downloads/download_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "downloads/test_downloads.h"
#include "engine/http/request_monitor.h"
#include "testing/document_browser.h"

namespace {

using testing_support::DocumentBrowser;
using testing_support::HttpServer;

// A page linking to `count` pictures of the server, each answered after
// `delay_ms`.
std::unique_ptr<DocumentBrowser> SlowPage(HttpServer* server, const std::string& name, int count,
                                          int delay_ms) {
  std::vector<std::string> pictures;
  for (int i = 0; i < count; ++i) {
    pictures.push_back(name + "-" + std::to_string(i) + ".gif");
    server->Serve(pictures.back(), GifResponse(delay_ms));
  }
  return std::make_unique<DocumentBrowser>(server->Url(name + ".html"), ImgTags(pictures));
}

TEST(DownloadEngine, CountsNothingWithoutAnEngine) {
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
  EXPECT_EQ(GetMaxDownloadJobs(), 8);
  ReleaseDownloadEngine();  // no reference: nothing
  AttachDownloadManager(nullptr);
  AddRefDownloadEngine();
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
  ReleaseDownloadEngine();
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
}

TEST(DownloadEngineThreaded, EightJobsOfTwoThreadsCountTogetherAndShareEightConnections) {
  HttpServer server;
  AddRefDownloadEngine();
  std::vector<std::unique_ptr<DocumentBrowser>> pages;
  for (int i = 0; i < 8; ++i) pages.push_back(SlowPage(&server, "p" + std::to_string(i), 12, 300));
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  // One user-interface thread with four bands, each downloading one page.
  auto bands = [&](int first) {
    std::vector<std::unique_ptr<TestBand>> own;
    for (int i = first; i < first + 4; ++i) {
      own.push_back(std::make_unique<TestBand>());
      own.back()->options.ConnectionsPerServer = 8;
      EXPECT_NE(own.back()->Download(pages[i].get()), nullptr);
    }
    ++started;
    WaitWhileDispatching([&] { return !release.load(); });
    for (auto& band : own) band->WaitForJobs();
  };
  std::thread one(bands, 0);
  std::thread two(bands, 4);
  while (started.load() < 2) std::this_thread::yield();
  // Every band of the process now keeps its Download button off.
  EXPECT_EQ(GetActiveDownloadJobCount(), 8);
  EXPECT_FALSE(GetActiveDownloadJobCount() < GetMaxDownloadJobs());
  release = true;
  one.join();
  two.join();
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
  // 96 pictures and the robots.txt of each job's connections.
  EXPECT_GE(server.Requests().size(), 96u);
  EXPECT_LE(server.connections().max_open(), 8);
  EXPECT_GE(server.connections().max_open(), 4);
  ReleaseDownloadEngine();
}

TEST(DownloadEngine, TheCrawlersShareOfConnectionsCanBeSet) {
  HttpServer server;
  TestBand band;
  band.options.ConnectionsPerServer = 8;
  SetDownloadConnectionCount(3);
  auto page = SlowPage(&server, "three", 9, 200);
  ASSERT_NE(band.Download(page.get()), nullptr);
  band.WaitForJobs();
  SetDownloadConnectionCount(8);
  EXPECT_LE(server.connections().max_open(), 3);
  int pictures = 0;
  for (const auto& request : server.Requests()) pictures += request.target != "/robots.txt";
  EXPECT_EQ(pictures, 9);
}

TEST(DownloadEngine, AManagerAttachedTwiceIsCountedOnce) {
  HttpServer server;
  TestBand band;
  AttachDownloadManager(band.manager());
  auto page = SlowPage(&server, "once", 2, 300);
  ASSERT_NE(band.Download(page.get()), nullptr);
  EXPECT_EQ(GetActiveDownloadJobCount(), 1);
  band.WaitForJobs();
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
}

TEST(DownloadEngine, AJobFinishedBeforeItWasAddedLeavesTheCountRight) {
  HttpServer server;
  TestBand band;
  for (int round = 0; round < 20; ++round) {
    // Its one link leads nowhere a crawler goes: the job ends at once.
    DocumentBrowser page(server.Url("quick" + std::to_string(round) + ".html"),
                         "<a href='mailto:nobody@invalid'>none</a>");
    ASSERT_NE(band.Download(&page), nullptr);
    band.WaitForJobs();
    EXPECT_EQ(GetActiveDownloadJobCount(), 0);
  }
  EXPECT_EQ(band.recorder.Count("finished"), 20);
}

TEST(DownloadEngine, DetachingLeavesOnlyAttachedManagers) {
  AddRefDownloadEngine();
  bool loose_deleted = false;
  auto* loose = new ProbeManager(&loose_deleted);
  RecordingListener listener;
  loose->AddListener(&listener);
  DetachDownloadManager(loose);  // never attached: nothing
  EXPECT_FALSE(loose_deleted);
  loose->RemoveListener(&listener);
  EXPECT_TRUE(loose_deleted);

  // A manager whose band removed its own listeners goes with its detach.
  bool deleted = false;
  auto* manager = new ProbeManager(&deleted);
  AttachDownloadManager(manager);
  EXPECT_FALSE(deleted);
  DetachDownloadManager(manager);
  EXPECT_TRUE(deleted);
  ReleaseDownloadEngine();
}

TEST(DownloadEngine, TheLastReleaseWaitsForAJobStillRunning) {
  GetRequestMonitors().set_grace_pauses(5);
  HttpServer server;
  testing_support::TempDir location;
  CGalleryCollection collection;
  ASSERT_TRUE(collection.SetLocation(location.Path()));
  CCrawlOptions options;
  options.FileTypes.Parse("gif");
  auto page = SlowPage(&server, "left", 3, 400);
  AddRefDownloadEngine();
  bool deleted = false;
  auto* manager = new ProbeManager(&deleted);
  RecordingListener band;
  manager->AddListener(&band);
  AttachDownloadManager(manager);
  CDownloadRequest request;
  request.browser = page.get();
  request.collection = &collection;
  request.crawl_options = &options;
  ASSERT_NE(manager->StartJob(&request), nullptr);
  // The band leaves while its job runs: its manager stays attached.
  manager->RemoveListener(&band);
  EXPECT_FALSE(deleted);
  ReleaseDownloadEngine();
  GetRequestMonitors().set_grace_pauses(100);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(collection.GetDownloadGallery(), nullptr);
  EXPECT_EQ(GetActiveDownloadJobCount(), 0);
}

TEST(DownloadEngineThreaded, DetachingAsAJobEndsNeverDeadlocks) {
  HttpServer server;
  for (int round = 0; round < 300; ++round) {
    // A page whose one link leads nowhere a crawler goes: its job ends at
    // once, often before it is added.
    DocumentBrowser page(server.Url("empty" + std::to_string(round) + ".html"),
                         "<a href='mailto:nobody@invalid'>none</a>");
    testing_support::TempDir location;
    CGalleryCollection collection;
    ASSERT_TRUE(collection.SetLocation(location.Path()));
    CCrawlOptions options;
    AddRefDownloadEngine();
    CDownloadManager* manager = CreateDownloadManager();
    RecordingListener band;
    manager->AddListener(&band);
    AttachDownloadManager(manager);
    CDownloadRequest request;
    request.browser = &page;
    request.collection = &collection;
    request.crawl_options = &options;
    ASSERT_NE(manager->StartJob(&request), nullptr);
    // As a band whose stop found nothing running: no wait for the job's
    // last step before its listeners go.
    while (manager->IsRunning()) std::this_thread::yield();
    manager->RemoveListener(&band);
    DetachDownloadManager(manager);
    ReleaseDownloadEngine();
    EXPECT_EQ(collection.GetDownloadGallery(), nullptr);
  }
}

}  // namespace
