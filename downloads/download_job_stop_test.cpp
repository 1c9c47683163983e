// Stopping download jobs, and jobs whose threads cannot start or set up.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>

#include "downloads/download_job.h"
#include "downloads/test_downloads.h"
#include "engine/crawler/crawler.h"
#include "engine/html/page_parser.h"
#include "engine/http/request_monitor.h"
#include "galleries/crawl_target.h"
#include "galleries/gallery.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "testing/document_browser.h"

namespace {

using testing_support::DocumentBrowser;
using testing_support::HttpServer;

// The store sink is free: a crawl from no links can be run through it.
bool SinkIsFree(CGalleryCollection* collection) {
  CCrawler crawler;
  const bool ran = collection->GetStoreSink()->RunFromLinks(&crawler, nullptr);
  collection->GetStoreSink()->Detach(&crawler);
  return ran;
}

// Dispatches this thread's messages until the job is Done; false after 20 s.
bool WaitForDone(CDownloadJob* job) {
  const DWORD start = GetTickCount();
  WaitWhileDispatching(
      [&] { return job->GetState() != kJobDone && GetTickCount() - start < 20000; });
  return job->GetState() == kJobDone;
}

class DownloadJobStop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stopped requests are given 0.5 s, not 10 s, to end.
    GetRequestMonitors().set_grace_pauses(5);
    for (int i = 0; i < 4; ++i)
      server_.Serve("p" + std::to_string(i) + ".gif", GifResponse(i * 10));
  }
  void TearDown() override { GetRequestMonitors().set_grace_pauses(100); }

  // The page `name`.html at the server's root, linking to its pictures.
  std::unique_ptr<DocumentBrowser> Show(const std::string& name) {
    return std::make_unique<DocumentBrowser>(server_.Url(name + ".html"),
                                             ImgTags({"p0.gif", "p1.gif", "p2.gif", "p3.gif"}));
  }

  HttpServer server_;
  TestBand band_;
};

TEST_F(DownloadJobStop, ThreadedStopsAtRandomMomentsEndCleanly) {
  CountingThreads threads;
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto browser = Show("round" + std::to_string(round));
    const int started_before = threads.started;
    CDownloadJob* job = band_.Download(browser.get());
    ASSERT_NE(job, nullptr);
    switch (round % 4) {
      case 0:  // at once: still Started, or just running
        break;
      case 1:  // as soon as it runs: before or just after the sink attaches the crawler
        while (job->GetState() < kJobRunning) std::this_thread::yield();
        break;
      default:  // during the crawl or after its end
        Sleep(std::uniform_int_distribution<int>(0, 120)(random));
        break;
    }
    if (job->Stop()) {
      EXPECT_TRUE(job->Stop());
    }
    ASSERT_TRUE(WaitForDone(job));
    // A stop remembered while Started also ends the job.
    EXPECT_LE(threads.started - started_before, 2);
    EXPECT_EQ(band_.collection().GetDownloadGallery(), nullptr);
    ASSERT_TRUE(SinkIsFree(&band_.collection()));
  }
  band_.WaitForJobs();
  EXPECT_FALSE(band_.Running());
}

TEST_F(DownloadJobStop, AStopWhileStartedIsKeptUntilTheJobRuns) {
  std::function<void()> worker;
  bool held = false;
  CDownloadJob::SetThreadStarterForTesting([&worker, &held](std::function<void()> body) {
    if (!held) {
      worker = std::move(body);  // the first thread, the worker's, is held back
      held = true;
    } else {
      std::thread(std::move(body)).detach();
    }
    return true;
  });
  auto browser = Show("held");
  CDownloadJob* job = band_.Download(browser.get());
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->GetState(), kJobStarted);
  EXPECT_FALSE(job->Stop());
  EXPECT_TRUE(band_.manager()->Stop(false));
  EXPECT_EQ(job->GetState(), kJobStarted);
  std::thread(std::move(worker)).detach();
  ASSERT_TRUE(WaitForDone(job));
  CDownloadJob::SetThreadStarterForTesting(nullptr);
  band_.WaitForJobs();
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(band_.recorder.Heard("finished"));
  EXPECT_TRUE(SinkIsFree(&band_.collection()));
}

