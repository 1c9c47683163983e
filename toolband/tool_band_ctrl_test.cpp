// The toolbar window: command ids, the routing of clicks and menu choices,
// the layout, and the message flows of a click, a menu choice, a build, the
// placement in the rebar and the focus, through the platform's controls.

#include "toolband/tool_band_ctrl.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/custom_draw.h"
#include "platform/win/edit.h"
#include "platform/win/menu_tracking.h"
#include "platform/win/reflection.h"
#include "platform/win/user_actions.h"
#include "testing/message_log.h"
#include "toolband/item_factories.h"
#include "toolband/test_toolbar.h"
#include "toolband/tool_band_edit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::MessageLog;
using toolband_testing::TestCommand;
using toolband_testing::ToolbarTest;

std::unique_ptr<CToolBandItem> Flagged(std::unique_ptr<CToolBandItem> item, DWORD flags) {
  item->SetFlags(flags);
  return item;
}

std::unique_ptr<CToolBandItem> Sized(std::unique_ptr<CToolBandItem> item, int width,
                                     DWORD flags = 0) {
  item->SetWidth(width);
  if (flags != 0) item->SetFlags(flags);
  return item;
}

class ToolBandCtrlTest : public ToolbarTest {
 protected:
  // Until the browser places the band, its toolbar sits in the hidden
  // reflection window, out of a person's reach; shown, it can be clicked
  // through that first parent.
  void ShowReflectionWindow() { ShowWindow(reflection_hwnd(), SW_SHOW); }
};

TEST_F(ToolBandCtrlTest, IdsAreHandedOutInOrderWithMenuEntriesAndStartAgainAfterRemoveAll) {
  CToolBandItem* first = Add(CreateButton(Command("A"), "A"));
  CToolBandItem* menu = Add(CreateMenu(Command("M"), "M"));
  IToolBandItemContainer* entries = menu->GetContainer();
  ASSERT_TRUE(entries->Append(CreateButton(Command("B"), "B")));
  ASSERT_TRUE(entries->Append(CreateSeparator()));
  ASSERT_TRUE(entries->Append(CreateButton(Command("C"), "C")));
  CToolBandItem* last = Add(CreateButton(Command("D"), "D"));

  EXPECT_EQ(1, first->GetId());
  EXPECT_EQ(2, menu->GetId());
  std::vector<int> entry_ids;
  for (CToolBandItem* entry : entries->GetAll()) entry_ids.push_back(entry->GetId());
  EXPECT_THAT(entry_ids, ElementsAre(3, 0, 4));
  EXPECT_EQ(5, last->GetId());
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 5));
  EXPECT_EQ(entries->GetAll()[2], toolbar_->FindItemById(4));
  EXPECT_EQ(nullptr, toolbar_->FindItemById(6));

  toolbar_->RemoveAll();
  EXPECT_EQ(0, ButtonCount());
  EXPECT_THAT(toolbar_->GetAll(), IsEmpty());
  EXPECT_EQ(1, Add(CreateButton(Command("A"), "A"))->GetId());
}

