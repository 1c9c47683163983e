#include "toolband/module_path.h"

#include "gtest/gtest.h"

namespace {

TEST(ModulePathTest, TheFolderIsKnownOnlyForAnAbsolutePath) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/opt/snap vine/lib/libsnapvine.so", "/opt/snap vine/lib"},
      {"/libsnapvine.so", "/"},
      {"libsnapvine.so", ""},
      {"lib/libsnapvine.so", ""},
      {"./libsnapvine.so", ""},
      {"C:\\Program Files\\Snapvine\\snapvine.dll", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SetModulePath(c.path);
    EXPECT_EQ(GetModulePath(), c.path);
    EXPECT_EQ(GetModuleFolder(), c.folder) << c.path;
  }
  SetModulePath(nullptr);
  EXPECT_EQ(GetModulePath(), "");
  EXPECT_EQ(GetModuleFolder(), "");
}

}  // namespace
