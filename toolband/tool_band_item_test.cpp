// The items: what each kind shows of its command after each change of it,
// the caption and image rules, flags and sizes, and the menus' entries.

#include "toolband/tool_band_item.h"

#include <functional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/combo_box.h"
#include "platform/win/menu.h"
#include "platform/win/menu_tracking.h"
#include "platform/win/user_actions.h"
#include "testing/message_log.h"
#include "toolband/item_factories.h"
#include "toolband/test_toolbar.h"
#include "toolband/tool_band_label.h"
#include "toolband/tool_band_menu.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::MessageLog;
using toolband_testing::TestCommand;
using toolband_testing::ToolbarTest;

constexpr COLORREF kTransparent = RGB(240, 240, 226);

class ToolBandItemTest : public ToolbarTest {
 protected:
  ToolBandItemTest() { bitmaps_.PutPlain(203, 16, 16, RGB(0, 0, 255)); }

  // A command as the table starts from: enabled, caption "Go", entries a
  // and b, none selected.
  TestCommand* Fresh(const std::string& name) {
    TestCommand* command = Command(name);
    command->SetCaption("Go");
    command->InsertItem("a", -1);
    command->InsertItem("b", -1);
    return command;
  }

  std::string ButtonText(int id) {
    char text[64] = {};
    if (SendMessageA(hwnd_, TB_GETBUTTONTEXTA, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(text)) < 0) {
      return "(none)";
    }
    return text;
  }
  int ImageOf(int id) {
    return static_cast<int>(SendMessageA(hwnd_, TB_GETBITMAP, static_cast<WPARAM>(id), 0));
  }
  std::string Flag(const char* name, bool on) { return std::string(name) + (on ? "=1 " : "=0 "); }

  // What the toolbar shows of `item`, by its kind.
  std::string ToolbarButton(CToolBandItem* item) {
    int id = item->GetId();
    BYTE state = StateOf(id);
    return Flag("enabled", (state & TBSTATE_ENABLED) != 0) +
           Flag("pressed", (state & TBSTATE_CHECKED) != 0) + "text=" + ButtonText(id) +
           " image=" + std::to_string(ImageOf(id));
  }
  std::string MenuEntry(HMENU menu, CToolBandItem* item) {
    auto id = static_cast<UINT>(item->GetId());
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    char text[64] = {};
    GetMenuStringA(menu, id, text, sizeof(text), MF_BYCOMMAND);
    return Flag("grayed", (state & MF_GRAYED) != 0) + Flag("checked", (state & MF_CHECKED) != 0) +
           "text=" + text;
  }
  std::string Control(CToolBandItem* item) {
    HWND control = item->GetControlWindow();
    std::string shown =
        Flag("enabled", IsWindowEnabled(control) != FALSE) + "text=" + TextOf(control);
    if (item->GetKind() != kToolBandComboBox) return shown;
    shown += " list=";
    auto count = static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char entry[64] = {};
      SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
      shown += std::string(i > 0 ? "," : "") + entry;
    }
    return shown + " selected=" + std::to_string(SendMessageA(control, CB_GETCURSEL, 0, 0));
  }
};