TEST_F(DownloadJobStop, StoppingTwiceStartsOneStopThread) {
  server_.Serve("p0.gif", GifResponse(1500));
  CountingThreads threads;
  auto browser = Show("twice");
  CDownloadJob* job = band_.Download(browser.get());
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(server_.WaitForRequests(2, 10000));  // robots.txt, then a picture
  EXPECT_TRUE(job->Stop());
  EXPECT_TRUE(job->Stop());
  ASSERT_TRUE(WaitForDone(job));
  EXPECT_TRUE(job->Stop());
  EXPECT_EQ(threads.started, 2);  // the worker and one stop thread
  EXPECT_NE(job->GetGallery(), nullptr);
}

TEST_F(DownloadJobStop, AWorkerThatCannotStartLeavesNothingRunning) {
  band_.collection().SetKeepFolders(true);
  {
    CountingThreads failing(true);
    auto browser = Show("nothread");
    EXPECT_EQ(band_.Download(browser.get()), nullptr);
  }
  EXPECT_FALSE(band_.Running());
  EXPECT_FALSE(band_.recorder.Heard("added"));
  EXPECT_EQ(band_.collection().GetDownloadGallery(), nullptr);
  EXPECT_TRUE(band_.collection().GetKeepFolders());
  // The collection takes the next download.
  auto browser = Show("next");
  ASSERT_NE(band_.Download(browser.get()), nullptr);
  band_.WaitForJobs();
  EXPECT_TRUE(band_.location().Exists("next/p3.gif"));
}

TEST_F(DownloadJobStop, AWorkerThatCannotSetUpEndsTheJob) {
  CDownloadJob::SetWorkerParserFactoryForTesting([]() -> IPageParser* { return nullptr; });
  auto browser = Show("noparser");
  CDownloadJob* job = band_.Download(browser.get());
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(WaitForDone(job));
  CDownloadJob::SetWorkerParserFactoryForTesting(nullptr);
  band_.WaitForJobs();
  EXPECT_TRUE(band_.recorder.Heard("finished"));
  EXPECT_FALSE(band_.Running());
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(band_.collection().GetDownloadGallery(), nullptr);
}

TEST_F(DownloadJobStop, AQuitMessageDuringTheWaitIsKeptForTheOuterLoop) {
  server_.Serve("p0.gif", GifResponse(300));
  auto browser = Show("quit");
  ASSERT_NE(band_.Download(browser.get()), nullptr);
  PostQuitMessage(7);
  EXPECT_TRUE(band_.manager()->Stop(true));
  EXPECT_FALSE(band_.Running());
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

TEST(DownloadJobOrphan, AJobOutlivesItsManagerAndTellsItNothingMore) {
  GetRequestMonitors().set_grace_pauses(5);
  HttpServer server;
  server.Serve("a.gif", GifResponse(400));
  testing_support::TempDir location;
  CGalleryCollection collection;
  ASSERT_TRUE(collection.SetLocation(location.Path()));
  CCrawlOptions options;
  options.FileTypes.Parse("gif");
  RecordingListener recorder;
  {
    CountingThreads threads;
    CDownloadManager* manager = CreateDownloadManager();
    manager->AddListener(&recorder);
    DocumentBrowser browser(server.Url("orphan.html"), ImgTags({"a.gif"}));
    CDownloadRequest request;
    request.browser = &browser;
    request.collection = &collection;
    request.crawl_options = &options;
    ASSERT_NE(manager->StartJob(&request), nullptr);
    ASSERT_TRUE(server.WaitForRequests(2, 10000));
    // As when a wait for the job was cut short: the manager goes first.
    delete manager;
  }  // every thread of the job has ended here
  GetRequestMonitors().set_grace_pauses(100);
  EXPECT_FALSE(recorder.Heard("finished"));
  EXPECT_EQ(collection.GetDownloadGallery(), nullptr);
  EXPECT_TRUE(location.Exists("orphan/a.gif"));
}

}  // namespace
