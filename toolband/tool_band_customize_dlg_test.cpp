/*
 * Runs the Customize dialog against a test host and compares three things: the entries shown, the
 * toolbar's button ids and the copy kept in the registry. Build makes the toolbar, Customize
 * scripts one opening of the dialog through the command, and ButtonIds and Copy read the results.
 * Tests that need applied() construct the dialog themselves, because Customize gives no access to
 * the one the command opens. The last test covers the captions and states of two built-in
 * commands.
 */
#include "toolband/tool_band_customize_dlg.h"

#include <string>
#include <utility>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/button.h"
#include "platform/win/list_box.h"
#include "platform/win/user_actions.h"
#include "toolband/builtin_commands.h"
#include "toolband/customized_layout.h"
#include "toolband/layout_xml.h"
#include "toolband/registry_string.h"
#include "toolband/test_host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using toolband_testing::kTestLayoutValue;
using toolband_testing::kTestProductKey;
using toolband_testing::TestHost;

using Entries = std::vector<std::pair<std::string, bool>>;  // text, checked

// The fixture layout's toolbar on a host, and the Customize dialog run by
// its command, with what the dialog showed written down.
class CustomizeDialogTest : public toolband_testing::HostTest {
 protected:
  // ButtonIds reads toolbar_, so Build has to come first; a second call points it at the new
  // toolbar.
  void Build() {
    toolbar_ = Create(&host_);
    ASSERT_NE(toolbar_, nullptr);
  }
  // Opens the dialog through ToolBand.ToolbarLayout; the user clicks the
  // check boxes of `clicks` and presses `button`.
  void Customize(std::vector<int> clicks, int button) {
    // The script is handed over before the command is invoked, since a modal dialog holds the
    // caller until it closes.
    dialogs_.DriveModalDialog([this, clicks, button](HWND dialog) {
      HWND list = GetDlgItem(dialog, kCustomizeListId);
      shown_.clear();
      const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so an entry's text must stay within 255 characters.
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        shown_.emplace_back(text, SendMessageA(list, CLB_GETCHECK, static_cast<WPARAM>(i), 0) ==
                                      static_cast<LRESULT>(BST_CHECKED));
      }
      // The clicks come after the entries are recorded, so shown_ holds the checks as the dialog
      // opened, not as the user left them.
      for (int entry : clicks) EXPECT_TRUE(ClickCheckListEntry(list, entry));
      EXPECT_TRUE(SendDialogCommand(dialog, button));
    });
    host_.FindCommand("ToolBand.ToolbarLayout")->Invoke();
    // Messages still queued after the dialog closes are handled here, before a test looks at the
    // toolbar.
    PumpPendingMessages();
  }
  std::vector<int> ButtonIds() {
    std::vector<int> ids;
    const LRESULT count = SendMessageA(toolbar_->hwnd(), TB_BUTTONCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      TBBUTTON button;
      SendMessageA(toolbar_->hwnd(), TB_GETBUTTON, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&button));
      ids.push_back(button.idCommand);
    }
    return ids;
  }
  std::string Copy() {
    return ReadRegistryString(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue);
  }

  TestHost host_{&log_};
  CToolBandCtrl* toolbar_ = nullptr;
  // Describes the latest opening only; Customize clears it each time.
  Entries shown_;
};

TEST_F(CustomizeDialogTest, TheUsersChoicePersistsAndShowsExactlyTheChosenItems) {
  Build();
  // Id 1 belongs to the unlisted image menu, so entry n of the dialog matches the id at position n
  // + 1 here: entry 1 is id 6 and entry 3 is id 8.
  const std::vector<int> all = {1, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  ASSERT_EQ(ButtonIds(), all);

  // The second entry (Next Picture) and the fourth (Fit Picture To Window)
  // unchecked.
  Customize({1, 3}, IDOK);
  // The leading image menu is not listed.
  EXPECT_EQ(shown_, (Entries{{" Previous Picture", true},
                             {" Next Picture", true},
                             {" (separator)", true},
                             {" Fit Picture To Window", true},
                             {" Info:", true},
                             {" Info", true},
                             {" Find", true},
                             {" Status", true},
                             {" Download", true}}));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 7, 9, 10, 11, 12, 13));
  ToolBandLayout copy = *LoadCustomizedLayout(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue);
  std::vector<std::string> hidden;
  for (const ToolBandLayoutRecord& record : copy) {
    // Reading the command of each hidden record relies on the two hidden buttons both having one.
    if (record.IsHidden()) hidden.push_back(*record.command);
  }
  EXPECT_THAT(hidden, ElementsAre("Fixture.Next", "Fixture.Zoom"));
  EXPECT_NE(Copy().find("Fixture.Next;2;3;Next Picture;0;-2147483648;204;"), std::string::npos);

  // The choice holds for the next toolbar built, until the user changes it.
  host_.ReleaseToolbar();
  DestroyWindows();
  Build();
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 7, 9, 10, 11, 12, 13));
  // A click flips the check, so this brings Next Picture (id 6) back, while id 8 stays hidden from
  // the first round.
  Customize({1}, IDOK);
  EXPECT_EQ(shown_[1], (std::pair<std::string, bool>(" Next Picture", false)));
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 6, 7, 9, 10, 11, 12, 13));
}

