#include "platform/win/toolbar.h"

#include <functional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/common_controls.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message_queue.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"
#include "testing/message_log.h"

namespace {

using ::testing::ElementsAre;
using testing_support::MessageLog;

// The toolbar the band builds: WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
// CCS_TOP, CCS_NORESIZE, CCS_NOPARENTALIGN, CCS_NODIVIDER, TBSTYLE_TOOLTIPS,
// TBSTYLE_FLAT, TBSTYLE_LIST, TBSTYLE_TRANSPARENT.
constexpr DWORD kBandToolbarStyle = 0x5401994D;

class ToolbarTest : public ::testing::Test {
 protected:
  ToolbarTest() {
    toolbar_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", kBandToolbarStyle, 0, 0, 0, 0, log_.hwnd(),
                               nullptr, nullptr, nullptr);
    SendMessageA(toolbar_, TB_SETEXTENDEDSTYLE, 0,
                 TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
  }

  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageA(toolbar_, message, wparam, lparam);
  }
  template <typename T>
  LRESULT Send(UINT message, WPARAM wparam, T* pointer) {
    return Send(message, wparam, reinterpret_cast<LPARAM>(pointer));
  }

  // Adds `text` to the string pool; its index.
  INT_PTR String(const std::string& text) {
    std::string list = text + '\0';  // the pool takes a double-NUL list
    return Send(TB_ADDSTRINGA, 0, list.c_str());
  }
  void Add(int command, BYTE style, int bitmap = 0, INT_PTR string = -1,
           BYTE state = TBSTATE_ENABLED) {
    TBBUTTON button;
    button.iBitmap = bitmap;
    button.idCommand = command;
    button.fsState = state;
    button.fsStyle = style;
    button.iString = string;
    ASSERT_TRUE(Send(TB_INSERTBUTTONA, static_cast<WPARAM>(-1), &button));
  }
  RECT Rect(int command) {
    RECT rect{-1, -1, -1, -1};
    Send(TB_GETRECT, static_cast<WPARAM>(command), &rect);
    return rect;
  }
  int Width(int command) {
    RECT rect = Rect(command);
    return rect.right - rect.left;
  }

  MessageLog log_;
  HWND toolbar_ = nullptr;
};

TEST_F(ToolbarTest, IsThereWithOrWithoutInitCommonControls) {
  ASSERT_NE(nullptr, toolbar_);
  INITCOMMONCONTROLSEX init;
  init.dwICC = ICC_BAR_CLASSES | ICC_COOL_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&init));
  init.dwSize = 3;
  EXPECT_FALSE(InitCommonControlsEx(&init));
  EXPECT_FALSE(UnregisterClassA("toolbarwindow32", nullptr));
}

