/*
 * Checks reading, describing and finding toolbar items against real toolbar, combo box and edit
 * windows. The fixture builds seven buttons and three controls, which give eight items: two
 * controls take over separators by sharing their ids, and the third is appended last. Items()
 * reads the windows afresh on each call, so a test that destroys a control must call it again to
 * see the effect. The expected numbers depend on the order of the calls in the constructor.
 */
#include "host/toolbar_view.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/win/combo_box.h"
#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"

namespace {

// A toolbar as a band builds one: buttons, a drop-down, separators with
// control windows over them.
class ToolbarViewTest : public ::testing::Test {
 protected:
  ToolbarViewTest() {
    WNDCLASSA plain;
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "ToolbarViewTestFrame";
    RegisterClassA(&plain);
    frame_ = CreateWindowExA(0, "ToolbarViewTestFrame", "", WS_VISIBLE, 0, 0, 600, 40, nullptr,
                             nullptr, nullptr, nullptr);
    toolbar_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_TOOLTIPS, 0, 0, 600,
                               22, frame_, nullptr, nullptr, nullptr);
    // With mixed buttons, text is shown only beside buttons that have BTNS_SHOWTEXT. "Zoom" lacks
    // that style, so its text is expected as a tooltip and not as a caption.
    SendMessageA(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    Button(10, "Download", BTNS_SHOWTEXT, TBSTATE_ENABLED, I_IMAGENONE);
    Button(11, "Zoom", BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED, 0);
    Button(12, "Options", BTNS_WHOLEDROPDOWN | BTNS_SHOWTEXT, TBSTATE_ENABLED, I_IMAGENONE);
    // For a separator the image argument is its width in pixels. No control has id 13, so this one
    // stays a separator, while 14 and 15 are taken over by the controls created below.
    Button(13, nullptr, BTNS_SEP, 0, 8);
    Button(14, nullptr, BTNS_SEP, 0, 100);
    Button(15, nullptr, BTNS_SEP, 0, 100);
    Button(16, "Hidden", BTNS_SHOWTEXT, TBSTATE_ENABLED | TBSTATE_HIDDEN, I_IMAGENONE);
    combo_ = Control("ComboBox", 14, CBS_DROPDOWNLIST);
    for (const char* entry : {"Start page: http://a/", "Referer: "}) {
      SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    // Index 1 is the second entry, described as "selected 2".
    SendMessageA(combo_, CB_SETCURSEL, 1, 0);
    status_ = Control("Edit", 15, ES_READONLY);
    SetWindowTextA(status_, "3/8");
    loose_ = Control("Edit", 77, 0);  // over no button of its own
    EnableWindow(loose_, FALSE);
  }
  // Destroying the frame also destroys its child toolbar and the controls on it.
  ~ToolbarViewTest() override { DestroyWindow(frame_); }

  // Appends one button, so the order of calls is the order of the items. A null text is passed as
  // -1 in place of a string pointer.
  void Button(int command, const char* text, BYTE style, BYTE state, int image) {
    TBBUTTON button;
    button.idCommand = command;
    button.fsStyle = style;
    button.fsState = state;
    button.iBitmap = image;
    button.iString = text != nullptr ? reinterpret_cast<INT_PTR>(text) : -1;
    SendMessageA(toolbar_, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }
  // For a child window the menu argument carries the control id. That id and the toolbar as parent
  // are what ReadToolbarItems uses to match a control to a button.
  HWND Control(const char* window_class, int id, DWORD style) {
    return CreateWindowExA(0, window_class, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 22,
                           toolbar_, reinterpret_cast<HMENU>(id), nullptr, nullptr);
  }
  std::vector<ToolbarItem> Items() { return ReadToolbarItems({toolbar_}); }

  HWND frame_;
  HWND toolbar_;
  HWND combo_;
  HWND status_;
  HWND loose_;
};

TEST_F(ToolbarViewTest, EachItemIsDescribedWithItsKindTextAndState) {
  std::vector<std::string> lines;
  for (const ToolbarItem& item : Items()) lines.push_back(DescribeToolbarItem(item));
  // The combo box line has no text part because its text equals the selected entry. The separator
  // is not called disabled although its state is 0, and the hidden button keeps its number.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "1  button #10 Download",
                       "2  toggle #11 (tooltip Zoom) checked",
                       "3  menu #12 Options",
                       "4  separator #13",
                       "5  combo #14 [\"Start page: http://a/\", \"Referer: \"] selected 2",
                       "6  read-only #15 text 3/8",
                       "7  button #16 Hidden hidden",
                       "8  edit #77 text \"\" disabled",
                   }));
}

TEST_F(ToolbarViewTest, ItemsAreFoundByNumberIdCaptionTooltipOrKind) {
  std::vector<ToolbarItem> items = Items();
  struct Case {
    const char* name;
    int command;  // 0: none found
  } cases[] = {
      {"1", 10},     {"#12", 12},    {"Download", 10}, {"download", 10}, {"Zoom", 11},
      {"combo", 14}, {"status", 15}, {"menu", 12},     {"edit", 77},     {"8", 77},
      {"9", 0},      {"0", 0},       {"#99", 0},       {"Referer", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    // Declared anew for each case because a successful search doesn't clear it; the check below
    // needs it empty exactly when an item is found. Of the names that fail, "9" is one past the
    // eight items and "Referer" is only part of a combo box entry, which is not searched.
    std::string error;
    const ToolbarItem* item = FindToolbarItem(items, c.name, &error);
    EXPECT_EQ(item != nullptr ? item->command : 0, c.command) << c.name;
    EXPECT_EQ(error.empty(), c.command != 0) << c.name << ": " << error;
  }
}

TEST_F(ToolbarViewTest, TheStatusBoxIsTheFirstReadOnlyFieldElseAnEditElseALabel) {
  std::vector<ToolbarItem> items = Items();
  ASSERT_NE(FindStatusBox(items), nullptr);
  EXPECT_EQ(FindStatusBox(items)->command, 15);
  EXPECT_EQ(FindStatusBox(items)->text, "3/8");
  // Button 15 falls back to a plain separator, so the search moves on to the edit control 77,
  // which counts although it is disabled.
  DestroyWindow(status_);
  items = Items();
  ASSERT_NE(FindStatusBox(items), nullptr);
  EXPECT_EQ(FindStatusBox(items)->command, 77);
  DestroyWindow(loose_);
  // Only the combo box is left as a control, and that kind never serves as the status box.
  EXPECT_EQ(FindStatusBox(Items()), nullptr);
  EXPECT_EQ(ToolbarItemName(Items()[1]), "Zoom");
  EXPECT_TRUE(ReadToolbarItems({}).empty());
}

}  // namespace
