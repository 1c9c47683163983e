// The combo box item through the platform's combo box: typing, Enter,
// choices with the mouse and the keyboard, dismissed lists, and a list that
// is rebuilt only when its entries changed.

#include "toolband/tool_band_combo_box.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/combo_box.h"
#include "platform/win/edit.h"
#include "platform/win/key_state.h"
#include "platform/win/owner_draw.h"
#include "platform/win/system_metrics.h"
#include "platform/win/user_actions.h"
#include "testing/bitmap_pixels.h"
#include "testing/message_log.h"
#include "toolband/item_factories.h"
#include "toolband/test_toolbar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::MessageLog;
using toolband_testing::RecordingListener;
using toolband_testing::TestCommand;
using toolband_testing::ToolbarTest;

// Two records are kept apart: `log_` holds what the command and the toolbar were asked to do,
// `told_` what the command broadcasts to its listeners. Build must run first in each test, as the
// other helpers use the window it finds.
class ToolBandComboBoxTest : public ToolbarTest {
 protected:
  // A placed toolbar with one combo box of the command "Gallery" (entries
  // Sunsets and Cats); `fixed` makes it a fixed list.
  void Build(bool fixed) {
    gallery_ = Command("Gallery");
    gallery_->InsertItem("Sunsets", -1);
    gallery_->InsertItem("Cats", -1);
    std::unique_ptr<CToolBandItem> item = CreateComboBox(gallery_);
    item->SetWidth(100);
    // The flag must be set before the item is added, because the window's style is chosen from it
    // when the control is made.
    if (fixed) item->SetFlags(kToolBandFixedList);
    combo_item_ = Add(std::move(item));
    combo_ = combo_item_->GetControlWindow();
    Place(300);
    gallery_->AddListener(&listener_);
    // Drops what building logged, so a test's expectations start from an empty log.
    log_.clear();
  }
  ~ToolBandComboBoxTest() override {
    // The command holds a plain pointer to `listener_`, which goes away with this fixture. The
    // null check covers a test that ends before Build.
    if (gallery_ != nullptr) gallery_->RemoveListener(&listener_);
  }