// Every way a command id can reach the toolbar, for ids inside and outside
// the routed range and for senders that are not the toolbar.
TEST_F(ToolBandCtrlTest, OnlyTheToolbarsOwnCommandsForIds1To1000AreRouted) {
  Add(CreateButton(Command("First"), "First"));
  while (toolbar_->NextCommandId() < 999) {
  }
  Add(CreateButton(Command("Last"), "Last"));      // id 1000
  Add(CreateButton(Command("Beyond"), "Beyond"));  // id 1001
  ASSERT_NE(nullptr, toolbar_->FindItemById(1001));
  MessageLog other;  // a window that is not the toolbar

  struct Case {
    const char* name;
    HWND to;
    WPARAM wparam;
    HWND sender;
    bool posted;
    std::vector<std::string> ran;
  };
  HWND toolbar = hwnd_;
  const std::vector<Case> cases = {
      {"menu choice 1", toolbar, 1, nullptr, true, {"First execute"}},
      {"menu choice 1000", toolbar, 1000, nullptr, true, {"Last execute"}},
      {"menu choice 1001", toolbar, 1001, nullptr, true, {}},
      {"menu choice 0", toolbar, 0, nullptr, true, {}},
      {"accelerator code", toolbar, MAKEWPARAM(1, 1), nullptr, true, {}},
      {"another window to the toolbar", toolbar, 1, other.hwnd(), false, {}},
      {"click 1 to the reflection window", reflection_hwnd(), 1, toolbar, false, {"First execute"}},
      {"click 1000 to the reflection window",
       reflection_hwnd(),
       1000,
       toolbar,
       false,
       {"Last execute"}},
      {"click 1001 to the reflection window", reflection_hwnd(), 1001, toolbar, false, {}},
      {"code in the high word", reflection_hwnd(), MAKEWPARAM(1, 1), toolbar, false, {}},
      {"another window to the reflection window", reflection_hwnd(), 1, other.hwnd(), false, {}},
      {"no sender to the reflection window", reflection_hwnd(), 1, nullptr, false, {}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    for (const char* name : {"First", "Last", "Beyond"}) {
      Command(name)->reaction = [this, name] { log_.back() = std::string(name) + " execute"; };
    }
    auto lparam = reinterpret_cast<LPARAM>(c.sender);
    if (c.posted) {
      PostMessageA(c.to, WM_COMMAND, c.wparam, lparam);
      PumpPendingMessages();
    } else {
      SendMessageA(c.to, WM_COMMAND, c.wparam, lparam);
    }
    EXPECT_EQ(c.ran, log_);
  }

  // Once placed, the band site's window routes the toolbar's clicks alone.
  Place(600);
  for (Case c : std::vector<Case>{
           {"click 1 to the site", site_window_, 1, toolbar, false, {"First execute"}},
           {"click 1001 to the site", site_window_, 1001, toolbar, false, {}},
           {"another window to the site", site_window_, 1, other.hwnd(), false, {}},
       }) {
    SCOPED_TRACE(c.name);
    log_.clear();
    SendMessageA(c.to, WM_COMMAND, c.wparam, reinterpret_cast<LPARAM>(c.sender));
    EXPECT_EQ(c.ran, log_);
  }
}

TEST_F(ToolBandCtrlTest, AControlsNotificationIsReflectedToItAndNeverTakenForACommand) {
  CToolBandItem* edit = Add(CreateEdit(Command("Search")));
  MessageLog log;
  log.Watch(edit->GetControlWindow(), "edit", {OCM_COMMAND});
  // An edit's notification with code 0 carries the edit's id, as a click
  // would: it goes back to the edit, and the command does not run.
  SendMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(edit->GetId()), 0),
               reinterpret_cast<LPARAM>(edit->GetControlWindow()));
  EXPECT_THAT(log.Take(), ElementsAre("edit OCM_COMMAND"));
  EXPECT_THAT(log_, IsEmpty());
}