// The messages the toolbar window sends while it builds its buttons, and
// what the control answers.
TEST_F(ToolbarTest, AnswersTheMessagesOfABuild) {
  EXPECT_EQ(0, String("Go"));
  EXPECT_EQ(1, String("Stop"));
  EXPECT_EQ(-1, Send(TB_ADDSTRINGA, 0, ""));  // an empty list adds nothing
  EXPECT_EQ(static_cast<LRESULT>(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS),
            Send(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS));
  Add(1, BTNS_AUTOSIZE, 0, 0);
  Add(2, BTNS_SEP, 6);
  Add(3, BTNS_AUTOSIZE | BTNS_CHECK, 1, 1);
  EXPECT_EQ(3, Send(TB_BUTTONCOUNT));
  EXPECT_EQ(2, Send(TB_COMMANDTOINDEX, 3));
  EXPECT_EQ(-1, Send(TB_COMMANDTOINDEX, 99));
  EXPECT_EQ(MAKELRESULT(23, 22), Send(TB_GETBUTTONSIZE));

  EXPECT_TRUE(Send(TB_CHECKBUTTON, 3, TRUE));
  EXPECT_TRUE(Send(TB_ISBUTTONCHECKED, 3));
  EXPECT_EQ(TBSTATE_ENABLED | TBSTATE_CHECKED, Send(TB_GETSTATE, 3));
  EXPECT_EQ(-1, Send(TB_ISBUTTONCHECKED, 99));
  EXPECT_FALSE(Send(TB_CHECKBUTTON, 99, TRUE));
  EXPECT_TRUE(Send(TB_ENABLEBUTTON, 1, FALSE));
  EXPECT_FALSE(Send(TB_ISBUTTONENABLED, 1));

  RECT rect;
  ASSERT_TRUE(Send(TB_GETITEMRECT, 2, &rect));
  EXPECT_EQ(23 + 6, rect.left);  // after the 23-pixel button and the 6-pixel separator
  EXPECT_EQ(22, rect.bottom);
  EXPECT_FALSE(Send(TB_GETITEMRECT, 3, &rect));

  TBBUTTON got;
  ASSERT_TRUE(Send(TB_GETBUTTON, 2, &got));
  EXPECT_EQ(3, got.idCommand);
  EXPECT_EQ(1, got.iString);
  char text[16];
  EXPECT_EQ(4, Send(TB_GETBUTTONTEXTA, 3, text));
  EXPECT_STREQ("Stop", text);
  EXPECT_EQ(-1, Send(TB_GETBUTTONTEXTA, 2, text));  // the separator has none

  // Image lists and the font are kept as handles and handed back.
  auto list = reinterpret_cast<HIMAGELIST>(0x1234);
  EXPECT_EQ(0, Send(TB_SETIMAGELIST, 0, list));
  EXPECT_EQ(reinterpret_cast<LRESULT>(list), Send(TB_SETIMAGELIST, 0, LPARAM{0}));
  EXPECT_EQ(0, Send(TB_SETDISABLEDIMAGELIST, 0, list));
  EXPECT_EQ(reinterpret_cast<LRESULT>(list), Send(TB_GETDISABLEDIMAGELIST));
  EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)), Send(WM_GETFONT));
  auto font = reinterpret_cast<HFONT>(0x5678);
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), Send(WM_GETFONT));

  EXPECT_TRUE(Send(TB_DELETEBUTTON, 0));
  EXPECT_FALSE(Send(TB_DELETEBUTTON, 5));
  EXPECT_EQ(0, Send(TB_COMMANDTOINDEX, 2));
}

