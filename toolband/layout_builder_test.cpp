/*
 * Builds toolbars from layout documents through LoadToolBandLayout and checks the items, buttons,
 * registry copy and message boxes that result. The fixture supplies a host whose find function
 * knows a fixed set of command names, along with a test registry, scripted dialogs and bitmaps. A
 * test points host_.layout_url at a document, stores a customized copy beforehand where one
 * matters, and then calls Load, which brings the two together. The last test changes the copy
 * under a toolbar that is already built and applies it with ApplyLayoutVisibility.
 */
#include "toolband/layout_builder.h"

#include <set>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/win/image_list.h"
#include "toolband/customized_layout.h"
#include "toolband/item_factories.h"
#include "toolband/layout_xml.h"
#include "toolband/registry_string.h"
#include "toolband/test_host.h"
#include "toolband/test_registry.h"
#include "toolband/test_toolbar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using toolband_testing::FixtureCommandNames;
using toolband_testing::kTestLayoutValue;
using toolband_testing::kTestProductKey;
using toolband_testing::TestLayoutHost;
using toolband_testing::TestRegistry;
using toolband_testing::ToolbarTest;

// The toolbar of ToolbarTest, built from layouts by a host that knows the
// fixture's commands (and the framework's), with the registry and the
// dialogs of the test's own.
class LayoutBuilderTest : public ToolbarTest {
 protected:
  LayoutBuilderTest() {
    // Bitmaps 203 to 206 each get their own shade of blue; 202 is 41 pixels wide, unlike these 16
    // by 16 ones.
    for (WORD id = 203; id <= 206; ++id) bitmaps_.PutPlain(id, 16, 16, RGB(0, 0, id));
    bitmaps_.PutPlain(202, 41, 16, RGB(9, 9, 9));
    for (const std::string& name : FixtureCommandNames()) known_.insert(name);
    known_.insert({"ToolBand.Nop", "ToolBand.ToolbarLayout"});
    // The lambda looks into known_ at the time of the call, so names inserted later count too. A
    // name outside the set gives null, which is how the Unknown.* records below come to have no
    // command.
    host_.find = [this](const char* name) -> IToolBandCommand* {
      return known_.count(name) != 0 ? Command(name) : nullptr;
    };
  }

  // Builds the layout at host_.layout_url; the posted layout runs too.
  bool Load() {
    bool loaded = LoadToolBandLayout(toolbar_, &host_);
    PumpPendingMessages();
    return loaded;
  }
  // A layout document with `body` in its root, as a file of the test's.
  void UseDocument(const std::string& body) {
    // Each call overwrites the same layout.xml, so the latest call decides what both Load and
    // Document read. The namespace is required: a root element in another one is reported as
    // having no toolband tag.
    registry_.dir().WriteFile(
        "layout.xml",
        std::string("<toolband xmlns='") + kToolBandLayoutNamespace + "'>" + body + "</toolband>");
    host_.layout_url = registry_.dir().Join("layout.xml");
  }
  std::string Copy() {
    return ReadRegistryString(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue);
  }
  // A failing assertion leaves only this helper; the calling test goes on.
  void SetCopy(const ToolBandLayout& layout) {
    ASSERT_TRUE(SaveCustomizedLayout(layout, HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue));
  }
  // Reads the file anew on each call. value() needs a document that could be read, so this does
  // not suit the failing cases.
  ToolBandLayout Document() { return ReadLayoutXml(host_.layout_url, nullptr).value(); }
  // The command names of the toolbar's items (of a menu's entries when
  // given), "-" for a separator.
  static std::vector<std::string> Names(const std::vector<CToolBandItem*>& items) {
    std::vector<std::string> names;
    for (CToolBandItem* item : items) {
      // The cast is made before the kind is known, but the name is asked for only when the item is
      // no separator.
      auto* command = static_cast<CToolBandCommand*>(item->GetCommand());
      names.push_back(item->GetKind() == kToolBandSeparator ? "-" : command->GetName());
    }
    return names;
  }
  int ImageCount(UINT message) {
    return ImageList_GetImageCount(
        reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, message, 0, 0)));
  }

  TestRegistry registry_;
  ScriptedDialogs dialogs_;
  // Holds the address of dialogs_, which must stay declared first: members are destroyed in
  // reverse order, so the service goes before the dialogs it uses.
  ScopedDialogService dialog_service_{&dialogs_};
  TestLayoutHost host_;
  std::set<std::string> known_;
};

