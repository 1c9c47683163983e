// The host's commands, each acting as a user would, against the fixture band
// and pages of a scripted server on 127.0.0.1.
#include <string>

#include "host/host.h"
#include "host/host_test_support.h"

namespace {

using host_test::Holds;
using host_test::HostTest;
using testing_support::HttpResponse;

// The page holds traps for the tests below. The script's text must never count as words of the
// page, the heading and the first paragraph split their words over nested elements, and the link
// and picture addresses are relative.
constexpr char kArticle[] =
    "<html><head><title>Article</title><script>var hidden = 'words';</script></head><body>"
    "<h1 id=\"top\">Sea <b>birds</b></h1>"
    "<p id=\"one\">Gulls fly <a href=\"gull.html\">far</a>.</p>"
    "<p id=\"two\">Terns dive.</p>"
    "<img src=\"pictures/tern.jpg\" id=\"pic\">"
    "</body></html>";

// Each test starts with the article loaded and nine toolbar items on show. Items 1 to 7 belong to
// the first band, 8 and 9 to the second. Output gives back what a command printed. Run gives back
// its outcome, and Printed then holds the text.
class CommandsTest : public HostTest {
 protected:
  // The article has to be served before it is opened. The fatal assertions keep a test body from
  // running against a window that did not start or a page that did not load.
  void SetUp() override {
    server_.Serve("article.html", HttpResponse::Ok(kArticle));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Holds(Output("open " + server_.Url("article.html")),
                      "Loaded " + server_.Url("article.html") + " Article"));
  }

  // The result carries the frame of the command, as in Status: "Ready" and a line end, so tests
  // look for a part of it or compare the whole. Being a command itself, it would dismiss a dialog
  // that is still waiting.
  std::string Status() { return Output("status"); }
};

TEST_F(CommandsTest, TheToolbarIsReadThroughItsControls) {
  std::string printed = Output("toolbar");
  EXPECT_TRUE(Holds(printed, "Band 1 {8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C01} from "));
  // The left number is the item's position in the whole toolbar, the one after # its command id.
  // The combo's selection counts from 1, so "selected 1" is Red.
  EXPECT_TRUE(Holds(printed,
                    "  1  button #1 Hello\n"
                    "  2  toggle #2 (tooltip Zoom)\n"
                    "  3  menu #3 Actions\n"
                    "  4  combo #4 [Red, Green, Blue] selected 1\n"
                    "  5  edit #5 text \"\"\n"
                    "  6  read-only #6 text Ready\n"
                    "  7  button #7 Later disabled\n"));
  // Positions run on from band to band while command ids start again. Item 8 has the id 1, just as
  // item 1 does.
  EXPECT_TRUE(Holds(printed, "  8  button #1 Beta\n  9  read-only #2 text \"B ready\"\n"));
  EXPECT_EQ(Status(), "Status: \"Ready\"\n");
}

TEST_F(CommandsTest, ButtonsAreClickedByNumberIdCaptionOrTooltip) {
  // The same toggle is clicked three times, by position, by tooltip in another case and by command
  // id, so zoom goes on, off and on again. Item 9 also has the id 2, yet "#2" reaches the toggle
  // of the first band.
  Run("click 2");
  EXPECT_TRUE(Holds(Status(), "zoom on"));
  Run("click zoom");
  EXPECT_TRUE(Holds(Status(), "zoom off"));
  Run("click #2");
  EXPECT_TRUE(Holds(Output("toolbar"), "2  toggle #2 (tooltip Zoom) checked"));
  // A caption that changes is found by its new text.
  Run("click Beta");
  // The first click turned the caption into "Beta 1", and this one turns it into "Beta 2". The
  // quotes keep the caption and its space together.
  Run("click \"Beta 1\"");
  EXPECT_TRUE(Holds(Output("toolbar"), "8  button #1 \"Beta 2\""));

  struct Case {
    const char* command;
    // The expected text is only the start or a part of the message, since Holds looks for it
    // within the output.
    const char* error;
  } refused[] = {
      {"click Later", "Error: item 7 Later is disabled"},
      {"click 4", "Error: item 4 is no button (use choose or type)"},
      {"click 10", "Error: there is no item 10 (the toolbar has 9)"},
      {"click #99", "Error: no toolbar item has the command id 99"},
      {"click Nothing", "Error: no toolbar item is named Nothing"},
      {"click", "Error: click ITEM"},
  };
  for (const Case& c : refused) {
    std::string printed = Output(c.command);
    EXPECT_TRUE(Holds(printed, c.error)) << c.command;
  }
  // Zoom was left on by the third click above, so none of the refused commands has toggled it.
  EXPECT_TRUE(Holds(Status(), "zoom on"));
}