// Each kind of item against each change of its command: what it shows
// afterwards. An item of another command, beside it, shows no change.
TEST_F(ToolBandItemTest, EachKindShowsWhatEachChangeOfItsCommandChanged) {
  using Change = std::function<void(TestCommand&)>;
  const std::vector<std::pair<std::string, Change>> changes = {
      {"none", [](TestCommand&) {}},
      {"disable", [](TestCommand& c) { c.SetEnabled(false); }},
      {"caption", [](TestCommand& c) { c.SetCaption("Run"); }},
      {"image", [](TestCommand& c) { c.SetImage(203, kTransparent); }},
      {"check", [](TestCommand& c) { c.SetChecked(TRUE); }},
      {"tooltip", [](TestCommand& c) { c.SetTooltip("Tip"); }},
      {"select", [](TestCommand& c) { c.SelectItem(1); }},
      {"enter", [](TestCommand& c) { c.EnterText("a"); }},
  };
  struct Kind {
    const char* name;
    std::vector<std::string> shown;  // after each change, in order
  };
  const std::string button = "enabled=1 pressed=0 text=Go image=-2";
  const std::string entry = "grayed=0 checked=0 text=Own";
  const std::string menu = "enabled=1 pressed=0 text=Go image=-2";
  const std::string edit = "enabled=1 text=Go";
  const std::string combo = "enabled=1 text=Go list=a,b selected=-1";
  const std::string fixed = "enabled=1 text= list=a,b selected=-1";
  const Kind kinds[] = {
      {"toggle button",
       {button, "enabled=0 pressed=0 text=Go image=-2", "enabled=1 pressed=0 text=Run image=-2",
        "enabled=1 pressed=0 text=Go image=0", "enabled=1 pressed=1 text=Go image=-2", button,
        button, "enabled=1 pressed=0 text=a image=-2"}},
      {"toggle menu entry",
       {entry, "grayed=1 checked=0 text=Own", "grayed=0 checked=0 text=Run", entry,
        "grayed=0 checked=1 text=Own", entry, entry, "grayed=0 checked=0 text=a"}},
      {"menu",
       {menu, "enabled=0 pressed=0 text=Go image=-2", "enabled=1 pressed=0 text=Run image=-2",
        "enabled=1 pressed=0 text=Go image=0", menu, menu, menu,
        "enabled=1 pressed=0 text=a image=-2"}},
      {"label", {edit, edit, "enabled=1 text=Run", edit, edit, edit, edit, "enabled=1 text=a"}},
      {"edit",
       {edit, "enabled=0 text=Go", "enabled=1 text=Run", edit, edit, edit, edit,
        "enabled=1 text=a"}},
      {"read-only", {edit, edit, "enabled=1 text=Run", edit, edit, edit, edit, "enabled=1 text=a"}},
      {"combo box",
       {combo, "enabled=0 text=Go list=a,b selected=-1", "enabled=1 text=Run list=a,b selected=-1",
        combo, combo, combo, "enabled=1 text=b list=a,b selected=1",
        "enabled=1 text=a list=a,b selected=0"}},
      {"fixed list",
       {fixed, "enabled=0 text= list=a,b selected=-1", fixed, fixed, fixed, fixed,
        "enabled=1 text=b list=a,b selected=1", "enabled=1 text=a list=a,b selected=0"}},
  };
  for (const Kind& kind : kinds) {
    for (size_t i = 0; i < changes.size(); ++i) {
      SCOPED_TRACE(std::string(kind.name) + ", " + changes[i].first);
      toolbar_->RemoveAll();
      std::string name = std::string(kind.name) + " " + changes[i].first;
      TestCommand* command = Fresh(name);
      CToolBandItem* bystander = Add(CreateButton(Fresh(name + " beside"), nullptr));
      std::string beside = ToolbarButton(bystander);
      std::function<std::string()> shown;
      std::string kind_name = kind.name;
      if (kind_name == "toggle button") {
        std::unique_ptr<CToolBandItem> item = CreateButton(command, "Own");
        item->SetFlags(kToolBandToggle);
        CToolBandItem* added = Add(std::move(item));
        shown = [=, this] { return ToolbarButton(added); };
      } else if (kind_name == "toggle menu entry") {
        CToolBandItem* holder = Add(CreateMenu(nullptr, "Menu"));
        std::unique_ptr<CToolBandItem> item = CreateButton(command, "Own");
        item->SetFlags(kToolBandToggle);
        CToolBandItem* added = item.get();
        ASSERT_TRUE(holder->GetContainer()->Append(std::move(item)));
        HMENU popup = static_cast<CToolBandMenu*>(holder)->popup();
        shown = [=, this] { return MenuEntry(popup, added); };
      } else if (kind_name == "menu") {
        CToolBandItem* added = Add(CreateMenu(command, "Own"));
        shown = [=, this] { return ToolbarButton(added); };
      } else {
        std::unique_ptr<CToolBandItem> item = kind_name == "label"  ? CreateLabel(command, "Own")
                                              : kind_name == "edit" ? CreateEdit(command)
                                              : kind_name == "read-only" ? CreateReadOnly(command)
                                                                         : CreateComboBox(command);
        if (kind_name == "fixed list") item->SetFlags(kToolBandFixedList);
        item->SetWidth(60);
        CToolBandItem* added = Add(std::move(item));
        shown = [=, this] { return Control(added); };
      }
      changes[i].second(*command);
      EXPECT_EQ(kind.shown[i], shown());
      EXPECT_EQ(beside, ToolbarButton(bystander)) << "another command's item is untouched";
    }
  }
}

