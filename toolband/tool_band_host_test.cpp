#include "toolband/tool_band_host.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "toolband/item_factories.h"
#include "toolband/test_host_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using toolband_testing::PluginLog;
using toolband_testing::TestCommand;
using toolband_testing::TestHost;
using toolband_testing::TraceLines;

using ToolBandHostTest = toolband_testing::HostTest;

TEST_F(ToolBandHostTest, AToolbarIsBuiltInItsOrder) {
  PluginLog plugins;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  TestHost host(&log_);
  CToolBandCtrl* toolbar = Create(&host);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(host.GetToolbar()->GetToolBandCtrl(), toolbar);
  EXPECT_THAT(HostEvents(), ElementsAre("initialize", "ready"));
  // The plug-in came after the product's commands and before the layout.
  EXPECT_THAT(plugins.Lines(), ElementsAre("good create"));
  ASSERT_EQ(host.plugins().size(), 1u);
  EXPECT_EQ(ButtonCount(toolbar), 10);
  // The built-in commands, unattached.
  EXPECT_THAT(host.registry().GetNames(), Contains("ToolBand.ToolbarLayout").Times(1));
  auto* nop = static_cast<CToolBandCommand*>(host.FindCommand("ToolBand.Nop"));
  ASSERT_NE(nop, nullptr);
  EXPECT_EQ(nop->GetHost(), nullptr);
  EXPECT_TRUE(nop->IsEnabled());
  // The product's commands, attached.
  EXPECT_EQ(host.Command("Fixture.Home")->GetHost(), &host);
  EXPECT_EQ(host.Command("Fixture.Home")->GetBrowser(), browser_.get());
  EXPECT_EQ(host.Command("Fixture.Home")->GetFrameWindow(), browser_->FrameWindow());
}

TEST_F(ToolBandHostTest, PlugInsComeFirstInTheOrderOfTheirNames) {
  Install(FIXTURE_PLUGIN_LASTING, "libb-lasting.so");
  Install(FIXTURE_PLUGIN_GOOD, "liba-good.so");
  TestHost host(&log_, {"Shared.Name", "Fixture.Home"});
  ASSERT_NE(Create(&host), nullptr);
  EXPECT_STREQ(host.FindCommand("Shared.Name")->GetCaption(), "good Shared.Name");
  EXPECT_STREQ(host.FindCommand("Lasting.Only")->GetCaption(), "lasting Lasting.Only");
  EXPECT_STREQ(host.FindCommand("Plugin.Hello")->GetCaption(), "good Plugin.Hello");
  EXPECT_EQ(host.FindCommand("Fixture.Home"), host.Command("Fixture.Home"));
  EXPECT_EQ(host.FindCommand("Nobody.Knows"), nullptr);
  EXPECT_EQ(host.FindCommand(nullptr), nullptr);
  // The registered command of the shadowed name is still the host's.
  EXPECT_NE(host.registry().FindCommand("Shared.Name"), nullptr);
}

TEST_F(ToolBandHostTest, OnlyPlugInsTheUserPlacedThereAreLoaded) {
  PluginLog plugins;
  TraceLines trace;
  const std::string good = Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  const std::string shared = Install(FIXTURE_PLUGIN_GOOD, "libshared.so", 0775);
  const std::string open = Install(FIXTURE_PLUGIN_GOOD, "libopen.so", 0757);
  const std::string refusing = Install(FIXTURE_PLUGIN_REFUSING, "librefusing.so");
  const std::string no_entry = Install(FIXTURE_PLUGIN_NO_ENTRY, "libno-entry.so");
  const std::string link = module_folder_ + "/liblink.so";
  ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
  ASSERT_TRUE(registry_.dir().WriteFile("modules/notes.txt", "no library"));

  TestHost host(&log_);
  ASSERT_NE(Create(&host), nullptr);
  ASSERT_EQ(host.plugins().size(), 1u);
  EXPECT_EQ(host.plugins()[0]->path(), good);
  // The symbolic link and the copies others may write are never loaded; the
  // band library is not tried at all.
  EXPECT_THAT(CreatedPlugins(plugins), ElementsAre("good create", "refusing create"));
  EXPECT_THAT(trace.Lines(),
              ElementsAre("Plug-in refused: " + link + " (a symbolic link)",
                          "Plug-in refused: " + open + " (writable by group or others)",
                          "Plug-in refused: " + shared + " (writable by group or others)",
                          "Plug-in not loaded: " + no_entry + " (no CreateCommandSet)",
                          "Plug-in not loaded: " + refusing + " (it refused)"));
  for (const std::string& line : trace.Lines()) EXPECT_THAT(line, Not(HasSubstr("libsnapvine")));
}

