#include "support/window_search.h"

#include <vector>

#include "gtest/gtest.h"

namespace {

class WindowSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA plain;
    plain.lpfnWndProc = DefWindowProcA;
    for (const char* name :
         {"IEFrame", "Shell DocObject View", "Internet Explorer_Server", "ReBarWindow32"}) {
      plain.lpszClassName = name;
      RegisterClassA(&plain);
    }
  }
  ~WindowSearchTest() override {
    for (HWND window : made_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
  }
  HWND Make(const char* cls, HWND parent, const char* text = "") {
    HWND window = CreateWindowExA(0, cls, text, parent != nullptr ? WS_CHILD : 0, 0, 0, 10, 10,
                                  parent, nullptr, nullptr, nullptr);
    made_.push_back(window);
    return window;
  }
  std::vector<HWND> made_;
};

TEST_F(WindowSearchTest, DepthLimitsTheSearch) {
  // frame > rebar, view > server (the browser's document window)
  HWND frame = Make("IEFrame", nullptr);
  HWND rebar = Make("ReBarWindow32", frame);
  HWND view = Make("Shell DocObject View", frame);
  HWND server = Make("Internet Explorer_Server", view);
  struct Case {
    int depth;
    HWND expected;
  } cases[] = {{0, nullptr}, {1, nullptr}, {2, server}, {4, server}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FindDescendantWindow(frame, "Internet Explorer_Server", nullptr, c.depth))
        << c.depth;
  }
  // Class names ignore case; a title narrows the search; null finds nothing.
  EXPECT_EQ(server, FindDescendantWindow(frame, "internet explorer_SERVER", nullptr, 2));
  EXPECT_EQ(nullptr, FindDescendantWindow(frame, "Internet Explorer_Server", "Other", 4));
  EXPECT_EQ(nullptr, FindDescendantWindow(nullptr, "Internet Explorer_Server", nullptr, 4));
  EXPECT_EQ(rebar, FindDescendantWindow(frame, nullptr, nullptr, 1));
}

TEST_F(WindowSearchTest, DirectChildBeatsAnEarlierChildsGrandchild) {
  HWND top = Make("IEFrame", nullptr);
  HWND first = Make("Shell DocObject View", top);
  Make("Internet Explorer_Server", first, "nested");
  HWND direct = Make("Internet Explorer_Server", top, "direct");
  EXPECT_EQ(direct, FindDescendantWindow(top, "Internet Explorer_Server", nullptr, 3));
  // Below that level, children are searched one after the other.
  HWND second = Make("Shell DocObject View", top);
  HWND late = Make("ReBarWindow32", second, "late");
  HWND early = Make("ReBarWindow32", first, "early");
  EXPECT_EQ(early, FindDescendantWindow(top, "ReBarWindow32", nullptr, 2));
  EXPECT_EQ(late, FindDescendantWindow(top, "ReBarWindow32", "LATE", 2));
}

}  // namespace
