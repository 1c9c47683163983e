/*
 * Loads real fixture libraries through CToolBandCommandSet and checks what they were asked to do
 * and whether they are still in the process afterwards. PluginLog shows the calls that reached a
 * plug-in, TraceLines the messages of failed loads, and IsResident whether a library is still
 * loaded. Together they cover a full life, a plug-in with no delete function, and files that yield
 * no command set.
 */
#include "toolband/tool_band_command_set.h"

#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "testing/temp_dir.h"
#include "toolband/test_plugins.h"

namespace {

using ::testing::ElementsAre;
using toolband_testing::IsResident;
using toolband_testing::PluginLog;
using toolband_testing::TraceLines;

// The null window, browser and toolbar go straight to the plug-in's create function.
std::unique_ptr<CToolBandCommandSet> Load(const std::string& path) {
  return CToolBandCommandSet::LoadCommandSet(path, nullptr, nullptr, nullptr);
}

TEST(ToolBandCommandSetTest, APlugInHandsOutItsCommandsUntilItIsDeleted) {
  PluginLog log;
  std::unique_ptr<CToolBandCommandSet> set = Load(FIXTURE_PLUGIN_GOOD);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->path(), FIXTURE_PLUGIN_GOOD);
  IToolBandCommand* hello = set->FindCommand("Plugin.Hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_STREQ(hello->GetCaption(), "good Plugin.Hello");
  hello->Invoke();
  EXPECT_EQ(set->FindCommand("Plugin.Missing"), nullptr);
  // Detach leaves the object and the library in place; only the reset below deletes the one and
  // unloads the other, so "good delete" is the last line. `hello` must not be used after that.
  set->Detach();
  set.reset();
  EXPECT_THAT(log.Lines(), ElementsAre("good create", "good invoke", "good detach", "good delete"));
  EXPECT_FALSE(IsResident(FIXTURE_PLUGIN_GOOD));
}

TEST(ToolBandCommandSetTest, APlugInWithoutDeleteCommandSetIsStillUnloaded) {
  PluginLog log;
  std::unique_ptr<CToolBandCommandSet> set = Load(FIXTURE_PLUGIN_LASTING);
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set->FindCommand("Lasting.Only"), nullptr);
  EXPECT_TRUE(IsResident(FIXTURE_PLUGIN_LASTING));
  set.reset();
  EXPECT_FALSE(IsResident(FIXTURE_PLUGIN_LASTING));
  // No delete line follows, as there is no export to call, yet the library was unloaded all the
  // same.
  EXPECT_THAT(log.Lines(), ElementsAre("lasting create"));
}

TEST(ToolBandCommandSetTest, LibrariesThatAreNoPlugInsAreDroppedWithATraceLine) {
  PluginLog log;
  TraceLines trace;
  testing_support::TempDir dir;
  ASSERT_TRUE(dir.WriteFile("text.so", "not a library\n"));
  struct Case {
    std::string path;
    const char* trace;
  } cases[] = {
      {FIXTURE_PLUGIN_REFUSING, " (it refused)"},
      {FIXTURE_PLUGIN_NO_ENTRY, " (no CreateCommandSet)"},
      {dir.Join("text.so"), " (not a library that loads)"},
      {dir.Join("missing.so"), " (not a library that loads)"},
      {"libtoolband_plugin_good.so", " (not a library that loads)"},
  };
  // A failed load adds one trace line, so the last line belongs to the current case. The bare file
  // name fails although the same plug-in loads by its full path.
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.path), nullptr) << c.path;
    EXPECT_FALSE(IsResident(c.path)) << c.path;
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ(trace.Lines().back(), "Plug-in not loaded: " + c.path + c.trace);
  }
  // The refusing plug-in's DeleteCommandSet is never called for nothing.
  EXPECT_THAT(log.Lines(), ElementsAre("refusing create", "no-entry loaded"));
}

}  // namespace