// Flow 1: the toolbar flips a toggle's pressed state itself, sends the click
// to its parent, which runs the command; the pressed state then follows the
// command's checked state.
TEST_F(ToolBandCtrlTest, AClickReachesTheCommandThroughEitherParent) {
  TestCommand* zoom = Command("Zoom");
  CToolBandItem* button = Add(Flagged(CreateButton(zoom, "Zoom"), kToolBandToggle));
  PumpPendingMessages();
  int id = button->GetId();
  MessageLog log;
  zoom->reaction = [&] {
    log.Record(std::string("execute: checked ") + (zoom->IsChecked() ? "1" : "0") + ", pressed " +
               ((StateOf(id) & TBSTATE_CHECKED) != 0 ? "1" : "0"));
  };
  log.Watch(reflection_hwnd(), "reflection", {WM_COMMAND});
  log.Watch(site_window_, "site", {WM_COMMAND});
  log.Watch(hwnd_, "toolbar", {TB_CHECKBUTTON});

  ShowReflectionWindow();
  ASSERT_TRUE(ClickToolbarButton(hwnd_, id));
  EXPECT_THAT(log.Take(),
              ElementsAre("reflection WM_COMMAND 1 BN_CLICKED", "execute: checked 1, pressed 1",
                          "toolbar TB_CHECKBUTTON 1 on"));
  EXPECT_TRUE(zoom->IsChecked());

  Place(600);
  ASSERT_TRUE(ClickToolbarButton(hwnd_, id));
  EXPECT_THAT(log.Take(),
              ElementsAre("site WM_COMMAND 1 BN_CLICKED", "execute: checked 0, pressed 0",
                          "toolbar TB_CHECKBUTTON 1 off"));
  EXPECT_EQ(0, StateOf(id) & TBSTATE_CHECKED);
}

// Flow 2: the drop-down arrow opens the menu, the choice comes back to the
// toolbar as a posted command, which runs the entry's command.
TEST_F(ToolBandCtrlTest, AMenuChoiceComesBackAsAPostedCommandAndRunsTheEntry) {
  CToolBandItem* menu = Add(CreateMenu(nullptr, "Info"));
  ASSERT_TRUE(menu->GetContainer()->Append(CreateButton(Command("Home"), "Home")));
  ASSERT_TRUE(menu->GetContainer()->Append(CreateButton(Command("Help"), "Help")));
  PumpPendingMessages();
  int help = menu->GetContainer()->GetAll()[1]->GetId();
  MessageLog log;
  Command("Help")->reaction = [&] { log.Record("Help runs"); };
  log.Watch(reflection_hwnd(), "reflection", {WM_NOTIFY});
  log.Watch(hwnd_, "toolbar", {WM_COMMAND});
  TakeShownPopupMenus();

  ShowReflectionWindow();
  ASSERT_TRUE(ChooseFromToolbarDropDown(hwnd_, menu->GetId(), static_cast<UINT>(help)));
  EXPECT_THAT(log.Take(), ElementsAre("reflection WM_NOTIFY 0 TBN_DROPDOWN 1",
                                      "toolbar WM_COMMAND 3 menu", "Help runs"));
  std::vector<ShownPopupMenu> shown = TakeShownPopupMenus();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(TPM_NONOTIFY | TPM_RETURNCMD, shown[0].flags);
  EXPECT_EQ(hwnd_, shown[0].owner);
  RECT button = RectOf(menu->GetId());
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, shown[0].x);
  EXPECT_EQ(button.bottom, shown[0].y);

  // Dismissed: nothing is posted.
  ASSERT_TRUE(ChooseFromToolbarDropDown(hwnd_, menu->GetId(), 0));
  EXPECT_THAT(log.Take(), ElementsAre("reflection WM_NOTIFY 0 TBN_DROPDOWN 1"));

  // Placed in the rebar, the drop-down comes through the band site's window.
  Place(600);
  log.Watch(site_window_, "site", {WM_NOTIFY});
  ASSERT_TRUE(ChooseFromToolbarDropDown(hwnd_, menu->GetId(), static_cast<UINT>(help)));
  EXPECT_THAT(log.Take(), ElementsAre("site WM_NOTIFY 0 TBN_DROPDOWN 1",
                                      "toolbar WM_COMMAND 3 menu", "Help runs"));
}

