#include "support/registry_helpers.h"

#include <string>

#include "gtest/gtest.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr char kProduct[] = "Software\\Vododu\\Snapvine Toolbar for Microsoft Internet Explorer";

class RegistryHelpersTest : public ::testing::Test {
 protected:
  RegistryHelpersTest() : env_("SNAPVINE_REGISTRY_DIR", dir_.Join("reg")) {}

  static bool KeyExists(const char* subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  static void SetRaw(const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kProduct, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())));
    RegCloseKey(key);
  }

  TempDir dir_;
  ScopedEnv env_;
};

TEST_F(RegistryHelpersTest, WritesCreateThePathAndReadBack) {
  EXPECT_FALSE(KeyExists("Software\\Vododu"));
  EXPECT_TRUE(SetRegDword(HKEY_CURRENT_USER, kProduct, "FitToWindow", 1));
  EXPECT_TRUE(KeyExists("Software\\Vododu"));
  EXPECT_EQ(1u, GetRegDword(HKEY_CURRENT_USER, kProduct, "FitToWindow"));
  EXPECT_EQ(1u, GetRegDword(HKEY_CURRENT_USER, kProduct, "fittowindow"));
  EXPECT_TRUE(SetRegDword(HKEY_CURRENT_USER, kProduct, "FitToWindow", 0xFFFFFFFFu));
  EXPECT_EQ(0xFFFFFFFFu, GetRegDword(HKEY_CURRENT_USER, kProduct, "FitToWindow"));
}

TEST_F(RegistryHelpersTest, AnythingButADwordReadsAsZero) {
  SetRaw("Text", REG_SZ, std::string("1", 2));
  SetRaw("Binary", REG_BINARY, std::string("\x01\x00\x00\x00", 4));
  struct Case {
    const char* subkey;
    const char* name;
  } cases[] = {{kProduct, "Text"},
               {kProduct, "Binary"},
               {kProduct, "Missing"},
               {"Software\\Nobody\\Here", "FitToWindow"}};
  for (const Case& c : cases) {
    EXPECT_EQ(0u, GetRegDword(HKEY_CURRENT_USER, c.subkey, c.name)) << c.name;
  }
  // Reading did not create the missing key.
  EXPECT_FALSE(KeyExists("Software\\Nobody"));
}

TEST_F(RegistryHelpersTest, AFailedWriteIsReported) {
  // The key can be made, but the value cannot be written.
  std::string name(kMaxRegistryValueName + 1, 'n');
  EXPECT_FALSE(SetRegDword(HKEY_CURRENT_USER, kProduct, name.c_str(), 1));
  // A key path that cannot be made.
  EXPECT_FALSE(SetRegDword(HKEY_CURRENT_USER, "Software\\\\Empty", "X", 1));
  EXPECT_FALSE(SetRegDword(nullptr, kProduct, "X", 1));
}

}  // namespace
