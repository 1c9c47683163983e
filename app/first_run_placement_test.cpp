#include "app/first_run_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/band_options.h"
#include "platform/browser/headless_browser.h"
#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/rebar.h"
#include "platform/win/window.h"
#include "support/registry_helpers.h"
#include "testing/message_log.h"
#include "toolband/test_registry.h"

namespace {

using testing_support::MessageLog;

constexpr char kClsid[] = "{2BFAD7B8-5EE6-4C8E-9CB4-3C8E96B74945}";

// A browser whose rebar holds, in order: another product's band (with an
// edit field of its own), a band without a window, and this band, whose
// Status box is the edit field the placement writes its marker into.
class FirstRunPlacementTest : public ::testing::Test {
 protected:
  FirstRunPlacementTest() : browser_(HeadlessBrowser::Create()) {
    rebar_ = browser_->RebarWindow();
    other_ = AddBand(true);
    AddBand(false);
    band_ = AddBand(true);
    status_ = FindWindowExA(band_, nullptr, WC_EDITA, nullptr);
    log_.Watch(band_, "band", {WM_LBUTTONDOWN});
    log_.Watch(other_, "other", {WM_LBUTTONDOWN});
  }
  ~FirstRunPlacementTest() override { browser_->Quit(); }

  // A rebar band; with a window, one holding an edit field.
  HWND AddBand(bool with_window) {
    HWND child = nullptr;
    if (with_window) {
      child = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 200, 22, browser_->FrameWindow(),
                              nullptr, nullptr, nullptr);
      CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, child, nullptr,
                      nullptr, nullptr);
    }
    REBARBANDINFOA info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD;
    info.hwndChild = child;
    EXPECT_NE(SendMessageA(rebar_, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&info)),
              0);
    return child;
  }

  UINT StyleOf(UINT index) {
    REBARBANDINFOA info;
    info.fMask = RBBIM_STYLE;
    SendMessageA(rebar_, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(&info));
    return info.fStyle;
  }
  std::vector<UINT> Breaks() {
    std::vector<UINT> breaks;
    for (UINT index = 0; index < 3; ++index) {
      if (StyleOf(index) & RBBS_BREAK) breaks.push_back(index);
    }
    return breaks;
  }
  void ClearBreaks() {
    for (UINT index = 0; index < 3; ++index) {
      REBARBANDINFOA info;
      info.fMask = RBBIM_STYLE;
      info.fStyle = StyleOf(index) & ~RBBS_BREAK;
      SendMessageA(rebar_, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(&info));
    }
  }
  static std::string Text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
  }

  // The placement, with the Status box written as the band's is; each
  // caption it is given is noted.
  void Place() {
    PlaceBandOnItsOwnRow(browser_->FrameWindow(), browser_.get(), kClsid, [this](const char* text) {
      captions_.push_back(text);
      SetWindowTextA(status_, text);
    });
  }
  static DWORD ToolbarMoved() {
    return GetRegDword(HKEY_CURRENT_USER, kProductKey, "ToolbarMoved");
  }

  toolband_testing::TestRegistry registry_;
  ComPtr<HeadlessBrowser> browser_;
  MessageLog log_;
  HWND rebar_ = nullptr;
  HWND other_ = nullptr;
  HWND band_ = nullptr;
  HWND status_ = nullptr;
  std::vector<std::string> captions_;
};

TEST_F(FirstRunPlacementTest, ANewUsersBandMovesToARowOfItsOwnOnce) {
  ASSERT_NE(status_, nullptr);
  Place();
  EXPECT_EQ(ToolbarMoved(), 1u);
  EXPECT_EQ(Breaks(), std::vector<UINT>{2});
  EXPECT_EQ(log_.Take(), std::vector<std::string>{"band WM_LBUTTONDOWN"});
  EXPECT_TRUE(browser_->IsBrowserBarShown(kClsid));
  EXPECT_EQ(captions_, (std::vector<std::string>{kFirstRunMarker, ""}));
  EXPECT_EQ(Text(status_), "");

  // The next band (another window, the next start) leaves everything alone,
  // the Status box included.
  SetWindowTextA(status_, "3/8");
  captions_.clear();
  ClearBreaks();
  Place();
  EXPECT_TRUE(Breaks().empty());
  EXPECT_TRUE(log_.Take().empty());
  EXPECT_TRUE(captions_.empty());
  EXPECT_EQ(Text(status_), "3/8");
}

TEST_F(FirstRunPlacementTest, OnlyAPositiveToolbarMovedSaysItWasDone) {
  struct Case {
    DWORD stored;
    bool moves;
  } cases[] = {{0, true}, {0xFFFFFFFF, true}, {1, false}, {7, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetRegDword(HKEY_CURRENT_USER, kProductKey, "ToolbarMoved", c.stored));
    ClearBreaks();
    Place();
    EXPECT_EQ(!Breaks().empty(), c.moves) << c.stored;
    EXPECT_EQ(ToolbarMoved(), c.moves ? 1u : c.stored) << c.stored;
    log_.Take();
  }
}

TEST_F(FirstRunPlacementTest, NoBandShowingTheMarkerMovesNothingAndIsNotTriedAgain) {
  // The Status box is not there yet: the marker reaches no edit field.
  status_ = CreateWindowExA(0, WC_EDITA, "", WS_CHILD, 0, 0, 10, 10, browser_->FrameWindow(),
                            nullptr, nullptr, nullptr);
  Place();
  EXPECT_TRUE(Breaks().empty());
  EXPECT_TRUE(log_.Take().empty());
  EXPECT_FALSE(browser_->IsBrowserBarShown(kClsid));
  EXPECT_EQ(ToolbarMoved(), 1u);
  EXPECT_EQ(captions_.back(), "");
}

TEST_F(FirstRunPlacementTest, ABandWithoutAWindowIsNeverTakenForTheBand) {
  // A top-level edit field elsewhere that shows the marker: a band without
  // a window must not be matched through it.
  HWND stray = CreateWindowExA(0, WC_EDITA, kFirstRunMarker, WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  status_ = CreateWindowExA(0, WC_EDITA, "", WS_CHILD, 0, 0, 10, 10, browser_->FrameWindow(),
                            nullptr, nullptr, nullptr);
  Place();
  EXPECT_TRUE(Breaks().empty());
  EXPECT_TRUE(log_.Take().empty());
  DestroyWindow(stray);
}

TEST_F(FirstRunPlacementTest, WithoutARebarNothingIsWrittenIntoTheStatusBox) {
  PlaceBandOnItsOwnRow(nullptr, browser_.get(), kClsid,
                       [this](const char* text) { captions_.push_back(text); });
  EXPECT_TRUE(captions_.empty());
  EXPECT_EQ(ToolbarMoved(), 1u);
}

}  // namespace