// Flow 3: each item gets its image, string and button (pressed when it is a
// checked toggle) and its width; a batch of insertions posts one WM_SIZE.
TEST_F(ToolBandCtrlTest, ABuildInsertsEachButtonAndPostsOneSizeForTheBatch) {
  bitmaps_.PutPlain(203, 16, 16, RGB(0, 0, 255));
  TestCommand* zoom = Command("Zoom");
  zoom->SetImage(203, RGB(240, 240, 226));
  zoom->SetChecked(TRUE);
  MessageLog log;
  log.Watch(hwnd_, "toolbar",
            {TB_SETIMAGELIST, TB_SETDISABLEDIMAGELIST, TB_ADDSTRINGA, TB_INSERTBUTTONA,
             TB_CHECKBUTTON, TB_GETITEMRECT, TB_GETBUTTONSIZE, WM_SIZE});
  Add(Flagged(CreateButton(zoom, "Fit"), kToolBandToggle));
  Add(CreateSeparator());
  CToolBandItem* search = Add(Sized(CreateEdit(Command("Search")), 100));
  EXPECT_THAT(log.Take(), ElementsAre(
                              // the toggle: its image lists made, then its button
                              "toolbar TB_SETIMAGELIST", "toolbar TB_SETDISABLEDIMAGELIST",
                              "toolbar TB_ADDSTRINGA", "toolbar TB_INSERTBUTTONA",
                              "toolbar TB_CHECKBUTTON 1 on", "toolbar TB_GETITEMRECT",
                              "toolbar TB_GETBUTTONSIZE",
                              // the separator
                              "toolbar TB_INSERTBUTTONA", "toolbar TB_GETBUTTONSIZE",
                              // the edit's placeholder
                              "toolbar TB_INSERTBUTTONA", "toolbar TB_GETBUTTONSIZE"));
  PumpPendingMessages();
  EXPECT_THAT(log.Take(), ElementsAre("toolbar WM_SIZE 0x0"));

  TBBUTTON toggle = ButtonAt(0);
  EXPECT_EQ(0, toggle.iBitmap);
  EXPECT_EQ(BTNS_AUTOSIZE | BTNS_CHECK, toggle.fsStyle);
  EXPECT_EQ(TBSTATE_ENABLED | TBSTATE_CHECKED, toggle.fsState);
  EXPECT_EQ("Fit", ToolbarTooltipText(hwnd_, 1)) << "a caption not shown is the tooltip";
  EXPECT_EQ(BTNS_SEP, ButtonAt(1).fsStyle);
  EXPECT_EQ(BTNS_SEP, ButtonAt(2).fsStyle);
  HWND edit = search->GetControlWindow();
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(hwnd_, GetParent(edit));
  EXPECT_EQ(3, GetDlgCtrlID(edit));
  EXPECT_EQ(SendMessageA(hwnd_, WM_GETFONT, 0, 0), SendMessageA(edit, WM_GETFONT, 0, 0));
  EXPECT_EQ(static_cast<LONG_PTR>(CToolBandEdit::kEditStyle), GetWindowLongPtrA(edit, GWL_STYLE));
}

TEST_F(ToolBandCtrlTest, ACheckedToggleStaysPressedWhenATallImageMakesTheButtonInsertedAgain) {
  bitmaps_.PutPlain(203, 16, 24, RGB(0, 0, 255));
  TestCommand* zoom = Command("Zoom");
  zoom->SetImage(203, RGB(240, 240, 226));
  zoom->SetChecked(TRUE);
  CToolBandItem* button = Add(Flagged(CreateButton(zoom, "Fit"), kToolBandToggle));
  EXPECT_EQ(22, HIWORD(SendMessageA(hwnd_, TB_GETBUTTONSIZE, 0, 0)));
  EXPECT_EQ(1, ButtonCount());
  EXPECT_NE(0, StateOf(button->GetId()) & TBSTATE_CHECKED);
}