TEST_F(CommandsTest, MenusAreListedAndTheirEntriesChosenBySubmenuPaths) {
  // Without an entry the command only lists the menu. Entries of a submenu stand two spaces deeper
  // than the entry that opens it.
  std::string printed = Output("menu Actions");
  EXPECT_TRUE(Holds(printed, "  \"Greet\"\n"));
  EXPECT_TRUE(Holds(printed, "  \"More\" >\n    \"Deeper\"\n"));
  EXPECT_TRUE(Holds(printed, "  \"Disabled entry\" grayed\n"));
  EXPECT_TRUE(Holds(Status(), "Ready"));  // listing chose nothing

  // The 3 is the toolbar position of Actions, and the entry is found whatever its case.
  Run("menu 3 greet");
  EXPECT_TRUE(Holds(Status(), "greeted"));
  // The > separates the levels, so the path goes through More to the entry Deeper within it.
  Run("menu Actions \"More > Deeper\"");
  EXPECT_TRUE(Holds(Status(), "deeper"));

  // Four refusals follow: a grayed entry, an entry that only opens a submenu, an unknown entry and
  // an item without a menu. The status must still read "deeper" after them.
  EXPECT_TRUE(Holds(Output("menu Actions \"Disabled entry\""), "\"Disabled entry\" is grayed"));
  EXPECT_TRUE(Holds(Output("menu Actions More"), "\"More\" opens a submenu"));
  EXPECT_TRUE(Holds(Output("menu Actions Fly"), "the menu has no entry \"Fly\"; it holds:"));
  EXPECT_TRUE(Holds(Output("menu Hello Greet"), "item 1 Hello is no drop-down menu"));
  EXPECT_TRUE(Holds(Status(), "deeper"));
}

TEST_F(CommandsTest, ComboBoxesTakeAnEntryByTextNumberOrPrefix) {
  // The combo box has no caption, so the word for its kind finds it. The edit field and the status
  // box are named the same way in the typing test.
  Run("choose combo Green");
  EXPECT_TRUE(Holds(Status(), "color Green"));
  // The # has two meanings here. In the place of the entry it counts entries from 1, so #3 is
  // Blue, while in the place of the item, as in "#4" below, it is a command id.
  Run("choose 4 #3");
  EXPECT_TRUE(Holds(Status(), "color Blue"));
  Run("choose #4 re");  // "Red" alone begins so
  EXPECT_TRUE(Holds(Status(), "color Red"));
  EXPECT_TRUE(Holds(Output("toolbar"), "combo #4 [Red, Green, Blue] selected 1"));
  EXPECT_TRUE(Holds(Output("choose combo Purple"), "has no single entry Purple; its entries:"));
  EXPECT_TRUE(Holds(Output("choose Hello Red"), "item 1 Hello is no combo box"));
}

TEST_F(CommandsTest, TypingFillsAnEditFieldAndKeysGoThroughTheBandThatHasTheFocus) {
  // The text is the rest of the line, so its space needs no quotes.
  EXPECT_TRUE(Holds(Output("type edit Sea birds"), "Typed \"Sea birds\" into item 5"));
  EXPECT_TRUE(Holds(Output("toolbar"), "5  edit #5 text \"Sea birds\""));
  // The field has the focus: the band is offered Enter first and reads it.
  Run("key Enter");
  EXPECT_TRUE(Holds(Status(), "entered Sea birds"));
  EXPECT_TRUE(Holds(Output("events"), "took the focus"));
  EXPECT_TRUE(Holds(Output("type status x"), "item 6 takes no typing"));
  EXPECT_TRUE(Holds(Output("type combo x"), "item 4 takes no typing"));
}