  HWND Edit() {
    COMBOBOXINFO info;
    GetComboBoxInfo(combo_, &info);
    return info.hwndItem;
  }
  // Gives -1 when no entry is selected.
  int Selected() { return static_cast<int>(SendMessageA(combo_, CB_GETCURSEL, 0, 0)); }
  bool Open() { return SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

  TestCommand* gallery_ = nullptr;
  CToolBandItem* combo_item_ = nullptr;
  HWND combo_ = nullptr;
  std::vector<std::string> told_;  // what the command's other listener hears
  RecordingListener listener_{&told_};
};

// "Dogs" is no entry of the list, so Enter takes the typed text: the caret is at 4, not a
// selection from 0.
TEST_F(ToolBandComboBoxTest, TypingSetsTheCaptionSilentlyAndEnterEntersItKeepingTheFocus) {
  Build(/*fixed=*/false);
  ASSERT_TRUE(TypeIntoEdit(Edit(), "Dogs"));
  EXPECT_STREQ("Dogs", gallery_->GetCaption());
  EXPECT_THAT(told_, IsEmpty()) << "nobody is told while the user types";
  log_.clear();
  ASSERT_TRUE(PressKey(Edit(), VK_RETURN));
  EXPECT_THAT(log_, ElementsAre("text Dogs")) << "and the focus is kept";
  // EnterText tells each listener about the items first and the caption second.
  EXPECT_THAT(told_, ElementsAre("items", "caption"));
  EXPECT_EQ(Edit(), GetFocus());
  EXPECT_EQ("Dogs", TextOf(Edit()));
}

TEST_F(ToolBandComboBoxTest, AMouseChoiceEntersTheEntryAndGivesTheFocusBack) {
  Build(/*fixed=*/false);
  ASSERT_TRUE(ChooseComboEntry(combo_, 1));
  // Both windows report the focus: the combo box passes it to its edit child, which reports first,
  // and then reports itself. The commit has ended the pending state, so the closing list adds no
  // second "focus 0".
  EXPECT_THAT(log_, ElementsAre("focus 1", "focus 1", "drop down", "text Cats", "focus 0"));
  EXPECT_STREQ("Cats", gallery_->GetCaption());
  EXPECT_EQ(1, gallery_->GetItems().selected);
  EXPECT_EQ("Cats", TextOf(Edit()));
  EXPECT_FALSE(Open());
}

TEST_F(ToolBandComboBoxTest, AKeyboardChoiceInTheOpenListEntersTheEntryKeepingTheFocus) {
  Build(/*fixed=*/false);
  SetFocus(Edit());
  log_.clear();
  // This key only opens the list and is swallowed, so no entry is selected yet; the next two keys
  // reach entries 0 and 1.
  ASSERT_TRUE(PressKey(Edit(), VK_DOWN));  // a closed list opens
  EXPECT_TRUE(Open());
  ASSERT_TRUE(PressKey(Edit(), VK_DOWN));  // the first entry
  ASSERT_TRUE(PressKey(Edit(), VK_DOWN));  // the second
  EXPECT_EQ("Cats", TextOf(Edit()));
  ASSERT_TRUE(PressKey(Edit(), VK_RETURN));
  // The edit's text is selected from 0 to 4 in an open list, so Enter takes entry 1. The commit
  // keeps the focus, hence no "focus 0".
  EXPECT_THAT(log_, ElementsAre("drop down", "text Cats"));
  EXPECT_FALSE(Open());
  EXPECT_EQ(1, gallery_->GetItems().selected);
  EXPECT_EQ(Edit(), GetFocus());
}

// "Do" is remembered when the list opens. The dismissal writes it back as if typed, so the caption
// follows, and the closing list, still pending, gives up the focus.
TEST_F(ToolBandComboBoxTest, ADismissedListBringsTheTypedTextBackAndGivesTheFocusBack) {
  Build(/*fixed=*/false);
  ASSERT_TRUE(TypeIntoEdit(Edit(), "Do"));
  ASSERT_TRUE(OpenComboList(combo_));
  ASSERT_TRUE(PressKey(Edit(), VK_DOWN));  // moving through the list shows an entry
  EXPECT_EQ("Sunsets", TextOf(Edit()));
  log_.clear();
  ASSERT_TRUE(DismissComboList(combo_));
  EXPECT_EQ("Do", TextOf(Edit()));
  EXPECT_STREQ("Do", gallery_->GetCaption());
  EXPECT_THAT(log_, ElementsAre("focus 0")) << "nothing entered";
}

// A fixed list has no edit child, so keys go to the combo box itself and taking the focus logs a
// single "focus 1".
TEST_F(ToolBandComboBoxTest, AFixedListCommitsAChoiceOnceAndADismissedOneChangesNothing) {
  Build(/*fixed=*/true);
  gallery_->SelectItem(0);
  EXPECT_EQ(0, Selected());
  EXPECT_EQ("Sunsets", TextOf(combo_));

  // Opened and dismissed after moving through it: the selection is back.
  ASSERT_TRUE(OpenComboList(combo_));
  ASSERT_TRUE(PressKey(combo_, VK_DOWN));
  EXPECT_EQ(1, Selected());
  // Selection 0 was remembered at opening and is set again at closing, because nothing was
  // committed in between.
  ASSERT_TRUE(PressKey(combo_, VK_ESCAPE));
  EXPECT_EQ(0, Selected());
  EXPECT_THAT(log_, ElementsAre("focus 1", "drop down", "focus 0"));

  // The keyboard: Down opens the closed list, Enter commits once.
  log_.clear();
  // The combo box never lost the real focus, since "focus 0" is only a message to the toolbar;
  // this call therefore logs nothing.
  SetFocus(combo_);
  ASSERT_TRUE(PressKey(combo_, VK_DOWN));
  EXPECT_TRUE(Open());
  ASSERT_TRUE(PressKey(combo_, VK_DOWN));
  ASSERT_TRUE(PressKey(combo_, VK_RETURN));
  // One "text Cats" shows that Enter on the open list leaves the commit to CBN_SELENDOK.
  EXPECT_THAT(log_, ElementsAre("drop down", "text Cats", "focus 0"));
  EXPECT_FALSE(Open());

  // Enter on the closed list commits what it shows.
  log_.clear();
  ASSERT_TRUE(PressKey(combo_, VK_RETURN));
  EXPECT_THAT(log_, ElementsAre("text Cats", "focus 0"));

  // The mouse.
  log_.clear();
  ASSERT_TRUE(ChooseComboEntry(combo_, 0));
  EXPECT_THAT(log_, ElementsAre("drop down", "text Sunsets", "focus 0"));
  EXPECT_STREQ("Sunsets", gallery_->GetCaption());
}

TEST_F(ToolBandComboBoxTest, AnUnchangedListIsNotRebuiltAndOpeningLetsTheCommandRefillIt) {
  Build(/*fixed=*/true);
  MessageLog log;
  // A rebuild always begins with CB_RESETCONTENT, so counting that message counts the rebuilds.
  log.Watch(combo_, "combo", {CB_RESETCONTENT});
  const std::string reset = "combo " + testing_support::DescribeMessage(CB_RESETCONTENT, 0, 0);
  gallery_->SelectItem(1);
  EXPECT_EQ(1, Selected());
  EXPECT_EQ("Cats", TextOf(combo_));
  EXPECT_THAT(log.Take(), IsEmpty());

  // InsertItem tells no listener; the control learns of "Dogs" from the SelectItem below, when 2
  // entries meet 3.
  gallery_->InsertItem("Dogs", -1);
  gallery_->SelectItem(2);
  EXPECT_THAT(log.Take(), ElementsAre(reset));
  EXPECT_EQ(3, SendMessageA(combo_, CB_GETCOUNT, 0, 0));

  // The command fills in an entry just before the list opens.
  gallery_->reaction = [this] {
    // The condition ties the insertion to the drop-down, so a reaction to something else adds no
    // further entry.
    if (log_.back() == "drop down") gallery_->InsertItem("Birds", -1);
  };
  ASSERT_TRUE(OpenComboList(combo_));
  EXPECT_EQ(4, SendMessageA(combo_, CB_GETCOUNT, 0, 0));
  // "Birds" went in at index 3, so index 2 is still "Dogs". The rebuild dropped the list's
  // selection and the item set it again.
  EXPECT_EQ(2, Selected()) << "the command's selection";
  ASSERT_TRUE(DismissComboList(combo_));
}

TEST_F(ToolBandComboBoxTest, TheDroppedListIsAsWideAsItsWidestEntry) {
  Build(/*fixed=*/true);
  // The insertion is silent, but opening rebuilds the list before measuring it, so this entry
  // counts.
  gallery_->InsertItem("A very long gallery name", -1);  // 24 characters of 5 pixels
  ASSERT_TRUE(OpenComboList(combo_));
  EXPECT_EQ(120 + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE),
            SendMessageA(combo_, CB_GETDROPPEDWIDTH, 0, 0));
  ASSERT_TRUE(DismissComboList(combo_));
}