// Flow 4: the rebar takes the toolbar and sizes it; the items are laid out
// across the width and the band's ideal width follows.
TEST_F(ToolBandCtrlTest, PlacementLaysTheItemsOutAndSetsTheBandsIdealWidth) {
  CToolBandItem* fixed = Add(Sized(CreateEdit(Command("A")), 100));
  CToolBandItem* first = Add(Sized(CreateEdit(Command("B")), 50, kToolBandAutoSize));
  CToolBandItem* second = Add(Sized(CreateEdit(Command("C")), 50, kToolBandAutoSize));
  PumpPendingMessages();
  MessageLog log;
  log.Watch(hwnd_, "toolbar", {WM_SIZE});
  struct Case {
    int width;
    std::vector<int> lefts;
    std::vector<int> widths;
    UINT ideal;
  };
  const Case cases[] = {
      {300, {0, 100, 200}, {100, 100, 100}, 300},
      {600, {0, 100, 350}, {100, 250, 250}, 600},
      {150, {0, 100, 150}, {100, 50, 50}, 200},
      {301, {0, 100, 200}, {100, 100, 100}, 301},
  };
  bool placed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    if (!placed) {
      Place(c.width);
      placed = true;
    } else {
      Resize(c.width);
    }
    EXPECT_THAT(log.Take(), ElementsAre("toolbar WM_SIZE " + std::to_string(c.width) + "x22"));
    std::vector<int> lefts;
    std::vector<int> widths;
    for (CToolBandItem* item : {fixed, first, second}) {
      RECT button = RectOf(item->GetId());
      lefts.push_back(button.left);
      widths.push_back(button.right - button.left);
      RECT control = PlaceOf(item->GetControlWindow());
      EXPECT_EQ(button.left + 2, control.left) << "the edit sits over its placeholder";
      EXPECT_EQ(button.right - button.left - 4, control.right - control.left);
    }
    EXPECT_EQ(c.lefts, lefts);
    EXPECT_EQ(c.widths, widths);
    REBARBANDINFOA band = BandInfo();
    EXPECT_EQ(c.ideal, band.cxIdeal);
    EXPECT_EQ(RBBS_USECHEVRON | RBBS_NOGRIPPER, band.fStyle);
  }
}

TEST_F(ToolBandCtrlTest, ASettingChangeLaysTheItemsOutAgain) {
  CToolBandItem* edit = Add(Sized(CreateEdit(Command("A")), 100));
  Place(300);
  edit->SetWidth(120);  // no layout by itself
  EXPECT_EQ(100, RectOf(edit->GetId()).right);
  SendMessageA(hwnd_, WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(120, RectOf(edit->GetId()).right);
}

TEST_F(ToolBandCtrlTest, NarrowItemsTakeTenPixelsWhileSeparatorsKeepTheirWidth) {
  CToolBandItem* narrow = Add(Sized(CreateEdit(Command("A")), 7));
  CToolBandItem* separator = Add(CreateSeparator());
  separator->SetWidth(40);  // ignored: a separator is 6 wide
  Place(300);
  EXPECT_EQ(10, RectOf(narrow->GetId()).right - RectOf(narrow->GetId()).left);
  EXPECT_EQ(6, RectOf(separator->GetId()).right - RectOf(separator->GetId()).left);
  EXPECT_EQ(300u, BandInfo().cxIdeal);
}

TEST_F(ToolBandCtrlTest, ShowBandPutsTheBandOnARowOfItsOwnAndShowsIt) {
  const char* clsid = "{2F3D4D3C-1B1A-4E4F-9A9B-0C0D0E0F1A1B}";
  toolbar_->ShowBand(clsid);  // not in a rebar band yet: nothing
  EXPECT_FALSE(browser_->IsBrowserBarShown(clsid));
  Place(300);
  toolbar_->ShowBand(clsid);
  EXPECT_TRUE(browser_->IsBrowserBarShown(clsid));
  EXPECT_EQ(RBBS_BREAK | RBBS_NOGRIPPER, BandInfo().fStyle & ~RBBS_USECHEVRON);
  // The next layout keeps the row break.
  Resize(400);
  EXPECT_NE(0u, BandInfo().fStyle & RBBS_BREAK);
}

// Flow 5: a control that takes the focus tells the band's site.
TEST_F(ToolBandCtrlTest, FocusGoesToTheFirstItemThatTakesItAndTheSiteIsTold) {
  Add(CreateButton(Command("A"), "A"));
  Add(CreateReadOnly(Command("Status")));
  CToolBandItem* edit = Add(CreateEdit(Command("Search")));
  EXPECT_FALSE(toolbar_->HasFocus());
  toolbar_->UIActivate();
  EXPECT_EQ(edit->GetControlWindow(), GetFocus()) << "the read-only field is skipped";
  EXPECT_TRUE(toolbar_->HasFocus());
  EXPECT_THAT(log_, ElementsAre("focus 1"));
  EXPECT_EQ(static_cast<IUnknown*>(&band_), site_.last_object);
}

TEST_F(ToolBandCtrlTest, HidingAndShowingALayoutItemPutsItsButtonBackInPlace) {
  Add(CreateButton(Command("A"), "A"));
  CToolBandItem* middle = Add(CreateButton(Command("B"), "B"));
  ASSERT_TRUE(toolbar_->Append(CreateButton(Command("Plugin"), "Plugin")));
  Add(CreateButton(Command("C"), "C"));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3, 4));
  toolbar_->SetLayoutItemVisible(1, false);
  EXPECT_TRUE(middle->IsHidden());
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 3, 4));
  // Layout index 2 is C: the item added at run time is not counted.
  toolbar_->SetLayoutItemVisible(2, false);
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 3));
  toolbar_->SetLayoutItemVisible(1, true);
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3));
  EXPECT_FALSE(middle->IsHidden());
  toolbar_->SetLayoutItemVisible(2, true);
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3, 4));
}

