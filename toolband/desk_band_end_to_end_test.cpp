// A band's whole life in the headless browser: given its site it builds the
// toolbar from the fixture layout, the browser places it, the user works
// its button, menu and combo box, the first navigation shows the band once,
// the browser quits, the site goes and the band is released; nothing of it
// is left behind: no window, menu or drawing handle, no event connection,
// no plug-in.

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/menu.h"
#include "platform/win/user_actions.h"
#include "toolband/registry_string.h"
#include "toolband/test_band_site.h"

namespace {

using ::testing::ElementsAre;
using toolband_testing::kTestClsid;
using toolband_testing::kTestProductKey;
using toolband_testing::PluginLog;
using toolband_testing::TestBand;
using toolband_testing::TestHost;

class DeskBandEndToEndTest : public toolband_testing::BandTest {
 protected:
  DeskBandEndToEndTest()
      : windows_before_(CountLiveWindows()),
        menus_before_(CountLiveMenus()),
        handles_before_(LiveDrawingHandles()) {
    Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
    for (WORD id = 202; id <= 206; ++id) bitmaps_.PutPlain(id, id == 202 ? 41 : 16, 16, id);
  }

  // Every command of the host writes its name and what it was asked.
  void WatchCommands(TestHost* host) {
    for (const std::string& name : toolband_testing::FixtureCommandNames()) {
      toolband_testing::TestCommand* command = host->Command(name);
      command->reaction = [this, name] { ran_.push_back(name + " " + log_.back()); };
    }
  }
  // The windows of the browser: its frame and everything in it.
  int BrowserWindows() {
    int count = 1;
    EnumChildWindows(
        browser_->FrameWindow(),
        [](HWND, LPARAM counter) {
          ++*reinterpret_cast<int*>(counter);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
  }
  // Nothing the band made is left; `windows_gone` of the browser's went.
  void ExpectNothingLeft(int windows_gone = 0) {
    EXPECT_EQ(CountLiveWindows(), windows_before_ - windows_gone);
    EXPECT_EQ(CountLiveMenus(), menus_before_);
    EXPECT_EQ(LiveDrawingHandles(), handles_before_);
    EXPECT_EQ(TestBand::live, 0);
    EXPECT_EQ(site_.references(), 0u);
  }

  toolband_testing::TestBitmapModule bitmaps_;
  std::vector<std::string> ran_;
  const int windows_before_;
  const int menus_before_;
  const DrawingHandleCounts handles_before_;
};

TEST_F(DeskBandEndToEndTest, ABandLivesAndGoesWithoutATrace) {
  PluginLog plugins;
  const int browser_windows = BrowserWindows();
  {
    TestHost host(&log_);
    auto* band = new TestBand(&host, &log_);
    ASSERT_EQ(band->SetSite(static_cast<IInputObjectSite*>(&site_)), S_OK);
    const HWND toolbar = Toolbar(band);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 10);
    EXPECT_THAT(plugins.Lines(), ElementsAre("good create"));
    Place(band);
    EXPECT_EQ(GetParent(toolbar), site_window_);

    // The user works the toolbar: a button, an entry of the image menu, an
    // entry of the Info box.
    WatchCommands(&host);
    host.Command("Fixture.Info")->InsertItem("Start page", -1);
    host.Command("Fixture.Info")->InsertItem("Address", -1);
    ASSERT_TRUE(ClickToolbarButton(toolbar, 5));
    ASSERT_TRUE(ChooseFromToolbarDropDown(toolbar, 1, 2));
    HWND info = host.GetToolbar()
                    ->GetItemContainer()
                    ->FindByCommandName("Fixture.Info")[0]
                    ->GetControlWindow();
    ASSERT_TRUE(ChooseComboEntry(info, 1));
    EXPECT_THAT(ran_, ElementsAre("Fixture.Previous execute", "Fixture.Home execute",
                                  "Fixture.Info drop down", "Fixture.Info text Address"));

    // The first navigation puts the band on a row of its own, once.
    Navigate("about:blank");
    Navigate("about:blank");
    EXPECT_EQ(Count("event 252"), 2u);
    EXPECT_EQ(Count("event 259"), 2u);
    EXPECT_TRUE(browser_->IsBrowserBarShown(kTestClsid));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kTestProductKey, "FirstRun"), "No");

    // The browser quits: the host detaches, its plug-in goes after the
    // toolbar's items; then the browser's windows go, the band's with them.
    browser_->Quit();
    EXPECT_EQ(Count("event 253"), 1u);
    EXPECT_EQ(Count("detach"), 1u);
    EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete"));
    EXPECT_EQ(host.GetToolbar(), nullptr);

    EXPECT_EQ(band->SetSite(nullptr), S_OK);
    EXPECT_FALSE(IsWindow(toolbar));
    // Only the creator's reference is left: the browser holds none.
    EXPECT_EQ(band->Release(), 0u);
  }
  ExpectNothingLeft(browser_windows);
}

TEST_F(DeskBandEndToEndTest, ABandGivenItsSiteAgainBuildsOnceMoreAndGoesWithoutOnQuit) {
  PluginLog plugins;
  {
    TestHost host(&log_);
    auto* band = new TestBand(&host, &log_);
    ASSERT_EQ(band->SetSite(static_cast<IInputObjectSite*>(&site_)), S_OK);
    Place(band);
    Navigate("about:blank");
    EXPECT_EQ(band->SetSite(nullptr), S_OK);
    EXPECT_EQ(band->references(), 1u);
    EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete"));

    ASSERT_EQ(band->SetSite(static_cast<IInputObjectSite*>(&site_)), S_OK);
    const HWND toolbar = Toolbar(band);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 10);
    EXPECT_EQ(Count("initialize"), 1u);
    Place(band);
    WatchCommands(&host);
    ASSERT_TRUE(ClickToolbarButton(toolbar, 5));
    EXPECT_THAT(ran_, ElementsAre("Fixture.Previous execute"));
    Navigate("about:blank");
    EXPECT_EQ(Count("event 252"), 2u);  // one per navigation, never twice

    // The site goes and the band is released, the browser never quitting.
    EXPECT_EQ(band->SetSite(nullptr), S_OK);
    EXPECT_FALSE(IsWindow(toolbar));
    EXPECT_EQ(band->Release(), 0u);
    EXPECT_EQ(Count("detach"), 0u);
    EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete",
                                             "good create", "good detach", "good delete"));
  }
  ExpectNothingLeft();
}

}  // namespace
