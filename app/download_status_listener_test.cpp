#include "app/download_status_listener.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/ui_task_queue.h"
#include "gtest/gtest.h"
#include "platform/win/message_pump.h"

namespace {

// The Status box as the callback sees it: every text set, in order.
struct StatusBox {
  static void OnText(const char* text, void* context) {
    static_cast<StatusBox*>(context)->texts.push_back(text);
  }
  std::string Last() const { return texts.empty() ? "(none)" : texts.back(); }
  std::vector<std::string> texts;
};

class DownloadStatusListenerTest : public ::testing::Test {
 protected:
  void Buffered(int n) {
    for (int i = 0; i < n; ++i) listener_.OnPageBuffered(nullptr, nullptr);
  }
  void Dropped(int n) {
    for (int i = 0; i < n; ++i) listener_.OnPageDropped(nullptr, nullptr);
  }
  void Finished(int n) {
    for (int i = 0; i < n; ++i) listener_.OnPageFinished(nullptr, nullptr);
  }

  CUiTaskQueue queue_;
  StatusBox box_;
  CDownloadStatusListener listener_{&StatusBox::OnText, &box_, &queue_};
};

TEST_F(DownloadStatusListenerTest, ShowsFinishedOverBufferedLessDropped) {
  Buffered(10);
  Dropped(2);
  Finished(3);
  EXPECT_TRUE(box_.texts.empty());  // the counts arrive through the queue
  PumpPendingMessages();
  ASSERT_EQ(box_.texts.size(), 15u);
  EXPECT_EQ(box_.texts.front(), "0/1");
  EXPECT_EQ(box_.texts[9], "0/10");
  EXPECT_EQ(box_.texts[11], "0/8");
  EXPECT_EQ(box_.Last(), "3/8");
}

TEST_F(DownloadStatusListenerTest, AStopShowsStoppingUntilClearedAndDropsOlderCounts) {
  Buffered(4);
  Finished(1);
  listener_.ShowStopping();  // while the counts above are still queued
  EXPECT_EQ(box_.Last(), "Stopping...");
  Finished(2);  // the job reports on while it stops
  PumpPendingMessages();
  EXPECT_EQ(box_.texts, (std::vector<std::string>{"Stopping..."}));
  listener_.Clear();
  PumpPendingMessages();
  EXPECT_EQ(box_.texts, (std::vector<std::string>{"Stopping...", ""}));
  // A new download counts from 0 again.
  Buffered(1);
  PumpPendingMessages();
  EXPECT_EQ(box_.Last(), "0/1");
}

TEST_F(DownloadStatusListenerTest, ResetRestartsTheCountsAndDropsTheQueuedOnes) {
  Buffered(3);
  listener_.Reset(false);
  EXPECT_TRUE(box_.texts.empty());  // nothing is shown by the reset itself
  Finished(1);
  PumpPendingMessages();
  EXPECT_EQ(box_.texts, (std::vector<std::string>{"1/0"}));
}

TEST_F(DownloadStatusListenerTest, ShowQueuesTheCountUnlessStopping) {
  Buffered(2);
  PumpPendingMessages();
  listener_.Show();
  PumpPendingMessages();
  EXPECT_EQ(box_.texts, (std::vector<std::string>{"0/1", "0/2", "0/2"}));
  listener_.ShowStopping();
  listener_.Show();
  PumpPendingMessages();
  EXPECT_EQ(box_.Last(), "Stopping...");
}

TEST_F(DownloadStatusListenerTest, CountsAfterTheQueueClosedAreDropped) {
  Buffered(1);
  queue_.Close();
  Buffered(1);
  PumpPendingMessages();
  EXPECT_TRUE(box_.texts.empty());
}

// A worker reports pages without pause while the user-interface thread
// stops and clears: once ShowStopping has run, no count is ever shown
// before Clear, and after the last Clear (the job silent) the box stays
// empty.
TEST_F(DownloadStatusListenerTest, ThreadedStopAndClearNeverLetAStaleCountThrough) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> stop{false};
    std::thread worker([&] {
      while (!stop.load()) {
        listener_.OnPageBuffered(nullptr, nullptr);
        listener_.OnPageFinished(nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::microseconds(50));  // a job's pace, not a flood
      }
    });
    for (int i = 0; i < 50; ++i) PumpPendingMessages();
    box_.texts.clear();
    listener_.ShowStopping();
    for (int i = 0; i < 50; ++i) PumpPendingMessages();
    stop = true;
    worker.join();
    PumpPendingMessages();
    ASSERT_FALSE(box_.texts.empty());
    for (const std::string& text : box_.texts) ASSERT_EQ(text, "Stopping...") << round;
    listener_.Clear();
    PumpPendingMessages();
    ASSERT_EQ(box_.Last(), "") << round;
  }
}

}  // namespace
