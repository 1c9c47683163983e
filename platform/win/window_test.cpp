#include "platform/win/window.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

// What the recording procedure saw, as "name:MESSAGE".
std::vector<std::string>* g_log = nullptr;

std::string NameOf(HWND window) {
  char text[64];
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

LRESULT RecordProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const char* name = nullptr;
  switch (message) {
    case WM_DESTROY:
      name = "DESTROY";
      break;
    case WM_NCDESTROY:
      name = "NCDESTROY";
      break;
    case WM_SIZE:
      name = "SIZE";
      break;
    case WM_MOVE:
      name = "MOVE";
      break;
    case WM_SETFOCUS:
      name = "SETFOCUS";
      break;
    case WM_KILLFOCUS:
      name = "KILLFOCUS";
      break;
    case WM_SHOWWINDOW:
      name = "SHOW";
      break;
    case WM_CREATE:
      name = "CREATE";
      break;
    default:
      break;
  }
  if (name != nullptr && g_log != nullptr) g_log->push_back(NameOf(window) + ":" + name);
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT FailCreate(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcA(window, message, wparam, lparam);
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA record;
    record.lpfnWndProc = RecordProc;
    record.lpszClassName = "Internet Explorer_Server";
    RegisterClassA(&record);
    record.lpszClassName = "RecordFrame";
    RegisterClassA(&record);
    WNDCLASSA fail;
    fail.lpfnWndProc = FailCreate;
    fail.lpszClassName = "FailCreate";
    RegisterClassA(&fail);
  }
  WindowTest() { g_log = &log_; }
  ~WindowTest() override {
    for (HWND window : created_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    g_log = nullptr;
  }

  HWND Make(const char* cls, const char* name, HWND parent, int id = 0) {
    HWND window = CreateWindowExA(
        0, cls, name, parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, 0, 0, 100, 50, parent,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    created_.push_back(window);
    return window;
  }

  std::vector<std::string> log_;
  std::vector<HWND> created_;
};

TEST_F(WindowTest, ClassNamesIgnoreCaseAndKeepTheirSpelling) {
  WNDCLASSA again;
  again.lpfnWndProc = RecordProc;
  again.lpszClassName = "recordFRAME";
  EXPECT_EQ(0, RegisterClassA(&again));
  HWND frame = Make("recordframe", "frame", nullptr);
  ASSERT_NE(nullptr, frame);
  char name[64];
  EXPECT_EQ(11, GetClassNameA(frame, name, sizeof(name)));
  EXPECT_STREQ("RecordFrame", name);
  EXPECT_EQ(nullptr, Make("NoSuchClass", "x", nullptr));
  EXPECT_EQ(nullptr, Make("FailCreate", "x", nullptr));
}

TEST_F(WindowTest, TreeAndSearch) {
  HWND frame = Make("RecordFrame", "frame", nullptr);
  HWND a = Make("RecordFrame", "a", frame, 7);
  HWND b = Make("Internet Explorer_Server", "b", frame);
  HWND a1 = Make("Internet Explorer_Server", "a1", a);
  EXPECT_EQ(frame, GetParent(a));
  EXPECT_EQ(a, GetWindow(frame, GW_CHILD));
  EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
  EXPECT_EQ(frame, GetAncestor(a1, GA_ROOT));
  EXPECT_TRUE(IsChild(frame, a1));
  EXPECT_EQ(a, GetDlgItem(frame, 7));
  EXPECT_EQ(7, GetDlgCtrlID(a));

  // Class and text compared ignoring case; null matches any.
  EXPECT_EQ(b, FindWindowExA(frame, nullptr, "internet explorer_server", nullptr));
  EXPECT_EQ(b, FindWindowExA(frame, nullptr, nullptr, "B"));
  EXPECT_EQ(nullptr, FindWindowExA(frame, b, nullptr, nullptr));
  EXPECT_EQ(a1, FindWindowExA(a, nullptr, "INTERNET EXPLORER_SERVER", "a1"));
  EXPECT_EQ(frame, FindWindowA("recordframe", "FRAME"));

  std::vector<HWND> seen;
  EnumChildWindows(
      frame,
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ((std::vector<HWND>{a, a1, b}), seen);

  EXPECT_EQ(frame, SetParent(b, a));
  EXPECT_EQ(a, GetParent(b));
  EXPECT_EQ(nullptr, SetParent(frame, a1));  // never below its own descendant
}

TEST_F(WindowTest, DestroyCascadesInWin32Order) {
  HWND frame = Make("RecordFrame", "frame", nullptr);
  HWND child = Make("RecordFrame", "child", frame);
  HWND grandchild = Make("RecordFrame", "grandchild", child);
  SetFocus(grandchild);
  log_.clear();
  ASSERT_TRUE(DestroyWindow(frame));
  EXPECT_THAT(log_,
              ::testing::ElementsAre("frame:DESTROY", "child:DESTROY", "grandchild:DESTROY",
                                     "grandchild:NCDESTROY", "child:NCDESTROY", "frame:NCDESTROY"));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_EQ(nullptr, GetFocus());
  EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(frame));
}

TEST_F(WindowTest, RectanglesVisibilityAndFocus) {
  HWND frame = Make("RecordFrame", "frame", nullptr);
  HWND child = Make("RecordFrame", "child", frame);
  log_.clear();
  ASSERT_TRUE(MoveWindow(frame, 10, 20, 300, 200, TRUE));
  ASSERT_TRUE(SetWindowPos(child, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_THAT(log_, ::testing::ElementsAre("frame:MOVE", "frame:SIZE", "child:MOVE"));
  RECT rect;
  ASSERT_TRUE(GetClientRect(frame, &rect));
  EXPECT_EQ(300, rect.right);
  EXPECT_EQ(200, rect.bottom);
  ASSERT_TRUE(GetWindowRect(child, &rect));
  EXPECT_EQ(15, rect.left);
  EXPECT_EQ(26, rect.top);
  EXPECT_EQ(115, rect.right);
  POINT point{1, 1};
  ClientToScreen(child, &point);
  EXPECT_EQ(16, point.x);
  EXPECT_EQ(27, point.y);

  EXPECT_TRUE(IsWindowVisible(child));
  log_.clear();
  EXPECT_TRUE(ShowWindow(frame, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));  // an ancestor is hidden
  EXPECT_FALSE(ShowWindow(frame, SW_HIDE));
  EXPECT_THAT(log_, ::testing::ElementsAre("frame:SHOW"));

  log_.clear();
  EXPECT_EQ(nullptr, SetFocus(frame));
  EXPECT_EQ(frame, SetFocus(child));
  EXPECT_EQ(child, GetFocus());
  EXPECT_THAT(log_, ::testing::ElementsAre("frame:SETFOCUS", "frame:KILLFOCUS", "child:SETFOCUS"));
}

// A subclass procedure that answers WM_USER itself and passes the rest on.
WNDPROC g_previous = nullptr;
LRESULT Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) return 42;
  if (message == WM_GETTEXT && wparam > 1) {
    // Prefix the original's answer.
    char* out = reinterpret_cast<char*>(lparam);
    out[0] = '>';
    return 1 + CallWindowProcA(g_previous, window, message, wparam - 1,
                               reinterpret_cast<LPARAM>(out + 1));
  }
  return CallWindowProcA(g_previous, window, message, wparam, lparam);
}

TEST_F(WindowTest, SubclassChainAndText) {
  HWND frame = Make("RecordFrame", "frame", nullptr);
  ASSERT_TRUE(SetWindowTextA(frame, "Snapvine"));
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(RecordProc), g_previous);
  EXPECT_EQ(42, SendMessageA(frame, WM_USER, 0, 0));
  char text[64];
  EXPECT_EQ(9, GetWindowTextA(frame, text, sizeof(text)));
  EXPECT_STREQ(">Snapvine", text);
  EXPECT_EQ(3, GetWindowTextA(frame, text, 4));  // cut to the buffer
  EXPECT_STREQ(">Sn", text);
  // Restoring the original ends the chain.
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  EXPECT_EQ(0, SendMessageA(frame, WM_USER, 0, 0));
  SetWindowLongPtrA(frame, GWLP_USERDATA, 1234);
  EXPECT_EQ(1234, GetWindowLongPtrA(frame, GWLP_USERDATA));
}

}  // namespace