TEST_F(ToolbarTest, WidthsFollowImageTextAndArrow) {
  struct Case {
    const char* what;
    BYTE style;
    int bitmap;
    const char* text;
    int width;
  };
  // Padding 7, 16-pixel images, 6 pixels a character, 4 between image and
  // text, 14 for the arrow.
  const Case cases[] = {
      {"image only (text as tooltip)", BTNS_AUTOSIZE, 0, "Go", 7 + 16},
      {"image and shown text", BTNS_AUTOSIZE | BTNS_SHOWTEXT, 0, "Go", 7 + 16 + 4 + 12},
      {"shown text, no image", BTNS_AUTOSIZE | BTNS_SHOWTEXT, I_IMAGENONE, "Stop", 7 + 24},
      {"split drop-down", BTNS_AUTOSIZE | BTNS_DROPDOWN, 0, nullptr, 7 + 16 + 14},
      {"whole drop-down", BTNS_AUTOSIZE | BTNS_WHOLEDROPDOWN, 0, "Menu", 7 + 16 + 14},
      {"separator", BTNS_SEP, 6, nullptr, 6},
      {"separator without a width", BTNS_SEP, I_IMAGENONE, nullptr, 8},
  };
  int command = 1;
  for (const Case& c : cases) {
    INT_PTR string = c.text != nullptr ? String(c.text) : -1;
    Add(command, c.style, c.bitmap, string);
    EXPECT_EQ(c.width, Width(command)) << c.what;
    ++command;
  }
  // A button without BTNS_AUTOSIZE shares the widest such width: a label
  // (BTNS_SHOWTEXT, no image) of 8 characters makes it 7 + 48.
  Add(50, BTNS_SHOWTEXT, I_IMAGENONE, String("Progress"));
  Add(51, BTNS_BUTTON, 0);
  EXPECT_EQ(55, Width(50));
  EXPECT_EQ(55, Width(51));

  // Without mixed buttons every text shows.
  Send(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  EXPECT_EQ(7 + 16 + 4 + 12, Width(1));
}

TEST_F(ToolbarTest, AFixedWidthHoldsUntilTheLooksChange) {
  Add(1, BTNS_AUTOSIZE | BTNS_SHOWTEXT, 0, String("Go"));
  TBBUTTONINFOA info;
  info.dwMask = TBIF_SIZE;
  info.cx = 100;
  ASSERT_TRUE(Send(TB_SETBUTTONINFOA, 1, &info));
  EXPECT_EQ(100, Width(1));
  info.dwMask = TBIF_STATE;
  info.fsState = TBSTATE_ENABLED;
  Send(TB_SETBUTTONINFOA, 1, &info);
  EXPECT_EQ(100, Width(1));  // a state change keeps it

  // A new text measures the button again; the text is the button's own.
  char caption[] = "Stop!";
  info.dwMask = TBIF_TEXT | TBIF_STATE;
  info.pszText = caption;
  ASSERT_TRUE(Send(TB_SETBUTTONINFOA, 1, &info));
  EXPECT_EQ(7 + 16 + 4 + 30, Width(1));
  caption[0] = 'X';
  char read[16];
  info.dwMask = TBIF_TEXT | TBIF_SIZE | TBIF_STYLE | TBIF_COMMAND;
  info.pszText = read;
  info.cchText = sizeof(read);
  EXPECT_EQ(0, Send(TB_GETBUTTONINFOA, 1, &info));  // the index
  EXPECT_STREQ("Stop!", read);
  EXPECT_EQ(57, info.cx);
  EXPECT_EQ(1, info.idCommand);

  // By index, and a null text: no text at all.
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = nullptr;
  ASSERT_TRUE(Send(TB_SETBUTTONINFOA, 0, &info));
  EXPECT_EQ(7 + 16, Width(1));
  EXPECT_EQ(-1, Send(TB_GETBUTTONINFOA, 9, &info));
  info.cbSize = 8;
  EXPECT_FALSE(Send(TB_SETBUTTONINFOA, 1, &info));
}

TEST_F(ToolbarTest, ButtonHeightIs22UntilPaddingOrBitmapsChange) {
  Add(1, BTNS_SHOWTEXT, I_IMAGENONE, String("Label"));
  EXPECT_EQ(22, HIWORD(Send(TB_GETBUTTONSIZE)));
  TBMETRICS metrics;
  metrics.dwMask = TBMF_PAD;
  Send(TB_GETMETRICS, 0, &metrics);
  EXPECT_EQ(7, metrics.cxPad);
  EXPECT_EQ(6, metrics.cyPad);
  metrics.cyPad = -2;
  Send(TB_SETMETRICS, 0, &metrics);
  EXPECT_EQ(14, HIWORD(Send(TB_GETBUTTONSIZE)));
  EXPECT_EQ(MAKELRESULT(7, static_cast<WORD>(-2)), Send(TB_GETPADDING));
  metrics.cyPad = 6;
  Send(TB_SETMETRICS, 0, &metrics);
  Send(TB_SETBITMAPSIZE, 0, MAKELPARAM(24, 24));
  EXPECT_EQ(30, HIWORD(Send(TB_GETBUTTONSIZE)));
  Send(TB_SETBUTTONSIZE, 0, MAKELPARAM(0, 40));  // a minimum
  EXPECT_EQ(40, HIWORD(Send(TB_GETBUTTONSIZE)));
}

// For each user action, the notifications the parent gets, in order.
TEST_F(ToolbarTest, UserActionsSendTheirNotificationsInOrder) {
  Add(1, BTNS_AUTOSIZE, 0, String("Play"));
  Add(2, BTNS_AUTOSIZE | BTNS_CHECK, 1, String("Zoom"));
  Add(3, BTNS_AUTOSIZE | BTNS_DROPDOWN, 2, String("Info"));
  Add(4, BTNS_AUTOSIZE | BTNS_WHOLEDROPDOWN, 3, String("Menu"));
  Add(5, BTNS_AUTOSIZE, 4, String("Off"), 0);  // disabled
  Add(6, BTNS_SEP, 6);
  Add(7, BTNS_AUTOSIZE, 5, String("Hidden"), TBSTATE_ENABLED | TBSTATE_HIDDEN);
  bool checked_at_command = false;
  log_.Answer(WM_COMMAND, [&](HWND, UINT, WPARAM wparam, LPARAM) {
    if (LOWORD(wparam) == 2) checked_at_command = Send(TB_ISBUTTONCHECKED, 2) != FALSE;
    return 0;
  });
  log_.Take();

  struct Case {
    const char* what;
    std::function<bool()> act;
    bool acted;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"click", [&] { return ClickToolbarButton(toolbar_, 1); }, true, {"WM_COMMAND 1 BN_CLICKED"}},
      {"click a check button",
       [&] { return ClickToolbarButton(toolbar_, 2); },
       true,
       {"WM_COMMAND 2 BN_CLICKED"}},
      {"click a split button",
       [&] { return ClickToolbarButton(toolbar_, 3); },
       true,
       {"WM_COMMAND 3 BN_CLICKED"}},
      {"its arrow",
       [&] { return PressToolbarDropDown(toolbar_, 3); },
       true,
       {"WM_NOTIFY 0 TBN_DROPDOWN 3"}},
      {"a whole drop-down",
       [&] { return ClickToolbarButton(toolbar_, 4); },
       true,
       {"WM_NOTIFY 0 TBN_DROPDOWN 4"}},
      {"a disabled button", [&] { return ClickToolbarButton(toolbar_, 5); }, true, {}},
      {"a separator", [&] { return ClickToolbarButton(toolbar_, 6); }, true, {}},
      {"a hidden button", [&] { return ClickToolbarButton(toolbar_, 7); }, false, {}},
      {"no such button", [&] { return ClickToolbarButton(toolbar_, 99); }, false, {}},
      {"a press at (-1, -1)",
       [&] { return SendMessageA(toolbar_, WM_LBUTTONDOWN, static_cast<WPARAM>(-1), -1) == 0; },
       true,
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.acted, c.act()) << c.what;
    EXPECT_EQ(c.sent, log_.Take()) << c.what;
  }
  // The check button flipped itself before its WM_COMMAND left.
  EXPECT_TRUE(checked_at_command);
  ClickToolbarButton(toolbar_, 2);
  EXPECT_FALSE(Send(TB_ISBUTTONCHECKED, 2));
  EXPECT_FALSE(Send(TB_ISBUTTONPRESSED, 1));
}