TEST_F(CommandsTest, KeysOnThePageReachTheThreadsKeyboardHooksWithTheirModifiers) {
  // Keys go where the focus is. With the page focused they come to the keyboard hooks and not to a
  // band's edit field, as Enter does in the test above.
  Run("focus document");
  struct Case {
    const char* keys;
    // The number is the virtual-key code of the last key named, such as 39 for Right. The
    // modifiers follow it, and their names are read whatever their case, "Left Ctrl" counting as
    // ctrl.
    const char* seen;
  } cases[] = {
      {"Right", "key 39"},
      {"Ctrl+Shift+F", "key 70 ctrl shift"},
      {"Alt+Left", "key 37 alt"},
      {"shift+delete", "key 46 shift"},
      {"Left Ctrl+Enter", "key 13 ctrl"},
  };
  for (const Case& c : cases) {
    Run(std::string("key ") + c.keys);
    EXPECT_TRUE(Holds(Status(), c.seen)) << c.keys;
  }
  // The modifiers came up again.
  Run("key Right");
  // The whole line is compared because a search for "key 39" would also succeed with a modifier
  // still held, as in "key 39 ctrl".
  EXPECT_EQ(Status(), "Status: \"key 39\"\n");
  EXPECT_TRUE(Holds(Output("key Hyper+A"), "Error: \"Hyper\" in \"Hyper+A\" is not Ctrl"));
}

TEST_F(CommandsTest, ThreadedDialogsAreAnsweredBeforeOrWhileTheyShow) {
  // Answered while it shows: the command waits for the answer.
  EXPECT_EQ(Run("click Hello"), CommandOutcome::kDialogWaiting);
  // The click has not finished yet. What is printed so far is the dialog with the answers it
  // takes.
  EXPECT_TRUE(Holds(Printed(), "== Message box Fixture\nSay hello?\n(answer yes, no)\n"));
  EXPECT_EQ(host_->Prompt(), "answer> ");
  // An answer the box does not offer is refused and leaves the box waiting, so a proper answer can
  // still follow.
  EXPECT_TRUE(Holds(Output("answer maybe"), "Error: the message box answers yes, no"));
  EXPECT_TRUE(host_->DialogWaiting());
  std::string printed = Output("answer yes");
  // The answer lets the held click run to its end, so the click's own line is printed by the
  // answer command.
  EXPECT_TRUE(Holds(printed, "Answered yes\nClicked item 1 Hello"));
  EXPECT_TRUE(Holds(Status(), "hello yes"));

  // Answered before it shows.
  EXPECT_TRUE(Holds(Output("answer no"), "The next dialog gets the answer no"));
  // The stored answer is used as soon as the box shows, so the click finishes at once and nothing
  // waits.
  EXPECT_EQ(Run("click Hello"), CommandOutcome::kDone);
  EXPECT_TRUE(Holds(Printed(), "(answered no)"));
  EXPECT_TRUE(Holds(Status(), "hello no"));

  // File dialogs and the folder chooser.
  Run("answer file " + dir_.Join("notes.txt"));
  Run("menu Actions \"Open File...\"");
  EXPECT_TRUE(Holds(Status(), "file " + dir_.Join("notes.txt")));
  // A bare file name reaches the band as a full path in /tmp.
  Run("answer file pictures.txt");
  Run("menu Actions \"Open File...\"");
  EXPECT_TRUE(Holds(Status(), "file /tmp/pictures.txt"));
  // No answer is stored at this point, so the chooser stays open. It survives the refused folder,
  // and the next answer goes to it.
  Run("menu Actions \"Pick Folder...\"");
  EXPECT_TRUE(Holds(Output("answer folder " + dir_.Join("no-such")),
                    "Error: there is no folder " + dir_.Join("no-such")));
  Run("answer folder " + dir_.Path());
  EXPECT_TRUE(Holds(Status(), "folder " + dir_.Path()));
  Run("answer cancel");
  Run("menu Actions \"Pick Folder...\"");
  EXPECT_TRUE(Holds(Status(), "folder cancelled"));
}

