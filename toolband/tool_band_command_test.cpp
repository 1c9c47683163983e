/*
 * Drives a TestCommand through the setters and user actions of CToolBandCommand and compares the
 * resulting events, in order, with the expected ones. RecordingListener writes what it is told
 * into a list of strings, and TestCommand can write its own calls into the same list, which shows
 * the order between action and notification. Both have a `reaction` hook that lets a test act in
 * the middle of a call. Listeners are local objects declared after the command, so they are
 * destroyed first and have to be removed before the scope ends.
 */
#include "toolband/tool_band_command.h"

#include <functional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/gdi_objects.h"
#include "testing/bitmap_pixels.h"
#include "toolband/test_commands.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using toolband_testing::RecordingListener;
using toolband_testing::TestBitmapModule;
using toolband_testing::TestCommand;

using Events = std::vector<std::string>;

// Index -1 appends, giving a, b, b at 0, 1 and 2. The repeated "b" lets a test tell the first
// match from a later one.
void ThreeEntries(CToolBandCommand& command) {
  for (const char* entry : {"a", "b", "b"}) command.InsertItem(entry, -1);
}

// Each change made to a command, from a given state, against what one
// listener is told.
TEST(ToolBandCommandTest, ChangesNotifyOnlyWhenTheValueChanges) {
  // Supplies the bitmap that the image cases load by id 202.
  TestBitmapModule bitmaps;
  bitmaps.PutPlain(202, 16, 16, RGB(1, 2, 3));
  struct Case {
    const char* name;
    std::function<void(CToolBandCommand&)> before;
    std::function<void(CToolBandCommand&)> change;
    Events told;
  };
  auto nothing = [](CToolBandCommand&) {};
  // The initial colour RGB(240, 240, 226) is written 0xE2F0F0 in the table, because red is the low
  // byte and blue the high one; with id 0 nothing differs and nobody is told. Clearing entries is
  // announced only through the selection: with none selected, -1 stays -1 and the listener hears
  // nothing, even though the entries go.
  const Case cases[] = {
      {"enable", nothing, [](auto& c) { c.SetEnabled(true); }, {"enabled"}},
      {"disable a disabled command", nothing, [](auto& c) { c.SetEnabled(false); }, {}},
      {"caption", nothing, [](auto& c) { c.SetCaption("Go"); }, {"caption"}},
      {"same caption",
       [](auto& c) { c.SetCaption("Go"); },
       [](auto& c) { c.SetCaption("Go"); },
       {}},
      {"caption differing in case",
       [](auto& c) { c.SetCaption("Go"); },
       [](auto& c) { c.SetCaption("go"); },
       {"caption"}},
      {"null caption on an empty one", nothing, [](auto& c) { c.SetCaption(nullptr); }, {}},
      {"caption emptied",
       [](auto& c) { c.SetCaption("Go"); },
       [](auto& c) { c.SetCaption(""); },
       {"caption"}},
      {"caption set silently", nothing, [](auto& c) { c.SetCaptionSilently("typed"); }, {}},
      {"tooltip", nothing, [](auto& c) { c.SetTooltip("Tip"); }, {"tooltip"}},
      {"same tooltip",
       [](auto& c) { c.SetTooltip("Tip"); },
       [](auto& c) { c.SetTooltip("Tip"); },
       {}},
      {"check", nothing, [](auto& c) { c.SetChecked(TRUE); }, {"checked"}},
      {"check a checked command",
       [](auto& c) { c.SetChecked(TRUE); },
       [](auto& c) { c.SetChecked(TRUE); },
       {}},
      {"entry inserted", nothing, [](auto& c) { c.InsertItem("x", -1); }, {}},
      {"entry selected", ThreeEntries, [](auto& c) { c.SelectItem(1); }, {"items"}},
      {"selected entry selected again",
       [](auto& c) { ThreeEntries(c), c.SelectItem(1); },
       [](auto& c) { c.SelectItem(1); },
       {}},
      {"index past the entries selected",
       ThreeEntries,
       [](auto& c) { c.SelectItem(5); },
       {"items"}},
      {"entries cleared with none selected", ThreeEntries, [](auto& c) { c.ClearItems(); }, {}},
      {"entries cleared with one selected",
       [](auto& c) { ThreeEntries(c), c.SelectItem(0); },
       [](auto& c) { c.ClearItems(); },
       {"items"}},
      {"image", nothing, [](auto& c) { c.SetImage(202, RGB(1, 2, 3)); }, {"image"}},
      {"same image and colour",
       [](auto& c) { c.SetImage(202, RGB(1, 2, 3)); },
       [](auto& c) { c.SetImage(202, RGB(1, 2, 3)); },
       {}},
      {"same image, other colour",
       [](auto& c) { c.SetImage(202, RGB(1, 2, 3)); },
       [](auto& c) { c.SetImage(202, RGB(9, 9, 9)); },
       {"image"}},
      {"the initial image and colour", nothing, [](auto& c) { c.SetImage(0, 0xE2F0F0); }, {}},
      {"text entered", ThreeEntries, [](auto& c) { c.EnterText("a"); }, {"items", "caption"}},
      {"text equal to the caption entered",
       [](auto& c) { c.SetCaption("z"); },
       [](auto& c) { c.EnterText("z"); },
       {"items", "caption"}},
      {"invoked", nothing, [](auto& c) { c.Invoke(); }, {"checked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCommand command;
    // Runs before the listener is added, so the notifications of the preparation are not recorded.
    c.before(command);
    Events told;
    RecordingListener listener(&told);
    command.AddListener(&listener);
    c.change(command);
    EXPECT_EQ(c.told, told);
    // The listener is destroyed before the command, which would otherwise keep a dangling pointer.
    command.RemoveListener(&listener);
  }
}

TEST(ToolBandCommandTest, SelectingAnIndexPastTheEntriesKeepsItAndTheCaption) {
  TestCommand command;
  ThreeEntries(command);
  command.SetCaption("kept");
  // Index 5 lies outside the three entries: it is kept as the selection, but there is no entry to
  // take a caption from. Index 2 below has one, so the caption becomes "b".
  command.SelectItem(5);
  EXPECT_EQ(5, command.GetItems().selected);
  EXPECT_STREQ("kept", command.GetCaption());
  command.SelectItem(2);
  EXPECT_STREQ("b", command.GetCaption());
}

TEST(ToolBandCommandTest, ClearingTheEntriesKeepsTheCaption) {
  TestCommand command;
  ThreeEntries(command);
  command.SelectItem(0);
  // Goes through SelectItem(-1), which has no entry to copy, so the caption "a" from the earlier
  // selection survives.
  command.ClearItems();
  EXPECT_STREQ("a", command.GetCaption());
  EXPECT_THAT(command.GetItems().entries, IsEmpty());
  EXPECT_EQ(-1, command.GetItems().selected);
}

// Entered text is handled in a fixed order: the command reacts first, then one listener gets both
// notifications before the next gets its first. A listener that reads the command back therefore
// sees what OnTextChanged has done.
TEST(ToolBandCommandTest, EnteredTextSelectsTheFirstEqualEntryAndTellsEachListenerInTurn) {
  Events log;
  TestCommand command("Test.Command", &log);
  ThreeEntries(command);
  RecordingListener first(&log, "first ");
  RecordingListener second(&log, "second ");
  command.AddListener(&first);
  command.AddListener(&second);

  // Entries 1 and 2 both equal "b"; the search stops at 1.
  command.EnterText("b");
  EXPECT_EQ(1, command.GetItems().selected);
  EXPECT_STREQ("b", command.GetCaption());
  EXPECT_THAT(
      log, ElementsAre("text b", "first items", "first caption", "second items", "second caption"));

  log.clear();
  // No entry equals "z", so the selection stays at 1 while the caption changes. The selected entry
  // and the caption may thus differ.
  command.EnterText("z");
  EXPECT_EQ(1, command.GetItems().selected);
  EXPECT_STREQ("z", command.GetCaption());
  EXPECT_THAT(
      log, ElementsAre("text z", "first items", "first caption", "second items", "second caption"));
  command.RemoveListener(&first);
  command.RemoveListener(&second);
}

TEST(ToolBandCommandTest, EnteredTextMayBeTheCommandsOwnCaption) {
  Events log;
  TestCommand command("Test.Command", &log);
  command.SetCaption("own");
  // The argument points into the caption that EnterText is about to replace. The text has to
  // survive that assignment, since OnTextChanged receives it afterwards.
  command.EnterText(command.GetCaption());
  EXPECT_THAT(log, ElementsAre("text own"));
  EXPECT_STREQ("own", command.GetCaption());
}

TEST(ToolBandCommandTest, InvokeFlipsCheckedBeforeTheActionAndTellsAfterIt) {
  Events log;
  TestCommand command("Test.Command", &log);
  RecordingListener listener(&log);
  command.AddListener(&listener);
  // Runs within the action, after "execute" is logged, and records the state the action sees.
  command.reaction = [&] { log.push_back(command.IsChecked() ? "seen checked" : "seen clear"); };

  command.Invoke();
  EXPECT_THAT(log, ElementsAre("execute", "seen checked", "checked"));
  EXPECT_EQ(TRUE, command.IsChecked());
  log.clear();
  // The second call flips 1 back to 0, so the action now sees a clear state.
  command.Invoke();
  EXPECT_THAT(log, ElementsAre("execute", "seen clear", "checked"));
  EXPECT_EQ(FALSE, command.IsChecked());
  command.RemoveListener(&listener);
}

TEST(ToolBandCommandTest, TheActionMaySetTheCheckedStateItself) {
  Events log;
  TestCommand command("Test.Command", &log);
  RecordingListener listener(&log);
  command.AddListener(&listener);
  command.reaction = [&] {
    // The check on the last log line limits the change to the moment of Execute.
    if (log.back() == "execute") command.SetChecked(FALSE);
  };
  command.Invoke();
  EXPECT_EQ(FALSE, command.IsChecked());
  // The first "checked" comes from SetChecked, a real change from 1 to 0 within the action. The
  // second comes from Invoke, which tells the listeners whether or not the value ended up
  // different.
  EXPECT_THAT(log, ElementsAre("execute", "checked", "checked"));
  command.RemoveListener(&listener);
}

TEST(ToolBandCommandTest, InvokeTakesOnlyTheValueOneForChecked) {
  TestCommand command;
  // SetChecked keeps the 2 as it is. The flip turns only 1 into 0, so 2 becomes 1 and the command
  // stays checked.
  command.SetChecked(2);
  command.Invoke();
  EXPECT_EQ(TRUE, command.IsChecked());
}

TEST(ToolBandCommandTest, AListenerAddedTwiceIsToldTwiceAndRemovedAtOnce) {
  Events told;
  TestCommand command;
  RecordingListener listener(&told);
  command.AddListener(&listener);
  command.AddListener(&listener);
  command.SetEnabled(true);
  EXPECT_THAT(told, ElementsAre("enabled", "enabled"));
  told.clear();
  // One call removes both entries of the listener, so the next change reaches nobody.
  command.RemoveListener(&listener);
  command.SetEnabled(false);
  EXPECT_THAT(told, IsEmpty());
}

TEST(ToolBandCommandTest, AListenerRemovedWhileOthersAreToldHearsNothingMore) {
  Events told;
  TestCommand command;
  RecordingListener first(&told, "first ");
  RecordingListener second(&told, "second ");
  // The first listener removes the second while the broadcast is under way. The command has to
  // look up each listener again before telling it, as its list changes under the loop.
  first.reaction = [&] { command.RemoveListener(&second); };
  command.AddListener(&first);
  command.AddListener(&second);
  command.SetCaption("x");
  EXPECT_THAT(told, ElementsAre("first caption"));

  // Removed between the two notifications of entered text.
  told.clear();
  // The second listener now removes itself on hearing "items". It must be skipped for the caption
  // that follows, so the check is needed before each notification and not just once per listener.
  second.reaction = [&] { command.RemoveListener(&second); };
  first.reaction = nullptr;
  command.AddListener(&second);
  command.EnterText("y");
  EXPECT_THAT(told, ElementsAre("first items", "first caption", "second items"));
  command.RemoveListener(&first);
}

// Follows bitmaps through two replacements, a failed load and the command's deletion. Listeners
// may still be using the old bitmap when they are told of a new one, so it has to outlive the
// notification.
TEST(ToolBandCommandTest, ImageIsLoadedAndTheOldOneDeletedOnlyAfterTheListeners) {
  TestBitmapModule bitmaps;
  bitmaps.PutPlain(202, 2, 1, RGB(10, 20, 30));
  bitmaps.PutPlain(203, 2, 1, RGB(40, 50, 60));
  // Counted after the module's bitmaps are made, so that only handles left behind by the command
  // would make a difference at the end.
  DrawingHandleCounts before = LiveDrawingHandles();
  {
    Events told;
    TestCommand command;
    RecordingListener listener(&told);
    command.AddListener(&listener);
    command.SetImage(202, RGB(1, 1, 1));
    HBITMAP first = command.GetBitmap();
    EXPECT_THAT(testing_support::ReadPixels(first), ElementsAre(RGB(10, 20, 30), RGB(10, 20, 30)));
    EXPECT_EQ(202, command.GetImageId());
    EXPECT_EQ(RGB(1, 1, 1), command.GetTransparentColor());

    // Called during the next SetImage: the command already returns the new bitmap while the old
    // handle still answers GetObjectA.
    listener.reaction = [&] {
      BITMAP old;
      EXPECT_NE(0, GetObjectA(first, sizeof(old), &old)) << "the old bitmap is still there";
      EXPECT_NE(first, command.GetBitmap());
    };
    command.SetImage(203, RGB(1, 1, 1));
    // The hook expects `first` to be alive, which no longer holds for the later SetImage calls.
    listener.reaction = nullptr;
    BITMAP gone;
    // GetObjectA returns 0 for a handle that has been deleted.
    EXPECT_EQ(0, GetObjectA(first, sizeof(gone), &gone));
    EXPECT_THAT(testing_support::ReadPixels(command.GetBitmap()),
                ElementsAre(RGB(40, 50, 60), RGB(40, 50, 60)));

    // A bitmap the module lacks leaves none.
    command.SetImage(999, RGB(1, 1, 1));
    // The old bitmap is dropped and the id is kept even though the load failed, so GetImageId
    // alone does not tell whether a bitmap exists.
    EXPECT_EQ(nullptr, command.GetBitmap());
    EXPECT_EQ(999, command.GetImageId());
    // Leaves the command with a loaded bitmap, which gives its destructor something to delete
    // before the handles are counted again.
    command.SetImage(203, RGB(1, 1, 1));
    command.RemoveListener(&listener);
  }
  EXPECT_EQ(before, LiveDrawingHandles()) << "the command deleted its bitmap";
}

TEST(ToolBandCommandTest, EmptyTextsAreNullCaptionsButEmptyTooltips) {
  TestCommand command;
  // Only the caption turns empty into null; callers must check it before reading, while the other
  // texts can be read as they are.
  EXPECT_EQ(nullptr, command.GetCaption());
  EXPECT_STREQ("", command.GetTooltip());
  EXPECT_STREQ("", command.GetExtraText());
  EXPECT_STREQ("Test.Command", command.GetName());
  // A null name is taken as an empty one.
  command.SetName(nullptr);
  EXPECT_STREQ("", command.GetName());
}

TEST(ToolBandCommandTest, EntriesGoWhereTheirIndexSays) {
  struct Case {
    int index;
    std::vector<std::string> entries;
  };
  // With three entries, index 3 is already the end and appends just as 99 does. Of the negative
  // indexes only -1 appends; -5 inserts at the front.
  const Case cases[] = {
      {-1, {"a", "b", "c", "new"}}, {0, {"new", "a", "b", "c"}},  {1, {"a", "new", "b", "c"}},
      {3, {"a", "b", "c", "new"}},  {99, {"a", "b", "c", "new"}}, {-5, {"new", "a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TestCommand command;
    for (const char* entry : {"a", "b", "c"}) command.InsertItem(entry, -1);
    command.InsertItem("new", c.index);
    EXPECT_EQ(c.entries, command.GetItems().entries);
  }
}

TEST(ToolBandCommandTest, AttachKeepsTheHostsObjectsAndDropDownAsksTheCommand) {
  Events log;
  TestCommand command("Test.Command", &log);
  // Not a real window: the command only stores the handle and returns it.
  HWND frame = reinterpret_cast<HWND>(0x1234);
  command.Attach(nullptr, nullptr, frame);
  EXPECT_EQ(frame, command.GetFrameWindow());
  command.DropDown();
  // Attach and DropDown each reach the derived command through its own hook, OnAttach and
  // OnDropDown.
  EXPECT_THAT(log, ElementsAre("attach", "drop down"));
}

}  // namespace