TEST_F(LayoutBuilderTest, TheFixtureLayoutBuildsItsItems) {
  Command("Fixture.Zoom");  // made enabled, then disabled
  // Disabled before the load, so the disabled state expected of button 8 must come from the
  // command's state at building time.
  Command("Fixture.Zoom")->SetEnabled(false);
  ASSERT_TRUE(Load());

  // Ids from 1 in document order, menu entries included (a menu's separator
  // takes none).
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 6, 7, 8, 9, 10, 11, 12, 13));
  std::vector<CToolBandItem*> items = toolbar_->GetAll();
  ASSERT_EQ(items.size(), 10u);
  std::vector<int> entry_ids;
  // Entries are absent from ButtonIds, so their ids are read from the container. The menu takes 1,
  // its commands 2, 3 and 4, and the next top-level item therefore starts at 5.
  for (CToolBandItem* entry : items[0]->GetContainer()->GetAll()) {
    entry_ids.push_back(entry->GetId());
  }
  EXPECT_THAT(entry_ids, ElementsAre(2, 3, 0, 4));
  // The last menu took 13 for itself before its entry took 14.
  EXPECT_EQ(items[9]->GetContainer()->GetAll()[0]->GetId(), 14);
  EXPECT_THAT(Names(items), ElementsAre("ToolBand.Nop", "Fixture.Previous", "Fixture.Next", "-",
                                        "Fixture.Zoom", "ToolBand.Nop", "Fixture.Info",
                                        "Fixture.Find", "Fixture.Status", "Fixture.Play"));
  EXPECT_THAT(Names(items[0]->GetContainer()->GetAll()),
              ElementsAre("Fixture.Home", "ToolBand.ToolbarLayout", "-", "Fixture.About"));

  // Kinds, flags and styles as the layout gives them.
  EXPECT_EQ(items[0]->GetFlags(), kToolBandNoCommand | kToolBandImageMenu);
  EXPECT_EQ(items[4]->GetFlags(), kToolBandToggle);
  EXPECT_EQ(items[6]->GetFlags(), kToolBandAutoSize | kToolBandFixedList);
  EXPECT_EQ(items[2]->GetStyle(), kToolBandShowCaption | kToolBandImageGiven);
  EXPECT_EQ(items[6]->GetKind(), kToolBandComboBox);
  EXPECT_EQ(items[7]->GetKind(), kToolBandEdit);
  EXPECT_EQ(items[8]->GetKind(), kToolBandReadOnly);
  struct Button {
    int id;
    BYTE style;
    bool enabled;
    const char* tooltip;
  } buttons[] = {
      {1, BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, true, ""},
      {5, BTNS_AUTOSIZE, true, "Previous Picture"},
      {6, BTNS_AUTOSIZE | BTNS_SHOWTEXT, true, ""},
      {7, BTNS_SEP, false, ""},
      {8, BTNS_AUTOSIZE | BTNS_CHECK, false, "Fit Picture To Window"},
      {9, BTNS_SHOWTEXT, false, ""},
      {10, BTNS_SEP, false, ""},
      {13, BTNS_DROPDOWN | BTNS_AUTOSIZE, true, "Download"},
  };
  // The table is keyed by command id while ButtonAt takes a position: id 5 sits at position 1,
  // because 2 to 4 belong to menu entries.
  for (const Button& b : buttons) {
    const LRESULT index = SendMessageA(hwnd_, TB_COMMANDTOINDEX, static_cast<WPARAM>(b.id), 0);
    EXPECT_EQ(ButtonAt(static_cast<int>(index)).fsStyle, b.style) << b.id;
    EXPECT_EQ((StateOf(b.id) & TBSTATE_ENABLED) != 0, b.enabled) << b.id;
    EXPECT_EQ(ToolbarTooltipText(hwnd_, b.id), b.tooltip) << b.id;
  }
  // Both image lists hold an image per button image, index for index; the
  // leading image menu's picture is kept out of them.
  EXPECT_EQ(ImageCount(TB_GETIMAGELIST), 4);
  EXPECT_EQ(ImageCount(TB_GETDISABLEDIMAGELIST), 4);

  // The document's layout became the copy.
  EXPECT_EQ(Copy(), FormatLayoutString(Document()));
  EXPECT_THAT(dialogs_.Shown(), IsEmpty());
}