TEST_F(ToolBandCtrlTest, TheContainerInsertsAroundItsItemsAndRefusesStrangers) {
  CToolBandItem* a = Add(CreateButton(Command("A"), "A"));
  CToolBandItem* b = Add(CreateButton(Command("B"), "B"));
  ASSERT_TRUE(toolbar_->InsertBefore(CreateButton(Command("X"), "X"), b));
  ASSERT_TRUE(toolbar_->InsertAfter(CreateButton(Command("Y"), "Y"), b));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 3, 2, 4));
  EXPECT_NE(0u, toolbar_->GetAll()[1]->GetFlags() & kToolBandAddedAtRunTime);
  EXPECT_EQ(0u, a->GetFlags() & kToolBandAddedAtRunTime);

  std::unique_ptr<CToolBandItem> stranger = CreateButton(Command("S"), "S");
  EXPECT_FALSE(toolbar_->InsertBefore(CreateButton(Command("Z"), "Z"), stranger.get()));
  EXPECT_FALSE(toolbar_->InsertAfter(CreateButton(Command("Z"), "Z"), stranger.get()));
  EXPECT_FALSE(toolbar_->Remove(stranger.get()));
  EXPECT_EQ(4, ButtonCount());

  EXPECT_THAT(toolbar_->FindByCommandName("X"), ElementsAre(toolbar_->GetAll()[1]));
  EXPECT_THAT(toolbar_->FindByCommandName(nullptr), IsEmpty());
  EXPECT_THAT(toolbar_->FindByCaption("B"), ElementsAre(b));
  EXPECT_THAT(toolbar_->FindByCaption(nullptr), IsEmpty());
  EXPECT_THAT(toolbar_->FindByImageId(0),
              ElementsAre(a, toolbar_->GetAll()[1], b, toolbar_->GetAll()[3]));

  PumpPendingMessages();
  MessageLog log;
  log.Watch(hwnd_, "toolbar", {WM_SIZE});
  EXPECT_TRUE(toolbar_->Remove(b));
  EXPECT_TRUE(toolbar_->Remove(a));
  EXPECT_THAT(ButtonIds(), ElementsAre(3, 4));
  PumpPendingMessages();
  EXPECT_THAT(log.Take(), ElementsAre("toolbar WM_SIZE 0x0"));
}

