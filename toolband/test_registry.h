#ifndef SNAPVINE_TOOLBAND_TEST_REGISTRY_H_
#define SNAPVINE_TOOLBAND_TEST_REGISTRY_H_

// Test support for the toolbar framework's tests: a registry of their own in
// a fresh folder, and raw writes of values of any type.

#include <string>

#include "gtest/gtest.h"
#include "platform/registry/registry.h"
#include "testing/temp_dir.h"

namespace toolband_testing {

// The registry lives in a fresh folder while this object exists.
class TestRegistry {
 public:
  TestRegistry() : env_("SNAPVINE_REGISTRY_DIR", dir_.Join("registry")) {}

  const testing_support::TempDir& dir() const { return dir_; }

  // Writes `bytes` as they are, of `type`, creating the key.
  static void SetRaw(HKEY root, const char* key_path, const char* name, DWORD type,
                     const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())));
    RegCloseKey(key);
  }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_REGISTRY_H_