TEST_F(ToolBandComboBoxTest, EntriesAreDrawnByTheItemWithTheHighlightForTheSelectedOne) {
  Build(/*fixed=*/true);
  testing_support::Canvas canvas(20, 10, RGB(1, 2, 3));
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_COMBOBOX;
  draw.CtlID = static_cast<UINT>(combo_item_->GetId());
  draw.itemID = 1;
  draw.itemState = ODS_SELECTED;
  draw.hwndItem = combo_;
  draw.hDC = canvas.context();
  draw.rcItem = RECT{0, 0, 20, 10};
  // The combo box asks its parent, the toolbar, which hands it back.
  EXPECT_EQ(TRUE, SendMessageA(hwnd_, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw)));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), canvas.At(10, 5));
  // The same entry without ODS_SELECTED must get the plain window background.
  draw.itemState = 0;
  SendMessageA(hwnd_, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), canvas.At(10, 5));
}

TEST_F(ToolBandComboBoxTest, TheComboBoxFollowsItsPlaceholder) {
  Build(/*fixed=*/false);
  ASSERT_TRUE(TypeIntoEdit(Edit(), "Dogs"));
  Resize(400);
  RECT button = RectOf(combo_item_->GetId());
  RECT control = PlaceOf(combo_);
  // The control starts 2 pixels inside the placeholder and is 4 narrower, one gap for each side.
  EXPECT_EQ(button.left + 2, control.left);
  EXPECT_EQ(button.right - button.left - 4, control.right - control.left);
  EXPECT_EQ("Dogs", TextOf(Edit())) << "the typed text survives the move";
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(4u, start) << "and so does the caret, not the selected text of a resize";
  EXPECT_EQ(4u, end);
  // Moving empties the edit and fills it again; neither step may reach the command as typing.
  EXPECT_STREQ("Dogs", gallery_->GetCaption());
}

}  // namespace