// A toolbar of every kind of item, with images, an image menu and menus
// with entries and a submenu.
class ToolBandCtrlDestroyTest : public ToolBandCtrlTest {
 protected:
  void BuildEverything() {
    bitmaps_.PutPlain(202, 8, 8, RGB(0, 0, 255));
    bitmaps_.PutPlain(203, 16, 16, RGB(0, 255, 0));
    std::unique_ptr<CToolBandItem> image_menu = CreateMenu(Command("Nop"), nullptr);
    image_menu->SetImageId(202);
    image_menu->SetFlags(kToolBandImageMenu | kToolBandNoCommand);
    CToolBandItem* leading = Add(std::move(image_menu));
    ASSERT_TRUE(leading->GetContainer()->Append(CreateButton(Command("Home"), "Home")));
    ASSERT_TRUE(leading->GetContainer()->Append(CreateMenu(Command("More"), "More")));
    ASSERT_TRUE(leading->GetContainer()->GetAll()[1]->GetContainer()->Append(
        CreateButton(Command("Deep"), "Deep")));
    Command("Play")->SetImage(203, RGB(240, 240, 226));
    Add(CreateButton(Command("Play"), "Play"));
    Add(CreateSeparator());
    Add(CreateLabel(Command("Label"), "Label"));
    Add(Sized(CreateEdit(Command("Search")), 80));
    Add(Sized(CreateReadOnly(Command("Status")), 80));
    std::unique_ptr<CToolBandItem> combo = Sized(CreateComboBox(Command("Info")), 80);
    combo->SetFlags(kToolBandFixedList);
    Add(std::move(combo));
    Add(Sized(CreateComboBox(Command("Gallery")), 80));
    PumpPendingMessages();
    // Drawn once, so that the menu image list is made too.
    NMTBCUSTOMDRAW draw;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    draw.nmcd.dwItemSpec = static_cast<UINT_PTR>(leading->GetId());
    SendMessageA(hwnd_, OCM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw));
  }

  // Every window, menu and drawing object the toolbar made is gone; the
  // command "Play" keeps its own bitmap.
  void ExpectAllFreed() {
    EXPECT_TRUE(SiteUnhooked());
    EXPECT_EQ(menus_before_toolbar_, CountLiveMenus());
    DrawingHandleCounts expected = handles_before_toolbar_;
    expected.bitmaps += 1;
    EXPECT_EQ(expected, LiveDrawingHandles());
  }
};

TEST_F(ToolBandCtrlDestroyTest, DestroyedWithItsParentTheToolbarUnhooksTheSiteAndFreesItAll) {
  BuildEverything();
  EXPECT_FALSE(SiteUnhooked());
  // The band's parent goes without the toolbar having been destroyed
  // first, as when the band refused its site.
  DestroyWindow(reflection_hwnd());
  EXPECT_EQ(windows_before_toolbar_, CountLiveWindows());
  ExpectAllFreed();
  // The commands outlive the items that showed them; nobody listens now.
  Command("Play")->SetCaption("Stop");
  Command("Gallery")->InsertItem("x", -1);
  Command("Gallery")->SelectItem(0);
  // The site window's own procedure answers again.
  SendMessageA(site_window_, WM_COMMAND, 1, reinterpret_cast<LPARAM>(hwnd_));
}

TEST_F(ToolBandCtrlDestroyTest, APlacedToolbarDestroyedOnItsOwnLeavesTheReflectionWindowAlone) {
  BuildEverything();
  Place(600);
  HWND toolbar = hwnd_;
  toolbar_->DestroyWindow();
  EXPECT_FALSE(IsWindow(toolbar));
  EXPECT_TRUE(IsWindow(reflection_hwnd()));
  EXPECT_EQ(windows_before_toolbar_ + 1, CountLiveWindows()) << "the reflection window stays";
  ExpectAllFreed();
  // The reflection window has no target any more.
  SendMessageA(reflection_hwnd(), WM_COMMAND, 1, reinterpret_cast<LPARAM>(toolbar));
  EXPECT_THAT(log_, IsEmpty());
}

}  // namespace