TEST_F(LayoutBuilderTest, ACopyThatDiffersOnlyInHiddenMarksIsBuiltAndKept) {
  ToolBandLayout copy = Document();
  // The third top-level item (after the menu and its entries, and a button)
  // and the separator after it.
  const size_t third = NextLayoutSibling(copy, NextLayoutSibling(copy, 0));
  // The first step leaps the leading menu to Fixture.Previous, the second reaches Fixture.Next.
  // The assertion stops the test if the fixture's layout changes and the index points elsewhere.
  ASSERT_EQ(copy[third].command, "Fixture.Next");
  copy[third].flags |= kToolBandHidden;
  const size_t separator = NextLayoutSibling(copy, third);
  ASSERT_EQ(copy[separator].kind, kToolBandSeparator);
  copy[separator].flags |= kToolBandHidden;
  SetCopy(copy);
  // Taken before the load, so the last check compares with the text including its hidden flags; a
  // copy rewritten from the document would have lost them.
  const std::string stored = Copy();

  ASSERT_TRUE(Load());
  // Ids 6 and 7 are missing but not reassigned: a hidden item still takes its id, so later buttons
  // keep their numbers.
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 8, 9, 10, 11, 12, 13));
  EXPECT_EQ(toolbar_->GetAll().size(), 10u);  // hidden items are items without a button
  EXPECT_EQ(Copy(), stored);
}

TEST_F(LayoutBuilderTest, ACopyOfAnotherLayoutIsReplacedAndLosesItsMarks) {
  UseDocument("<button command='Fixture.Home'/><button command='Fixture.Next'/>");
  ToolBandLayout copy = Document();
  copy[1].flags |= kToolBandHidden;
  SetCopy(copy);
  // An element added to the document.
  UseDocument(
      "<button command='Fixture.Home'/><button command='Fixture.Next'/>"
      "<button command='Fixture.About'/>");
  ASSERT_TRUE(Load());
  // Button 2 is Fixture.Next, visible again because its mark went with the replaced copy.
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3));
  EXPECT_EQ(Copy(), FormatLayoutString(Document()));

  // A copy that does not parse counts as missing.
  toolbar_->RemoveAll();
  // One complete record without "(end-bar)", so ParseLayoutString gives none. Its only flag is the
  // hidden one; if the record were used, button 1 would be missing.
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue,
                                  "7;Fixture.Home;2;0;x;0;-2147483648;0;"));
  ASSERT_TRUE(Load());
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3));
  EXPECT_EQ(Copy(), FormatLayoutString(Document()));
}

TEST_F(LayoutBuilderTest, ALayoutThatCannotBeReadIsReportedAndBuildsNothing) {
  ASSERT_TRUE(registry_.dir().WriteFile("other.xml", "<toolband xmlns='urn:other'/>"));
  ASSERT_TRUE(registry_.dir().WriteFile("broken.xml", "<toolband"));
  // A root in a foreign namespace parses but is no toolband, while an unfinished document and an
  // absent file share the message for a failed parse.
  struct Case {
    std::string url;
    std::string text;
  } cases[] = {
      {registry_.dir().Join("other.xml"), "The XML document " + registry_.dir().Join("other.xml") +
                                              " does not contain a toolband tag."},
      {registry_.dir().Join("broken.xml"),
       "Unable to parse XML document " + registry_.dir().Join("broken.xml") + "."},
      {registry_.dir().Join("missing.xml"),
       "Unable to parse XML document " + registry_.dir().Join("missing.xml") + "."},
  };
  for (const Case& c : cases) {
    host_.layout_url = c.url;
    EXPECT_FALSE(Load()) << c.url;
    // The list grows over the loop, so this case's box is the last one.
    std::vector<ShownDialog> shown = dialogs_.Shown();
    ASSERT_FALSE(shown.empty());
    const MessageBoxRequest* box = shown.back().As<MessageBoxRequest>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, c.text);
    EXPECT_EQ(box->caption, "Vododu Toolbar Configuration");
    EXPECT_EQ(box->type, MB_ICONERROR);
    EXPECT_EQ(box->owner, hwnd_);
    EXPECT_EQ(ButtonCount(), 0);
  }
  // No layout at all: no message.
  host_.layout_url = "";
  EXPECT_FALSE(Load());
  EXPECT_EQ(dialogs_.Shown().size(), 3u);
  EXPECT_EQ(Copy(), "");
}