TEST_F(ToolBandItemTest, AnEqualValueChangesNothingOnTheToolbarOrInTheControls) {
  TestCommand* command = Fresh("Same");
  command->SetImage(203, kTransparent);
  std::unique_ptr<CToolBandItem> toggle = CreateButton(command, nullptr);
  toggle->SetFlags(kToolBandToggle);
  Add(std::move(toggle));
  CToolBandItem* combo = Add(CreateComboBox(command));
  CToolBandItem* edit = Add(CreateEdit(command));
  PumpPendingMessages();
  MessageLog log;
  log.Watch(hwnd_, "toolbar", {TB_GETBUTTONINFOA, TB_SETBUTTONINFOA, TB_CHECKBUTTON});
  log.Watch(combo->GetControlWindow(), "combo", {CB_RESETCONTENT, CB_SETCURSEL, WM_SETTEXT});
  log.Watch(edit->GetControlWindow(), "edit", {WM_SETTEXT, WM_ENABLE});
  command->SetEnabled(true);
  command->SetCaption("Go");
  command->SetImage(203, kTransparent);
  command->SetChecked(FALSE);
  command->SelectItem(-1);
  EXPECT_THAT(log.Take(), IsEmpty());
  command->SetEnabled(false);
  EXPECT_THAT(log.Take(), ElementsAre("toolbar TB_GETBUTTONINFOA", "toolbar TB_SETBUTTONINFOA",
                                      "edit WM_ENABLE"));
}

TEST_F(ToolBandItemTest, ACommandsCaptionReplacesTheItemsOwnForGood) {
  TestCommand* command = Command("Go");
  CToolBandItem* button = Add(CreateButton(command, "Go"));
  EXPECT_EQ("Go", ButtonText(button->GetId()));
  command->SetCaption("Run");
  EXPECT_EQ("Run", ButtonText(button->GetId()));
  EXPECT_STREQ("Run", button->GetCaption());
  command->SetCaption("");
  EXPECT_EQ(nullptr, button->GetCaption()) << "no caption, not the layout's \"Go\"";
  EXPECT_EQ("", ButtonText(button->GetId()));
}

TEST_F(ToolBandItemTest, ACommandsImageReplacesTheItemsOwnForGood) {
  bitmaps_.PutPlain(204, 16, 16, RGB(0, 255, 0));
  TestCommand* command = Command("Play");
  std::unique_ptr<CToolBandItem> item = CreateButton(command, "Play");
  item->SetImageId(204);
  CToolBandItem* button = Add(std::move(item));
  EXPECT_EQ(204, button->GetImageId());
  EXPECT_NE(nullptr, button->GetBitmap()) << "the item's own image, loaded on use";
  command->SetImage(203, kTransparent);
  EXPECT_EQ(203, button->GetImageId());
  EXPECT_EQ(command->GetBitmap(), button->GetBitmap());
  command->SetImage(0, kTransparent);
  EXPECT_EQ(0, button->GetImageId()) << "the item's own image is gone";
}

