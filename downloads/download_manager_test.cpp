#include "downloads/download_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "downloads/test_downloads.h"
#include "engine/http/request_monitor.h"
#include "platform/win/message_queue.h"
#include "testing/document_browser.h"

namespace {

using testing_support::DocumentBrowser;
using testing_support::HttpServer;

int g_ticks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// A collection in a temporary folder and a request from a page linking to
// the server's a.gif.
class DownloadManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(collection_.SetLocation(location_.Path()));
    options_.FileTypes.Parse("gif");
    browser_ = std::make_unique<DocumentBrowser>(server_.Url("page.html"), ImgTags({"a.gif"}));
    request_.browser = browser_.get();
    request_.collection = &collection_;
    request_.crawl_options = &options_;
  }

  HttpServer server_;
  testing_support::TempDir location_;
  CGalleryCollection collection_;
  CCrawlOptions options_;
  std::unique_ptr<DocumentBrowser> browser_;
  CDownloadRequest request_;
};

TEST_F(DownloadManager, TheLastListenerLeavingWithNoJobDeletesItAtOnce) {
  bool deleted = false;
  auto* manager = new ProbeManager(&deleted);
  RecordingListener first;
  RecordingListener second;
  manager->AddListener(&first);
  manager->AddListener(&second);
  manager->RemoveListener(&first);
  manager->RemoveListener(&first);  // no longer there: nothing
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(manager->IsRunning());
  manager->RemoveListener(&second);
  EXPECT_TRUE(deleted);
}

TEST_F(DownloadManager, TheLastListenerLeavingDuringAJobWaitsForItDispatchingMessages) {
  GetRequestMonitors().set_grace_pauses(5);
  server_.Serve("a.gif", GifResponse(600));
  bool deleted = false;
  auto* manager = new ProbeManager(&deleted);
  RecordingListener listener;
  manager->AddListener(&listener);
  ASSERT_NE(manager->StartJob(&request_), nullptr);
  EXPECT_TRUE(manager->IsRunning());
  ASSERT_TRUE(server_.WaitForRequests(2, 10000));
  g_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, CountTick);
  manager->RemoveListener(&listener);  // stops the job and waits for it
  KillTimer(nullptr, timer);
  GetRequestMonitors().set_grace_pauses(100);
  EXPECT_TRUE(deleted);
  EXPECT_GT(g_ticks, 0);
  EXPECT_EQ(collection_.GetDownloadGallery(), nullptr);
  EXPECT_TRUE(listener.Heard("added"));
}

TEST_F(DownloadManager, AListenerRemovedOnceHearsNoMore) {
  server_.Serve("a.gif", GifResponse());
  CDownloadManager* manager = CreateDownloadManager();
  RecordingListener stays;
  RecordingListener leaves;
  manager->AddListener(&stays);
  manager->AddListener(&leaves);
  manager->AddListener(&leaves);
  manager->RemoveListener(&leaves);
  ASSERT_NE(manager->StartJob(&request_), nullptr);
  WaitWhileDispatching([manager] { return manager->IsRunning(); });
  EXPECT_TRUE(manager->Stop(true));  // all finished: no wait for a message
  EXPECT_TRUE(stays.Heard("finished"));
  EXPECT_TRUE(leaves.Events().empty());
  EXPECT_FALSE(manager->IsRunning());
  manager->RemoveListener(&stays);
}

// Counts the events that reach it once its removal has returned.
class LateListener : public CDownloadListener {
 public:
  void OnPageDownloading(CDownloadJob* job, ICrawlPage* page) override { Heard(); }
  void OnPageFinished(CDownloadJob* job, ICrawlPage* page) override { Heard(); }
  void OnJobFinished(CDownloadJob* job) override { Heard(); }

  std::atomic<bool> removed{false};
  std::atomic<int> late{0};

 private:
  void Heard() {
    if (removed.load()) ++late;
  }
};

// Holds the first download event for a while, with the broadcast under way.
class SlowListener : public CDownloadListener {
 public:
  void OnPageDownloading(CDownloadJob* job, ICrawlPage* page) override {
    if (held.exchange(true)) return;
    Sleep(100);
  }
  std::atomic<bool> held{false};
};

TEST_F(DownloadManager, ThreadedAListenerRemovedDuringABroadcastHearsNothingAfterwards) {
  server_.Serve("a.gif", GifResponse(200));
  // Listeners are called in the order of their addresses: the slow one first.
  struct {
    SlowListener slow;
    LateListener leaving;
  } listeners;
  CDownloadManager* manager = CreateDownloadManager();
  manager->AddListener(&listeners.slow);
  manager->AddListener(&listeners.leaving);
  ASSERT_NE(manager->StartJob(&request_), nullptr);
  WaitWhileDispatching([&] { return !listeners.slow.held.load(); });
  // Returns only once the broadcast under way has reached every listener.
  manager->RemoveListener(&listeners.leaving);
  listeners.leaving.removed = true;
  manager->Stop(true);
  EXPECT_EQ(listeners.leaving.late.load(), 0);
  manager->RemoveListener(&listeners.slow);
}

TEST_F(DownloadManager, StopWithoutWaitReturnsAtOnce) {
  GetRequestMonitors().set_grace_pauses(5);
  server_.Serve("a.gif", GifResponse(2000));
  CDownloadManager* manager = CreateDownloadManager();
  RecordingListener listener;
  manager->AddListener(&listener);
  auto* job = static_cast<CDownloadJob*>(manager->StartJob(&request_));
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(server_.WaitForRequests(2, 10000));  // Running: robots.txt and a.gif asked for
  EXPECT_TRUE(manager->Stop(false));
  EXPECT_GE(job->GetState(), kJobStopRequested);
  EXPECT_TRUE(manager->Stop(true));
  EXPECT_EQ(job->GetState(), kJobDone);
  EXPECT_FALSE(manager->IsRunning());
  manager->RemoveListener(&listener);
  GetRequestMonitors().set_grace_pauses(100);
}

TEST_F(DownloadManager, AFailedStartSendsNothing) {
  CDownloadManager* manager = CreateDownloadManager();
  RecordingListener listener;
  manager->AddListener(&listener);
  DocumentBrowser blank("about:blank", ImgTags({"a.gif"}));
  request_.browser = &blank;
  EXPECT_EQ(manager->StartJob(&request_), nullptr);
  EXPECT_EQ(manager->StartJob(nullptr), nullptr);
  EXPECT_FALSE(manager->IsRunning());
  EXPECT_TRUE(listener.Events().empty());
  manager->RemoveListener(&listener);
}

}  // namespace