TEST_F(CustomizeDialogTest, CancelChangesNothing) {
  Build();
  const std::string copy = Copy();
  Customize({0, 1, 2}, IDCANCEL);
  // Nine entries for ten buttons, and the three clicks do not show because the entries were
  // recorded first.
  EXPECT_EQ(shown_.size(), 9u);
  EXPECT_EQ(Copy(), copy);
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 6, 7, 8, 9, 10, 11, 12, 13));
}

TEST_F(CustomizeDialogTest, EveryTopLevelItemIsListedByWhatNamesIt) {
  // The document covers the forms of entry text: caption, command, or a fixed word in brackets.
  // Fixture.Stop sits inside the first menu, so it is expected to be absent from the list. The
  // empty caption of Fixture.Home counts as none, which is why its command is shown.
  ASSERT_TRUE(registry_.dir().WriteFile(
      "layout.xml", std::string("<toolband xmlns='") + kToolBandLayoutNamespace +
                        "'><menu command='Fixture.Play'><button command='Fixture.Stop'/></menu>"
                        "<menu caption='Tools'/><button command='Fixture.Home' caption=''/>"
                        "<button command='Fixture.About'/><label/><label caption='Find:'/>"
                        "<edit command='Fixture.Find'/><combo-box command='Fixture.Info'/>"
                        "<separator/></toolband>"));
  // Set before Build so that the toolbar is made from this document.
  host_.layout_url = registry_.dir().Join("layout.xml");
  Build();
  Customize({}, IDCANCEL);
  // A menu first that has a command is no image menu and is listed.
  EXPECT_EQ(shown_, (Entries{{" (menu)", true},
                             {" Tools", true},
                             {" Fixture.Home", true},
                             {" Fixture.About", true},
                             {" (label)", true},
                             {" Find:", true},
                             {" Fixture.Find", true},
                             {" Fixture.Info", true},
                             {" (separator)", true}}));

  // A copy's empty caption (which a document cannot give) is a caption.
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kTestProductKey, kTestLayoutValue,
                                  "7;Fixture.Home;2;0;;0;-2147483648;0;"
                                  "(end-bar);-1;-1;(default);0;0;0;"));
  Customize({}, IDCANCEL);
  EXPECT_EQ(shown_, (Entries{{" ", false}}));
}

TEST_F(CustomizeDialogTest, WithoutACopyTheListIsEmptyAndOkWritesNothing) {
  Build();
  // Deleted after Build, so the toolbar stands with its buttons but the dialog finds no copy to
  // load.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CURRENT_USER, kTestProductKey));
  Customize({}, IDOK);
  EXPECT_THAT(shown_, IsEmpty());
  EXPECT_EQ(Copy(), "");
  EXPECT_THAT(ButtonIds(), ElementsAre(1, 5, 6, 7, 8, 9, 10, 11, 12, 13));

  // The same case with a dialog of the test's own, to show that it closes with IDOK while
  // applied() stays false.
  CToolBandCustomizeDlg dialog(&host_, nullptr);
  dialogs_.DriveModalDialog([](HWND window) { SendDialogCommand(window, IDOK); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.applied());
}

TEST_F(CustomizeDialogTest, AChoiceThatCannotBeSavedIsNotApplied) {
  Build();
  CToolBandCustomizeDlg dialog(&host_, browser_->FrameWindow());
  // By the time this script runs the records are already loaded and listed, so the change of store
  // below affects only the save.
  dialogs_.DriveModalDialog([this](HWND window) {
    ClickCheckListEntry(GetDlgItem(window, kCustomizeListId), 1);
    // The store becomes unusable before OK.
    ASSERT_TRUE(registry_.dir().WriteFile("file", "not a folder"));
    // The path runs through "file", which is a plain file, so no folder can exist there.
    setenv("SNAPVINE_REGISTRY_DIR", registry_.dir().Join("file/registry").c_str(), 1);
    SendDialogCommand(window, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.applied());
  // The variable holds for the whole process, so it is put back before Copy() looks for what was
  // saved in the real store.
  setenv("SNAPVINE_REGISTRY_DIR", registry_.dir().Join("registry").c_str(), 1);
  // The first test finds this number in the record of an entry that was unchecked; its absence
  // shows that the click never reached the copy.
  EXPECT_EQ(Copy().find("-2147483648"), std::string::npos);
}

TEST_F(CustomizeDialogTest, TheBuiltInCommands) {
  Build();
  IToolBandCommand* layout = host_.FindCommand("ToolBand.ToolbarLayout");
  EXPECT_STREQ(layout->GetCaption(), "Layout...");
  EXPECT_STREQ(layout->GetTooltip(), "Layout");
  EXPECT_TRUE(layout->IsEnabled());
  // Nop does nothing but the flip every command's Invoke makes.
  IToolBandCommand* nop = host_.FindCommand("ToolBand.Nop");
  EXPECT_TRUE(nop->IsEnabled());
  EXPECT_EQ(nop->GetCaption(), nullptr);
  EXPECT_FALSE(nop->IsChecked());
  const std::string copy = Copy();
  // One Invoke turns the checked state from false to true; the copy and the list of shown dialogs
  // must stay untouched.
  nop->Invoke();
  EXPECT_TRUE(nop->IsChecked());
  EXPECT_EQ(Copy(), copy);
  EXPECT_THAT(dialogs_.Shown(), IsEmpty());
}

}  // namespace
