#include "toolband/window_subclass.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

using ::testing::ElementsAre;

constexpr UINT kProbe = WM_APP + 1;

std::vector<std::string>* g_log = nullptr;

LRESULT OriginalProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kProbe) {
    g_log->push_back("original");
    return 7;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Writes its name for each probe, then passes it on (or answers it itself).
class Recorder : public CWindowSubclass {
 public:
  Recorder(std::string name, bool answer = false) : name_(std::move(name)), answer_(answer) {}

  std::function<void()> on_final;

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != kProbe) return DefaultHandling(message, wparam, lparam);
    g_log->push_back(name_);
    return answer_ ? 1 : DefaultHandling(message, wparam, lparam);
  }
  void OnFinalMessage() override {
    g_log->push_back(name_ + " final");
    if (on_final) on_final();
  }

  std::string name_;
  bool answer_;
};

class WindowSubclassTest : public ::testing::Test {
 protected:
  WindowSubclassTest() {
    g_log = &log_;
    WNDCLASSA window_class;
    window_class.lpfnWndProc = OriginalProc;
    window_class.lpszClassName = "WindowSubclassTestWindow";
    RegisterClassA(&window_class);
    window_ = CreateWindowExA(0, "WindowSubclassTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    original_ = GetWindowLongPtrA(window_, GWLP_WNDPROC);
  }
  ~WindowSubclassTest() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    g_log = nullptr;
  }

  LRESULT Probe() { return SendMessageA(window_, kProbe, 0, 0); }

  std::vector<std::string> log_;
  HWND window_ = nullptr;
  LONG_PTR original_ = 0;
};

TEST_F(WindowSubclassTest, TheLastSubclassSeesAMessageFirstAndPassesItDownTheChain) {
  Recorder first("first");
  Recorder second("second");
  ASSERT_TRUE(first.SubclassWindow(window_));
  ASSERT_TRUE(second.SubclassWindow(window_));
  EXPECT_FALSE(second.SubclassWindow(window_)) << "one window at a time";
  EXPECT_EQ(7, Probe());
  EXPECT_THAT(log_, ElementsAre("second", "first", "original"));

  log_.clear();
  second.UnsubclassWindow();
  EXPECT_EQ(nullptr, second.hwnd());
  Probe();
  EXPECT_THAT(log_, ElementsAre("first", "original"));
  first.UnsubclassWindow();
  EXPECT_EQ(original_, GetWindowLongPtrA(window_, GWLP_WNDPROC));
}

TEST_F(WindowSubclassTest, AnObjectThatAnswersEndsTheChain) {
  Recorder below("below");
  Recorder above("above", /*answer=*/true);
  below.SubclassWindow(window_);
  above.SubclassWindow(window_);
  EXPECT_EQ(1, Probe());
  EXPECT_THAT(log_, ElementsAre("above"));
}

WNDPROC g_previous = nullptr;
LRESULT OnTopProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kProbe) g_log->push_back("on top");
  return CallWindowProcA(g_previous, window, message, wparam, lparam);
}

TEST_F(WindowSubclassTest, AChainUnderSomeoneElsesSubclassStaysToPassMessagesThrough) {
  {
    Recorder ours("ours");
    ours.SubclassWindow(window_);
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OnTopProc)));
  }
  Probe();
  EXPECT_THAT(log_, ElementsAre("on top", "original"));
  // Subclassed again, an object joins the chain under the other subclass.
  log_.clear();
  Recorder again("again");
  again.SubclassWindow(window_);
  Probe();
  EXPECT_THAT(log_, ElementsAre("on top", "again", "original"));
}

TEST_F(WindowSubclassTest, AfterTheLastMessageEachObjectIsToldAndMayDeleteItselfOrOthers) {
  auto* first = new Recorder("first");
  auto* second = new Recorder("second");
  Recorder kept("kept");
  kept.SubclassWindow(window_);
  first->SubclassWindow(window_);
  second->SubclassWindow(window_);
  second->on_final = [first, second] {
    Recorder* neighbour = first;  // still in the chain
    Recorder* self = second;
    delete neighbour;
    delete self;  // and with it this function: nothing may follow
  };
  DestroyWindow(window_);
  EXPECT_THAT(log_, ElementsAre("second final", "kept final"));
  EXPECT_EQ(nullptr, kept.hwnd());
}

TEST_F(WindowSubclassTest, DestroyingThroughTheObjectTellsItNothing) {
  Recorder recorder("recorder");
  recorder.SubclassWindow(window_);
  recorder.DestroySubclassedWindow();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_THAT(log_, ElementsAre());
  EXPECT_FALSE(recorder.SubclassWindow(window_)) << "no window any more";
}

}  // namespace