TEST_F(CommandsTest, ThreadedADialogWithControlsIsWorkedStepByStep) {
  // The bracketed numbers are control ids, which the answers refer to. The rows of the list box
  // count from 1.
  Run("menu Actions Customize...");
  EXPECT_TRUE(Holds(Printed(),
                    "== Dialog Customize\n"
                    "  [5001] ListBox \"\"\n"
                    "      1 [x] Hello\n"
                    "      2 [x] Zoom\n"
                    "      3 [x] Actions\n"
                    "  [1] Button OK\n"
                    "  [2] Button Cancel\n"
                    "(answer ok, cancel, click ID, check ID N or type ID TEXT)\n"));
  EXPECT_TRUE(Holds(Output("answer check 5001"), "Error: a dialog takes: ok, cancel"));
  // Each step shows the dialog again, as it stands after the step.
  EXPECT_TRUE(Holds(Output("answer check 5001 2"), "      2 [ ] Zoom\n"));
  // A step that cannot be done is reported in brackets and does not close the dialog.
  EXPECT_TRUE(Holds(Output("answer check 5001 9"), "(control 5001 has no check box 9)"));
  EXPECT_TRUE(Holds(Output("answer click 77"), "(the dialog has no control 77)"));
  EXPECT_TRUE(host_->DialogWaiting());
  Run("answer ok");
  EXPECT_FALSE(host_->DialogWaiting());
  EXPECT_TRUE(Holds(Status(), "shown Hello, Actions"));
  // Answered before it shows, one step after the other; then cancelled.
  Run("answer check 5001 1");
  // Both steps are kept for the same dialog and used in the order given. Cancelling then drops the
  // change made by the first.
  Run("answer cancel");
  Run("menu Actions Customize...");
  EXPECT_TRUE(Holds(Status(), "customize cancelled"));
}

TEST_F(CommandsTest, ThreadedWithoutAPersonADialogTheNextCommandDoesNotAnswerIsDismissed) {
  EXPECT_EQ(Run("click Hello"), CommandOutcome::kDialogWaiting);
  // The next command is no answer, so the box is dismissed before the command runs. The band takes
  // the dismissal as a no.
  std::string printed = Output("status");
  EXPECT_TRUE(Holds(printed, "(dismissed)"));
  // The click ended first, then the status was read.
  EXPECT_LT(printed.find("Clicked item 1 Hello"), printed.find("Status: \"hello no\""));
  EXPECT_FALSE(host_->DialogWaiting());
}

TEST_F(CommandsTest, PartsOfThePageAreSelectedBetweenIdsOrByTheirWords) {
  // The ids are given against the order of the page, yet the selection runs from the first
  // paragraph to the end of the second.
  EXPECT_TRUE(Holds(Output("select two one"), "Selected \"Gulls fly far. Terns dive.\""));
  // Case and runs of spaces do not matter, and the match runs on from the heading into the
  // paragraph. What is reported is the page's own text.
  EXPECT_TRUE(Holds(Output("select text \"SEA   birds gulls\""), "Selected \"Sea birds Gulls\""));
  EXPECT_TRUE(Holds(Output("select text fly far"), "Selected \"fly far\""));
  // This word stands only in the script, which is not part of what the page reads.
  EXPECT_TRUE(Holds(Output("select text words"), "Error: the page does not read \"words\""));
  EXPECT_TRUE(
      Holds(Output("select one three"), "Error: the page has no element with the id \"three\""));
  EXPECT_TRUE(Holds(Output("select none"), "Nothing is selected"));
}

TEST_F(CommandsTest, ThePageItsAddressAndItsEventsArePrinted) {
  std::string printed = Output("page");
  // The doctype is added in printing, as the served article has none.
  EXPECT_TRUE(Holds(printed, "<!DOCTYPE html>\n<html><head><title>Article</title>"));
  EXPECT_TRUE(Holds(printed, "<p id=\"two\">Terns dive.</p>"));
  EXPECT_EQ(Output("url"), "URL: " + server_.Url("article.html") + " Article\n");
  printed = Output("events");
  // This is the order of one load, from the request to the finished document.
  EXPECT_TRUE(Holds(printed, "BeforeNavigate2 top " + server_.Url("article.html") +
                                 "\n"
                                 "NavigateComplete2 top " +
                                 server_.Url("article.html") +
                                 "\n"
                                 "DownloadComplete\n"
                                 "DocumentComplete top " +
                                 server_.Url("article.html") + "\n"));
  // Reading the events uses them up, so a second reading finds only what has happened since.
  EXPECT_EQ(Output("events"), "No new events\n");

  // A band that cancels a navigation keeps the page.
  EXPECT_TRUE(
      Holds(Output("open " + server_.Url("cancel-me.html")),
            "Error: the navigation to " + server_.Url("cancel-me.html") + " was cancelled"));
  EXPECT_TRUE(Holds(Output("events"),
                    "BeforeNavigate2 top " + server_.Url("cancel-me.html") + " cancelled"));
  EXPECT_TRUE(Holds(Output("url"), server_.Url("article.html")));
}