TEST_F(ToolBandItemTest, ACheckedToggleOfADisabledCommandIsShownReleased) {
  TestCommand* command = Command("Zoom");
  command->SetChecked(TRUE);
  command->SetEnabled(false);
  std::unique_ptr<CToolBandItem> item = CreateButton(command, "Zoom");
  item->SetFlags(kToolBandToggle);
  CToolBandItem* toggle = Add(std::move(item));
  EXPECT_EQ(0, StateOf(toggle->GetId()) & TBSTATE_CHECKED);
  command->SetEnabled(true);
  EXPECT_NE(0, StateOf(toggle->GetId()) & TBSTATE_CHECKED);
}

TEST_F(ToolBandItemTest, FlagsAddUpUntilCleared) {
  std::unique_ptr<CToolBandItem> item = CreateButton(Command("A"), "A");
  item->SetFlags(8);
  item->SetFlags(1);
  EXPECT_EQ(9u, item->GetFlags());
  item->SetFlags(kToolBandClearFlags);
  EXPECT_EQ(0u, item->GetFlags());
  EXPECT_EQ(kToolBandNoCommand, CreateButton(nullptr, "A")->GetFlags());
}

TEST_F(ToolBandItemTest, HeightSetsTheOffsetAndSeparatorsKeepTheirWidth) {
  struct Case {
    int height;
    int offset;
  };
  for (Case c : {Case{30, 4}, Case{22, 0}, Case{23, 0}, Case{26, 2}}) {
    std::unique_ptr<CToolBandItem> item = CreateEdit(Command("A"));
    item->SetHeight(c.height);
    EXPECT_EQ(c.offset, item->y_offset()) << c.height;
  }
  std::unique_ptr<CToolBandItem> separator = CreateSeparator();
  separator->SetWidth(50);
  EXPECT_EQ(6, separator->GetWidth());
}

// A deletion probe: a label that writes down that it is gone.
class ProbeLabel : public CToolBandLabel {
 public:
  ProbeLabel(IToolBandCommand* command, bool* deleted)
      : CToolBandLabel(command, "x"), deleted_(deleted) {}
  ~ProbeLabel() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST_F(ToolBandItemTest, AMenuRefusesWhatCannotBeAnEntryAndDeletesIt) {
  CToolBandItem* menu = Add(CreateMenu(nullptr, "Menu"));
  bool deleted = false;
  TestCommand* command = Command("Label");
  EXPECT_FALSE(menu->GetContainer()->Append(std::make_unique<ProbeLabel>(command, &deleted)));
  EXPECT_TRUE(deleted);
  EXPECT_THAT(menu->GetContainer()->GetAll(), IsEmpty());
  command->SetCaption("still fine");  // the refused item listens no more

  // Nor does a menu not yet on the toolbar take entries.
  std::unique_ptr<CToolBandItem> loose = CreateMenu(nullptr, "Loose");
  EXPECT_FALSE(loose->GetContainer()->Append(CreateButton(Command("A"), "A")));
}

TEST_F(ToolBandItemTest, EntriesKeepTheirPlacesInThePopupAsSeparatorsAreInsertedAnywhere) {
  CToolBandItem* item = Add(CreateMenu(nullptr, "Menu"));
  IToolBandItemContainer* entries = item->GetContainer();
  HMENU popup = static_cast<CToolBandMenu*>(item)->popup();
  ASSERT_TRUE(entries->Append(CreateButton(Command("A"), "A")));
  ASSERT_TRUE(entries->Append(CreateButton(Command("B"), "B")));
  CToolBandItem* a = entries->GetAll()[0];
  CToolBandItem* b = entries->GetAll()[1];
  ASSERT_TRUE(entries->InsertAfter(CreateSeparator(), a));
  ASSERT_TRUE(entries->InsertBefore(CreateButton(Command("C"), "C"), b));
  auto popup_ids = [&] {
    std::vector<int> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      ids.push_back(static_cast<int>(GetMenuItemID(popup, i)));
    }
    return ids;
  };
  EXPECT_THAT(popup_ids(), ElementsAre(2, 0, 4, 3));  // A, separator, C, B
  EXPECT_TRUE(entries->Remove(b));
  EXPECT_THAT(popup_ids(), ElementsAre(2, 0, 4));
  EXPECT_TRUE(entries->Remove(entries->GetAll()[1]));  // the separator
  EXPECT_THAT(popup_ids(), ElementsAre(2, 4));
  EXPECT_FALSE(entries->Remove(b));
}

