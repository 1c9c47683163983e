// Edit fields, read-only fields and labels over their placeholders, through
// the platform's edit and static controls.

#include "toolband/tool_band_windowed_item.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/caret.h"
#include "platform/win/device_context.h"
#include "platform/win/edit.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/key_state.h"
#include "platform/win/user_actions.h"
#include "testing/bitmap_pixels.h"
#include "toolband/item_factories.h"
#include "toolband/test_toolbar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using toolband_testing::RecordingListener;
using toolband_testing::TestCommand;
using toolband_testing::ToolbarTest;

class ToolBandWindowedItemTest : public ToolbarTest {
 protected:
  // The width is set before the item is added, so a control made on adding already has it. The
  // returned pointer does not own the item.
  CToolBandItem* Sized(std::unique_ptr<CToolBandItem> item, int width) {
    item->SetWidth(width);
    return Add(std::move(item));
  }
};

TEST_F(ToolBandWindowedItemTest, TypingSetsTheCaptionSilentlyAndEnterTellsEveryone) {
  TestCommand* search = Command("Search");
  std::vector<std::string> told;
  RecordingListener listener(&told);
  search->AddListener(&listener);
  CToolBandItem* item = Sized(CreateEdit(search), 100);
  Place(300);
  HWND edit = item->GetControlWindow();
  // Starts the log afresh, so that the exact match below counts only what the typing causes.
  log_.clear();

  ASSERT_TRUE(TypeIntoEdit(edit, "cats"));
  EXPECT_STREQ("cats", search->GetCaption());
  // The caption has changed by now, yet no listener has heard of it; the news waits for Enter.
  EXPECT_THAT(told, IsEmpty());
  EXPECT_THAT(log_, ElementsAre("focus 1"));

  log_.clear();
  ASSERT_TRUE(PressKey(edit, VK_RETURN));
  EXPECT_THAT(log_, ElementsAre("text cats"));
  // The list was not cleared after the typing, so exactly two entries also show that the four
  // typed letters added none.
  EXPECT_THAT(told, ElementsAre("items", "caption"));
  EXPECT_EQ("cats", TextOf(edit)) << "Enter went no further: no line break";
  // The listener is a local of this test, so it must leave the command before it goes out of
  // scope.
  search->RemoveListener(&listener);
}

TEST_F(ToolBandWindowedItemTest, AnEditShowsItsCommandsCaptionAndState) {
  TestCommand* search = Command("Search");
  search->SetCaption("first");
  CToolBandItem* item = Sized(CreateEdit(search), 100);
  HWND edit = item->GetControlWindow();
  EXPECT_EQ("first", TextOf(edit));
  // Changed after the control was made: the new caption has to reach the existing window, not just
  // the next one created.
  search->SetCaption("second");
  EXPECT_EQ("second", TextOf(edit));
  search->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(edit));
  // Without a command an edit stays empty and takes input to nowhere.
  CToolBandItem* orphan = Sized(CreateEdit(nullptr), 60);
  Place(300);
  EXPECT_FALSE(IsWindowEnabled(orphan->GetControlWindow()));
  EXPECT_EQ("", TextOf(orphan->GetControlWindow()));
}