TEST_F(CommandsTest, TheSavedPageOpensInABrowserWithItsAddressesResolved) {
  EXPECT_TRUE(Holds(Output("save " + dir_.Join("saved.html")),
                    "Saved the page to " + dir_.Join("saved.html")));
  std::string file = dir_.ReadFile("saved.html");
  // The base element stands ahead of everything that has an address. It lets the saved file find
  // the relative picture address, which stays as written, on the server.
  EXPECT_TRUE(Holds(file, "<head><meta charset=\"utf-8\"><base href=\"" +
                              server_.Url("article.html") + "\"><title>Article</title>"));
  EXPECT_TRUE(Holds(file, "<img src=\"pictures/tern.jpg\" id=\"pic\">"));
  // Missing folders are not created for the file.
  EXPECT_TRUE(Holds(Output("save " + dir_.Join("no/such/folder/x.html")), "Error: cannot write"));
}

TEST_F(CommandsTest, WaitsEndWhenTheirConditionHoldsOrTheirTimeIsUp) {
  Run("click Beta");
  // The click has set this caption, so the wait ends early. The 5000 is an upper limit in
  // milliseconds, and a wait that succeeds prints nothing.
  EXPECT_EQ(Output("wait 5000 until caption 8 \"Beta 1\""), "");
  EXPECT_EQ(Output("wait until status Ready"), "");
  // The status box reads "Ready", so this condition cannot come true and the limit of 50 ms runs
  // out.
  EXPECT_TRUE(
      Holds(Output("wait 50 until status-empty"), "Error: still not status-empty after 50 ms"));
  EXPECT_EQ(Output("wait 30"), "");
  Run("open " + server_.Url("article.html") + "#again");
  EXPECT_EQ(Output("wait until loaded"), "");
  // The refusals differ: an unknown condition, a condition without the text it needs, and a word
  // that is neither a time nor "until".
  EXPECT_TRUE(Holds(Output("wait until tomorrow"), "Error: wait until what? (not \"tomorrow\""));
  EXPECT_TRUE(Holds(Output("wait until status"), "Error: \"status\" needs the text"));
  EXPECT_TRUE(Holds(Output("wait soon"), "Error: wait MS, or wait [MS] until CONDITION"));
}

TEST_F(CommandsTest, ConditionsOfTheirOwnCanBeAdded) {
  // The registered function handles the words of the command and hands back a test through its
  // pointer. That test is what looks at the window, so it captures nothing from the call that made
  // it.
  host_->wait_conditions().Register(
      "greeted", "greeted", [](const std::vector<std::string>&, WaitTest* test, std::string*) {
        *test = [](WindowState& window) {
          // The list is kept in a local because the status pointer is looked up in it and read
          // afterwards. The pointer is null when there is no status box.
          std::vector<ToolbarItem> items = window.Items();
          const ToolbarItem* status = FindStatusBox(items);
          return status != nullptr && status->text == "greeted";
        };
        return true;
      });
  Run("menu Actions Greet");
  EXPECT_EQ(Output("wait 5000 until greeted"), "");
  EXPECT_TRUE(Holds(Output("help"), "greeted"));
}

TEST_F(CommandsTest, TheRegistryIsDumpedWholeOrFromAKey) {
  std::string printed = Output("registry");
  EXPECT_TRUE(Holds(printed, "HKEY_CURRENT_USER\n"));
  EXPECT_TRUE(Holds(printed,
                    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer\\Toolbar\n"
                    "  {8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C01} = REG_SZ \"Fixture Band A\""));
  // The root key may be given by its short name in lower case and the path with forward slashes.
  // The output uses the full name and backslashes.
  printed = Output("registry hkcr/CLSID/{8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C02}");
  EXPECT_TRUE(Holds(printed,
                    "HKEY_CLASSES_ROOT\\CLSID\\{8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C02}\n"
                    "  (default) = REG_SZ \"Fixture Band B\"\n"));
  EXPECT_TRUE(Holds(printed, "  ThreadingModel = REG_SZ \"Apartment\""));
  // A missing key is stated as a result, whereas a path without a known root key is an error.
  EXPECT_TRUE(Holds(Output("registry HKCU\\Nothing"), "HKEY_CURRENT_USER\\Nothing (no such key)"));
  EXPECT_TRUE(Holds(Output("registry HKXX"), "Error: \"HKXX\" starts with no root key"));
}

