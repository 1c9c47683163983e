#include "toolband/customized_layout.h"

#include <string>

#include "gtest/gtest.h"
#include "testing/temp_dir.h"
#include "toolband/layout_xml.h"
#include "toolband/registry_string.h"
#include "toolband/test_registry.h"

namespace {

using toolband_testing::TestRegistry;

constexpr char kKey[] = "Software\\Vododu\\Snapvine Toolbar for Microsoft Internet Explorer";
constexpr char kValue[] = "DisabledCommands";

ToolBandLayout FixtureLayout() {
  int error = 0;
  std::optional<ToolBandLayout> layout = ReadLayoutXml(
      testing_support::SourceDir() + "/toolband/testdata/resources/FixtureLayout.xml", &error);
  EXPECT_TRUE(layout) << error;
  return layout.value_or(ToolBandLayout{});
}

TEST(CustomizedLayoutTest, ALayoutRoundTripsThroughTheRegistry) {
  TestRegistry registry;
  ToolBandLayout layout = FixtureLayout();
  ASSERT_GT(layout.size(), 3u);
  layout[2].flags |= kToolBandHidden;
  ASSERT_TRUE(SaveCustomizedLayout(layout, HKEY_CURRENT_USER, kKey, kValue));
  std::optional<ToolBandLayout> copy = LoadCustomizedLayout(HKEY_CURRENT_USER, kKey, kValue);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, layout);
  EXPECT_TRUE((*copy)[2].IsHidden());
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, kValue), FormatLayoutString(layout));
}

TEST(CustomizedLayoutTest, AMissingOrMalformedCopyCountsAsMissing) {
  TestRegistry registry;
  EXPECT_FALSE(LoadCustomizedLayout(HKEY_CURRENT_USER, kKey, kValue));
  for (const char* text :
       {"", "7;", "7;A;2;0;x;0;0;0;", "7;M;6;0;x;0;0;0;(end-bar);-1;-1;(default);0;0;0;"}) {
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, kValue, text));
    EXPECT_FALSE(LoadCustomizedLayout(HKEY_CURRENT_USER, kKey, kValue)) << text;
  }
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, kValue, REG_BINARY,
                       std::string("7;(end-bar);-1;-1;(default);0;0;0;"));
  EXPECT_FALSE(LoadCustomizedLayout(HKEY_CURRENT_USER, kKey, kValue));
}

}  // namespace