TEST_F(LayoutBuilderTest, ARecordWithoutACommandIsSkippedAMenuWithItsEntries) {
  // Unknown names fail in the host's find, whereas Fixture.Find is known and its label is refused
  // for its place in a menu. Fixture.Zoom and Fixture.Previous show that building goes on after a
  // skipped record.
  UseDocument(
      "<button command='Fixture.Home'/>"
      "<menu command='Unknown.Menu' caption='Gone'><button command='Fixture.About'/></menu>"
      "<button command='Unknown.Button'/>"
      "<menu command='Fixture.Play'>"
      "  <button command='Fixture.Stop'/>"
      "  <menu command='Unknown.Sub'><button command='Fixture.Next'/></menu>"
      "  <label command='Fixture.Find' caption='no label in a menu'/>"
      "  <button command='Fixture.Zoom'/>"
      "</menu>"
      "<button command='Fixture.Previous'/>");
  ASSERT_TRUE(Load());
  std::vector<CToolBandItem*> items = toolbar_->GetAll();
  EXPECT_THAT(Names(items), ElementsAre("Fixture.Home", "Fixture.Play", "Fixture.Previous"));
  EXPECT_THAT(Names(items[1]->GetContainer()->GetAll()),
              ElementsAre("Fixture.Stop", "Fixture.Zoom"));
  // The label a menu refused listens to its command no more.
  Command("Fixture.Find")->SetCaption("changed");
  Command("Fixture.Find")->SetEnabled(false);
}

TEST_F(LayoutBuilderTest, HiddenMarksReachTheItemsBuiltFromTheirRecords) {
  // Record and item positions drift apart here: there are nine records, counting the menu's entry
  // and the two closing records, but only four items are built.
  UseDocument(
      "<button command='Fixture.Home'/><button command='Unknown.Button'/>"
      "<menu command='Unknown.Menu'><button command='Fixture.About'/></menu>"
      "<button command='Fixture.Next'/><separator/><button command='Fixture.Previous'/>");
  ASSERT_TRUE(Load());
  ASSERT_THAT(ButtonIds(), ElementsAre(1, 2, 3, 4));

  // The user hides Fixture.Next (the fourth record, the second item).
  ToolBandLayout copy = *LoadCustomizedLayout(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue);
  // Record 2 is the unknown menu. Passing its entry at 3 and its closing record at 4 gives 5,
  // while the item built from record 5 has index 1.
  const size_t next = NextLayoutSibling(copy, 2);
  ASSERT_EQ(copy[next].command, "Fixture.Next");
  copy[next].flags |= kToolBandHidden;
  SetCopy(copy);
  EXPECT_TRUE(ApplyLayoutVisibility(toolbar_, &host_));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 3, 4));

  // Clearing the mark must put button 2 back between 1 and 3, not at the end.
  copy[next].flags &= ~kToolBandHidden;
  SetCopy(copy);
  EXPECT_TRUE(ApplyLayoutVisibility(toolbar_, &host_));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3, 4));

  // With the key gone there is no copy to apply, so the call returns false and the buttons stay as
  // they were.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CURRENT_USER, kTestProductKey));
  EXPECT_FALSE(ApplyLayoutVisibility(toolbar_, &host_));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 2, 3, 4));
}

}  // namespace