TEST_F(CommandsTest, UnregisteringRemovesTheEntriesAndLaterWindowsShowNoBand) {
  std::string printed = Output(std::string("unregister ") + FIXTURE_BAND);
  EXPECT_TRUE(Holds(printed, "DllUnregisterServer of "));
  EXPECT_TRUE(Holds(printed, " answers S_OK"));
  // The key itself remains and is still listed. Only the values that named the fixture's bands are
  // gone.
  EXPECT_TRUE(
      Holds(Output("registry HKLM\\Software\\Microsoft\\Internet Explorer\\Toolbar"), "Toolbar\n"));
  EXPECT_FALSE(
      Holds(Output("registry HKLM\\Software\\Microsoft\\Internet Explorer\\Toolbar"), "Fixture"));
  // The entries are read when a window is made, so a new one is needed to see the effect. The
  // toolbar command below then speaks of this new window.
  printed = Output("window new");
  EXPECT_TRUE(Holds(printed, "Window 2\n"));
  EXPECT_FALSE(Holds(printed, "loaded from"));
  EXPECT_TRUE(Holds(Output("toolbar"), "No band is shown"));
  EXPECT_TRUE(Holds(Output("register " + dir_.Join("none.so")), "Error: no library file"));
}

TEST_F(CommandsTest, UnknownCommandsAndBadWordsAreRefusedWithTheReason) {
  EXPECT_TRUE(Holds(Output("fly"), "Error: no command \"fly\" (\"help\" lists them)"));
  EXPECT_TRUE(Holds(Output("click \"Hello"), "Error: no closing \" in: click \"Hello"));
  // A line that starts with # is a comment and prints nothing.
  EXPECT_EQ(Output("# just a note"), "");
  EXPECT_TRUE(Holds(Output("window 7"), "Error: there is no window 7"));
  EXPECT_TRUE(Holds(Output("close 7"), "Error: there is no window 7"));
  EXPECT_EQ(Run("quit"), CommandOutcome::kQuit);
  // Quitting is final: a command given afterwards is not carried out and answers with the same
  // outcome.
  EXPECT_EQ(Run("status"), CommandOutcome::kQuit);
}

}  // namespace

namespace {

TEST_F(CommandsTest, APagesFieldsAreFilledAndItsLinksFollowed) {
  // The checkbox has only a name and the other fields have ids, so the commands must find fields
  // by either. The link's id differs from its text.
  server_.Serve("form.html",
                HttpResponse::Ok("<title>Form</title><input id=\"name\" value=\"old\">"
                                 "<input type=\"checkbox\" name=\"keep\">"
                                 "<select id=\"kind\"><option>Gull</option><option selected>Tern"
                                 "</option></select><a id=\"on\" href=\"article.html\">Onward</a>"));
  Run("open " + server_.Url("form.html"));
  EXPECT_EQ(Run("fill name \"New name\""), CommandOutcome::kDone);
  EXPECT_EQ(Run("check keep on"), CommandOutcome::kDone);
  EXPECT_EQ(Run("pick kind gull"), CommandOutcome::kDone);
  struct Case {
    const char* line;
    const char* error;
  } refused[] = {
      {"fill keep x", "the element keep is no text field"},
      {"check name on", "the element name is no check box"},
      {"check keep maybe", "check FIELD on, or check FIELD off"},
      {"pick kind Heron", "the list kind has no entry Heron; its entries:\n  Gull\n  Tern"},
      {"fill nothing x", "the page has no element nothing"},
      {"follow Nowhere", "the page has no link Nowhere"},
  };
  for (const Case& c : refused) {
    EXPECT_TRUE(Holds(Output(c.line), "Error: " + std::string(c.error))) << c.line;
  }
  // The link is found by its text in any case, and its relative address leads back to the article
  // on the same server.
  EXPECT_TRUE(Holds(Output("follow onward"), "Loaded " + server_.Url("article.html")));
}

TEST_F(CommandsTest, APageTheBrowserCannotShowIsAFailedOpen) {
  // Nothing listens on port 1 of the loopback address.
  EXPECT_EQ(Run("open http://127.0.0.1:1/gone.html"), CommandOutcome::kFailed);
  EXPECT_TRUE(Holds(Printed(), "Error: http://127.0.0.1:1/gone.html cannot be displayed: "));
  // Unlike a navigation that a band cancels, a failed one replaces the page, so the article is no
  // longer what the window shows.
  EXPECT_TRUE(Holds(Output("url"), "The page cannot be displayed"));
}

}  // namespace