TEST_F(ToolbarTest, ADropDownAnsweredTreatPressedClicksToo) {
  Add(3, BTNS_AUTOSIZE | BTNS_DROPDOWN, 0);
  RECT rect;
  NMTOOLBARA seen;
  log_.Answer(WM_NOTIFY, [&](HWND, UINT, WPARAM, LPARAM lparam) -> LRESULT {
    seen = *reinterpret_cast<NMTOOLBARA*>(lparam);
    return TBDDRET_TREATPRESSED;
  });
  PressToolbarDropDown(toolbar_, 3);
  EXPECT_THAT(log_.Take(), ElementsAre("WM_NOTIFY 0 TBN_DROPDOWN 3", "WM_COMMAND 3 BN_CLICKED"));
  Send(TB_GETITEMRECT, 0, &rect);
  EXPECT_EQ(toolbar_, seen.hdr.hwndFrom);
  EXPECT_EQ(rect.right, seen.rcButton.right);
  EXPECT_EQ(3, seen.tbButton.idCommand);
}

TEST_F(ToolbarTest, CheckGroupKeepsOneChecked) {
  Add(1, BTNS_AUTOSIZE | BTNS_CHECKGROUP, 0);
  Add(2, BTNS_AUTOSIZE | BTNS_CHECKGROUP, 1);
  Add(3, BTNS_AUTOSIZE | BTNS_CHECK, 2);
  Send(TB_CHECKBUTTON, 3, TRUE);
  ClickToolbarButton(toolbar_, 1);
  ClickToolbarButton(toolbar_, 2);
  ClickToolbarButton(toolbar_, 2);  // stays checked
  EXPECT_FALSE(Send(TB_ISBUTTONCHECKED, 1));
  EXPECT_TRUE(Send(TB_ISBUTTONCHECKED, 2));
  EXPECT_TRUE(Send(TB_ISBUTTONCHECKED, 3));  // not of the group
}