TEST_F(ToolBandHostTest, AFolderThatMayNotBeTrustedLoadsNothing) {
  PluginLog plugins;
  TraceLines trace;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  chmod(module_folder_.c_str(), 0777);
  TestHost host(&log_);
  ASSERT_NE(Create(&host), nullptr);
  EXPECT_THAT(host.plugins(), IsEmpty());
  EXPECT_THAT(plugins.Lines(), IsEmpty());
  EXPECT_THAT(trace.Lines(),
              ElementsAre("Plug-in refused: " + module_folder_ + " (writable by group or others)"));
  chmod(module_folder_.c_str(), 0755);
}

TEST_F(ToolBandHostTest, AnUnknownModuleFolderBuildsNoToolbar) {
  for (const char* path : {"libsnapvine.so", "", "lib/libsnapvine.so"}) {
    SetModulePath(path);
    TestHost host(&log_);
    EXPECT_EQ(Create(&host), nullptr) << path;
    EXPECT_EQ(host.GetToolbar(), nullptr);
    EXPECT_THAT(log_, IsEmpty());
    DestroyWindows();
  }
}

TEST_F(ToolBandHostTest, APathThatNamesNoLibraryLoadsNoPlugIns) {
  PluginLog plugins;
  TraceLines trace;
  // A path cut short names a file that is not there, in a folder above the
  // band library's, where a plug-in lies.
  std::filesystem::copy_file(FIXTURE_PLUGIN_GOOD, registry_.dir().Join("libgood.so"));
  const std::string cut = registry_.dir().Join("modu");
  SetModulePath(cut.c_str());
  TestHost host(&log_);
  ASSERT_NE(Create(&host), nullptr);
  EXPECT_THAT(host.plugins(), IsEmpty());
  EXPECT_THAT(plugins.Lines(), IsEmpty());
  EXPECT_THAT(trace.Lines(), ElementsAre("Plug-in refused: " + registry_.dir().Path() +
                                         " (the band library cannot be examined)"));
}

TEST_F(ToolBandHostTest, AnUnreadableLayoutLeavesAnEmptyToolbarAndNoPlugIns) {
  PluginLog plugins;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  TestHost host(&log_);
  host.layout_url = registry_.dir().Join("missing.xml");
  EXPECT_EQ(Create(&host), nullptr);
  EXPECT_EQ(host.GetToolbar(), nullptr);
  EXPECT_THAT(host.plugins(), IsEmpty());
  EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete"));
  ASSERT_EQ(dialogs_.Shown().size(), 1u);
  EXPECT_THAT(HostEvents(), ElementsAre("initialize"));
  // The window stays, emptied, until its parent goes.
  HWND toolbar = FindWindowExA(reflection_window_, nullptr, TOOLBARCLASSNAMEA, nullptr);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 0);
}

TEST_F(ToolBandHostTest, DetachReleasesThePlugInsAroundTheItems) {
  PluginLog plugins;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  TestHost host(&log_);
  CToolBandCtrl* toolbar = Create(&host);
  ASSERT_NE(toolbar, nullptr);
  // A plug-in's command stands in the toolbar.
  ASSERT_TRUE(toolbar->Append(CreateButton(host.FindCommand("Plugin.Hello"), "Hello")));
  host.Detach();
  EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete"));
  EXPECT_EQ(ButtonCount(toolbar), 0);
  EXPECT_EQ(host.GetToolbar(), nullptr);
  EXPECT_THAT(host.plugins(), IsEmpty());
  host.Detach();  // twice changes nothing
  EXPECT_EQ(plugins.Lines().size(), 3u);
}