TEST_F(ToolBandWindowedItemTest, EditsSitOverTheirPlaceholdersWithTheTextOnePixelDown) {
  // Takes up the first 60 pixels, so that the second edit's position shows the offset of its own
  // placeholder and not just the inset.
  Sized(CreateEdit(Command("A")), 60);
  CToolBandItem* item = Sized(CreateEdit(Command("B")), 100);
  Place(300);
  RECT place = PlaceOf(item->GetControlWindow());
  // The placeholder starts at 60 and the edit sits 2 pixels in: 60 + 2 = 62. Its width is 100 - 4
  // = 96.
  EXPECT_EQ(62, place.left);
  EXPECT_EQ(0, place.top);
  EXPECT_EQ(96, place.right - place.left);
  EXPECT_EQ(22, place.bottom - place.top);
  RECT formatting;
  SendMessageA(item->GetControlWindow(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
  EXPECT_EQ(1, formatting.top);
  // The text area's right edge is the item's width less 11, 100 - 11 = 89; its bottom is the
  // height less 1, 22 - 1 = 21.
  EXPECT_EQ(89, formatting.right);
  EXPECT_EQ(21, formatting.bottom);
}

TEST_F(ToolBandWindowedItemTest, AReadOnlyFieldShowsTheCaptionAndNeverACaret) {
  TestCommand* status = Command("Status");
  status->SetCaption("3/10");
  CToolBandItem* item = Sized(CreateReadOnly(status), 100);
  Place(300);
  HWND field = item->GetControlWindow();
  EXPECT_EQ("3/10", TextOf(field));
  // The item refuses the focus when asked for it in code, though the click below still gives it to
  // the window.
  EXPECT_FALSE(item->SetFocus());
  log_.clear();
  ASSERT_TRUE(ClickWindow(field, 5, 5));  // the click gives it the focus, and a caret
  EXPECT_THAT(log_, ElementsAre("focus 1"));
  EXPECT_TRUE(item->HasFocus());
  // The mouse moving on over it asks for the cursor: the caret goes.
  SendMessageA(field, WM_SETCURSOR, reinterpret_cast<WPARAM>(field),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(nullptr, GetCaretWindow());
  status->SetCaption("");
  EXPECT_EQ("", TextOf(field));
  // True says only that the typing went to the field; the unchanged text after it shows that the
  // field refused the letter.
  EXPECT_TRUE(TypeIntoEdit(field, "x"));
  EXPECT_EQ("", TextOf(field)) << "read-only";
}

TEST_F(ToolBandWindowedItemTest, ALabelSitsFourPixelsDownSixteenHighAndIsNotDrawnByTheToolbar) {
  TestCommand* caption = Command("Caption");
  CToolBandItem* item = Sized(CreateLabel(caption, "Own"), 50);
  Place(300);
  HWND label = item->GetControlWindow();
  RECT place = PlaceOf(label);
  // With the item at 0 and 50 wide, the label starts 4 pixels in and is 50 - 6 = 44 wide.
  EXPECT_EQ(4, place.left);
  EXPECT_EQ(4, place.top);
  EXPECT_EQ(44, place.right - place.left);
  EXPECT_EQ(16, place.bottom - place.top);
  EXPECT_EQ("Own", TextOf(label));
  caption->SetCaption("Command's");
  EXPECT_EQ("Command's", TextOf(label));
  // An empty caption counts as none for a label, whereas the read-only field in the test above
  // goes blank.
  caption->SetCaption("");
  EXPECT_EQ("Own", TextOf(label)) << "a label falls back on its own caption";

  PaintWindow(hwnd_);
  std::vector<ToolbarButtonPaint> painted = ToolbarPaintLog(hwnd_);
  // The placeholder is still a button and so appears in the paint log; it is only marked as not
  // drawn, which leaves the place to the label's window.
  ASSERT_EQ(1u, painted.size());
  EXPECT_FALSE(painted[0].drawn);

  // The label asks the toolbar for its colours: the toolbar shows through.
  testing_support::Canvas canvas(2, 2, RGB(0, 0, 0));
  // Sent to the toolbar with the label's handle, the way a static control asks its parent. The
  // null brush leaves the background unpainted and the transparent mode keeps the text from
  // filling it.
  LRESULT brush = SendMessageA(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas.context()),
                               reinterpret_cast<LPARAM>(label));
  EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(TRANSPARENT, GetBkMode(canvas.context()));
}

TEST_F(ToolBandWindowedItemTest, AHiddenItemsControlIsHiddenAndComesBackWithIt) {
  CToolBandItem* item = Sized(CreateEdit(Command("A")), 60);
  Place(300);
  HWND edit = item->GetControlWindow();
  EXPECT_TRUE(IsWindowVisible(edit));
  // Hides the item through the toolbar by its layout index; the control must follow although
  // nothing here touches its window.
  toolbar_->SetLayoutItemVisible(0, false);
  EXPECT_FALSE(IsWindowVisible(edit));
  toolbar_->SetLayoutItemVisible(0, true);
  EXPECT_TRUE(IsWindowVisible(edit));

  std::unique_ptr<CToolBandItem> hidden = CreateEdit(Command("B"));
  // The item is not on a toolbar yet and has no control, so the flag is only remembered and has to
  // take effect when the control is made.
  hidden->SetFlags(kToolBandHidden);
  CToolBandItem* added = Add(std::move(hidden));
  EXPECT_FALSE(IsWindowVisible(added->GetControlWindow())) << "made hidden";
  // Two items were added but there is one button: the hidden item has no placeholder.
  EXPECT_EQ(1, ButtonCount());
}

TEST_F(ToolBandWindowedItemTest, ARemovedItemTakesItsControlAlong) {
  CToolBandItem* item = Sized(CreateComboBox(Command("A")), 60);
  // The handle is taken before the removal, because the item itself is not to be used after it.
  HWND combo = item->GetControlWindow();
  ASSERT_TRUE(IsWindow(combo));
  EXPECT_TRUE(toolbar_->Remove(item));
  EXPECT_FALSE(IsWindow(combo));
}

}  // namespace
