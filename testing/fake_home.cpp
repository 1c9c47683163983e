#include "testing/fake_home.h"

#include "testing/temp_dir.h"

namespace testing_support {

namespace {

struct FakeHome {
  FakeHome()
      : home("HOME", folder.Path()),
        data("XDG_DATA_HOME", folder.Join(".local/share")),
        config("XDG_CONFIG_HOME", folder.Join(".config")),
        cache("XDG_CACHE_HOME", folder.Join(".cache")) {}
  TempDir folder;
  ScopedEnv home;
  ScopedEnv data;
  ScopedEnv config;
  ScopedEnv cache;
};

}  // namespace

const std::string& UseFakeHome() {
  // Removed with everything in it when the process ends.
  static FakeHome fake;
  return fake.folder.Path();
}

}  // namespace testing_support