TEST_F(ToolBandHostTest, AHostLetsGoOfWhatItHoldsWhenDetachNeverRan) {
  PluginLog plugins;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  {
    TestHost host(&log_);
    CToolBandCtrl* toolbar = Create(&host);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(toolbar->Append(CreateButton(host.FindCommand("Plugin.Hello"), "Hello")));
  }
  EXPECT_THAT(plugins.Lines(), ElementsAre("good create", "good detach", "good delete"));
}

TEST_F(ToolBandHostTest, TheHostForgetsAToolbarDestroyedWithItsParent) {
  TestHost host(&log_);
  ASSERT_NE(Create(&host), nullptr);
  DestroyWindows();
  EXPECT_EQ(host.GetToolbar(), nullptr);
  EXPECT_FALSE(host.ToolbarHasFocus());
  host.UIActivateToolbar();
  host.Detach();
  EXPECT_THAT(HostEvents(), ElementsAre("initialize", "ready", "detach"));
}

TEST_F(ToolBandHostTest, ASecondSiteBuildsAgainWithoutASecondInitialisation) {
  PluginLog plugins;
  Install(FIXTURE_PLUGIN_GOOD, "libgood.so");
  TestHost host(&log_);
  ASSERT_NE(Create(&host), nullptr);
  const size_t commands = host.registry().GetNames().size();
  // The site goes (the desk band releases the toolbar, then its windows go)
  // and another comes, with another browser.
  host.ReleaseToolbar();
  DestroyWindows();
  ComPtr<HeadlessBrowser> other = HeadlessBrowser::Create();
  reflection_ = CToolBandReflectionWnd::CreateReflectionWindow(site_window_);
  reflection_window_ = reflection_->hwnd();
  host.SetBrowser(other.get());
  host.SetFrameWindow(other->FrameWindow());
  CToolBandCtrl* toolbar = host.CreateToolbar(reflection_window_, &band_, &site_);
  ASSERT_NE(toolbar, nullptr);
  PumpPendingMessages();

  EXPECT_THAT(HostEvents(), ElementsAre("initialize", "ready", "ready"));
  // Each of the product's commands was attached once for each site.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "attach"), 2 * 10);
  EXPECT_EQ(host.registry().GetNames().size(), commands);
  EXPECT_EQ(host.Command("Fixture.Home")->GetBrowser(), other.get());
  EXPECT_EQ(host.Command("Fixture.Home")->GetFrameWindow(), other->FrameWindow());
  EXPECT_EQ(host.GetToolbar()->GetToolBandCtrl(), toolbar);
  EXPECT_EQ(host.plugins().size(), 1u);
  EXPECT_THAT(plugins.Lines(),
              ElementsAre("good create", "good detach", "good delete", "good create"));
  EXPECT_EQ(ButtonCount(toolbar), 10);
  DestroyWindows();
  host.SetBrowser(nullptr);
  other->Quit();
}

TEST_F(ToolBandHostTest, AddedCommandsAreAttachedAndANameIsRegisteredOnce) {
  TestHost host(&log_, {});
  host.SetBrowser(browser_.get());
  host.SetFrameWindow(browser_->FrameWindow());
  std::vector<std::string> commands_log;
  auto first = std::make_unique<TestCommand>("Test.Name", &commands_log);
  TestCommand* kept = first.get();
  EXPECT_TRUE(host.AddCommand(std::move(first)));
  EXPECT_FALSE(host.AddCommand(std::make_unique<TestCommand>("Test.Name", &commands_log)));
  EXPECT_EQ(host.FindCommand("Test.Name"), kept);
  EXPECT_EQ(kept->GetHost(), &host);
  EXPECT_EQ(kept->GetBrowser(), browser_.get());
  EXPECT_THAT(commands_log, ElementsAre("attach", "attach"));
  EXPECT_THAT(host.registry().GetNames(), ElementsAre("Test.Name"));
  host.SetBrowser(nullptr);
}

}  // namespace
