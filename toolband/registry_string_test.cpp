#include "toolband/registry_string.h"

#include <string>

#include "gtest/gtest.h"
#include "testing/temp_dir.h"
#include "toolband/test_registry.h"

namespace {

using toolband_testing::TestRegistry;

constexpr char kKey[] = "Software\\Vododu\\Snapvine Toolbar for Microsoft Internet Explorer";

TEST(RegistryStringTest, WritesCreateTheKeyAndReadBack) {
  TestRegistry registry;
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "FirstRun"), "");
  EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "FirstRun", "No"));
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "FirstRun"), "No");
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "firstrun"), "No");
  EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "FirstRun", nullptr));
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "FirstRun"), "");

  // Stored with its terminator, as a REG_SZ.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "Text", "abc"));
  DWORD type = REG_NONE;
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Text", nullptr, &type, nullptr, &size));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);
}

TEST(RegistryStringTest, OnlyAStringValueReads) {
  TestRegistry registry;
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Expand", REG_EXPAND_SZ, std::string("x\0", 2));
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Dword", REG_DWORD, std::string("\1\0\0\0", 4));
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Multi", REG_MULTI_SZ, std::string("x\0\0", 3));
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Unended", REG_SZ, "no terminator");
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Inner", REG_SZ, std::string("one\0two\0", 8));
  TestRegistry::SetRaw(HKEY_CURRENT_USER, kKey, "Empty", REG_SZ, "");
  struct Case {
    const char* key;
    const char* name;
    const char* text;
  } cases[] = {{kKey, "Expand", ""},
               {kKey, "Dword", ""},
               {kKey, "Multi", ""},
               {kKey, "Missing", ""},
               {"Software\\Nobody", "Expand", ""},
               {kKey, "Unended", "no terminator"},
               {kKey, "Inner", "one"},
               {kKey, "Empty", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, c.key, c.name), c.text) << c.name;
  }
}

TEST(RegistryStringTest, AWriteThatDoesNotReachTheStoreIsAFailure) {
  TestRegistry registry;
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "DisabledCommands", "7;"));
  // Larger than the store takes.
  const std::string huge(kMaxRegistryValueSize, 'x');
  EXPECT_FALSE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "DisabledCommands", huge.c_str()));
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "DisabledCommands"), "7;");

  // A store that cannot be made at all.
  ASSERT_TRUE(registry.dir().WriteFile("file", "not a folder"));
  testing_support::ScopedEnv unusable("SNAPVINE_REGISTRY_DIR",
                                      registry.dir().Join("file/registry"));
  EXPECT_FALSE(WriteRegistryString(HKEY_CURRENT_USER, kKey, "DisabledCommands", "7;"));
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, "DisabledCommands"), "");
}

}  // namespace