TEST_F(ToolBandItemTest, ASubmenusEntriesRunAndARemovedSubmenuTakesItsPopupAlong) {
  CToolBandItem* top = Add(CreateMenu(nullptr, "Menu"));
  ShowWindow(reflection_hwnd(), SW_SHOW);
  ASSERT_TRUE(top->GetContainer()->Append(CreateMenu(Command("Sub"), "Sub")));
  CToolBandItem* sub = top->GetContainer()->GetAll()[0];
  ASSERT_TRUE(sub->GetContainer()->Append(CreateButton(Command("Deep"), "Deep")));
  CToolBandItem* deep = sub->GetContainer()->GetAll()[0];
  EXPECT_EQ(deep, toolbar_->FindItemById(deep->GetId()));
  ASSERT_TRUE(ChooseFromToolbarDropDown(hwnd_, top->GetId(), static_cast<UINT>(deep->GetId())));
  EXPECT_THAT(log_, ElementsAre("execute"));
  EXPECT_TRUE(static_cast<CToolBandMenu*>(sub)->is_submenu());

  int menus = CountLiveMenus();
  EXPECT_TRUE(top->GetContainer()->Remove(sub));
  EXPECT_EQ(menus - 1, CountLiveMenus());
  top->GetContainer()->RemoveAll();
  EXPECT_EQ(0, GetMenuItemCount(static_cast<CToolBandMenu*>(top)->popup()));
}

TEST_F(ToolBandItemTest, AMenuWithACommandIsASplitButtonThatRunsItAndOneWithoutOpensWhole) {
  CToolBandItem* split = Add(CreateMenu(Command("Split"), "Split"));
  CToolBandItem* whole = Add(CreateMenu(nullptr, "Whole"));
  EXPECT_EQ(BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, ButtonAt(0).fsStyle);
  EXPECT_EQ(BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, ButtonAt(1).fsStyle);
  ShowWindow(reflection_hwnd(), SW_SHOW);
  ASSERT_TRUE(ClickToolbarButton(hwnd_, split->GetId()));
  EXPECT_THAT(log_, ElementsAre("execute"));
  // A caption change keeps a whole drop-down button what it is.
  Command("Split")->SetCaption("Other");
  EXPECT_EQ(BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, ButtonAt(0).fsStyle);
  EXPECT_EQ(BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, ButtonAt(1).fsStyle);
  EXPECT_EQ(TBSTATE_ENABLED, StateOf(whole->GetId()));
}

TEST_F(ToolBandItemTest, AHiddenButtonIsNotUpdatedAndComesBackAsItsCommandIsNow) {
  TestCommand* command = Command("A");
  CToolBandItem* button = Add(CreateButton(command, "A"));
  toolbar_->SetLayoutItemVisible(0, false);
  EXPECT_EQ(0, ButtonCount());
  command->SetCaption("New");
  command->SetEnabled(false);
  EXPECT_EQ(0, ButtonCount());
  toolbar_->SetLayoutItemVisible(0, true);
  EXPECT_EQ("New", ButtonText(button->GetId()));
  EXPECT_EQ(0, StateOf(button->GetId()) & TBSTATE_ENABLED);
}

}  // namespace