TEST_F(ToolbarTest, NotificationsGoToTheParentOfTheMoment) {
  Add(1, BTNS_AUTOSIZE, 0);
  MessageLog site;
  SetParent(toolbar_, site.hwnd());
  ClickToolbarButton(toolbar_, 1);
  EXPECT_THAT(site.Take(), ElementsAre("WM_COMMAND 1 BN_CLICKED"));
  EXPECT_THAT(log_.Take(), ElementsAre());
  // TB_SETPARENT names another window, whatever the parent.
  EXPECT_EQ(reinterpret_cast<LRESULT>(site.hwnd()),
            Send(TB_SETPARENT, reinterpret_cast<WPARAM>(log_.hwnd())));
  ClickToolbarButton(toolbar_, 1);
  EXPECT_THAT(log_.Take(), ElementsAre("WM_COMMAND 1 BN_CLICKED"));
}

TEST_F(ToolbarTest, ChildNotificationsArePassedOnUnchanged) {
  HWND child = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD, 0, 0, 10, 10, toolbar_,
                               reinterpret_cast<HMENU>(42), nullptr, nullptr);
  SendMessageA(toolbar_, WM_COMMAND, MAKEWPARAM(42, 0x300), reinterpret_cast<LPARAM>(child));
  NMHDR header{child, 42, NM_CLICK};
  SendMessageA(toolbar_, WM_NOTIFY, 42, reinterpret_cast<LPARAM>(&header));
  EXPECT_THAT(log_.Take(), ElementsAre("WM_COMMAND 42 768", "WM_NOTIFY 42 NM_CLICK"));
}

TEST_F(ToolbarTest, PaintingRunsCustomDrawStageByStage) {
  Add(1, BTNS_SHOWTEXT, I_IMAGENONE, String("Label"));
  Add(2, BTNS_SEP, 6);
  Add(3, BTNS_AUTOSIZE | BTNS_WHOLEDROPDOWN, 0);
  Add(4, BTNS_AUTOSIZE, 1);
  Add(5, BTNS_AUTOSIZE, 2, -1, TBSTATE_ENABLED | TBSTATE_HIDDEN);
  log_.Answer(WM_NOTIFY, [](HWND, UINT, WPARAM, LPARAM lparam) -> LRESULT {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
    if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    if (draw->dwItemSpec == 1) return CDRF_SKIPDEFAULT;
    if (draw->dwItemSpec == 3) return CDRF_NOTIFYPOSTPAINT;
    return CDRF_DODEFAULT;
  });
  HoverToolbarButton(toolbar_, 4);
  SendMessageA(toolbar_, TB_PRESSBUTTON, 4, TRUE);
  PaintWindow(toolbar_);
  EXPECT_THAT(log_.Take(), ElementsAre("WM_NOTIFY 0 NM_CUSTOMDRAW CDDS_PREPAINT",
                                       "WM_NOTIFY 0 NM_CUSTOMDRAW CDDS_ITEMPREPAINT 1",
                                       "WM_NOTIFY 0 NM_CUSTOMDRAW CDDS_ITEMPREPAINT 3",
                                       "WM_NOTIFY 0 NM_CUSTOMDRAW CDDS_ITEMPOSTPAINT 3",
                                       "WM_NOTIFY 0 NM_CUSTOMDRAW CDDS_ITEMPREPAINT 4"));
  std::vector<ToolbarButtonPaint> painted = ToolbarPaintLog(toolbar_);
  ASSERT_EQ(3u, painted.size());
  EXPECT_FALSE(painted[0].drawn);
  EXPECT_TRUE(painted[1].drawn);
  EXPECT_TRUE(painted[1].post_painted);
  EXPECT_EQ(CDIS_HOT | CDIS_SELECTED, painted[2].item_state);
}

TEST_F(ToolbarTest, TooltipsAreTheTextsThatDoNotShow) {
  Add(1, BTNS_AUTOSIZE, 0, String("Play"));
  Add(2, BTNS_AUTOSIZE | BTNS_SHOWTEXT, 1, String("Zoom"));
  Add(3, BTNS_AUTOSIZE, 2);
  EXPECT_EQ("Play", ToolbarTooltipText(toolbar_, 1));
  EXPECT_EQ("", ToolbarTooltipText(toolbar_, 2));
  EXPECT_EQ("", ToolbarTooltipText(toolbar_, 3));
  SetWindowLongPtrA(toolbar_, GWL_STYLE, kBandToolbarStyle & ~TBSTYLE_TOOLTIPS);
  EXPECT_EQ("", ToolbarTooltipText(toolbar_, 1));
}

}  // namespace
