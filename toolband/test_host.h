#ifndef SNAPVINE_TOOLBAND_TEST_HOST_H_
#define SNAPVINE_TOOLBAND_TEST_HOST_H_

// Test support for the tests of the layout, the host and the desk band: the
// fixture layout's address, and hosts that answer what a product's host
// answers, from a registry key of the tests' own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/module_path.h"
#include "testing/temp_dir.h"
#include "toolband/test_commands.h"
#include "toolband/tool_band_host.h"

extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

namespace toolband_testing {

inline constexpr char kTestProductKey[] = "Software\\Vododu\\Fixture Toolbar";
inline constexpr char kTestLayoutValue[] = "DisabledCommands";
inline constexpr char kTestClsid[] = "{6E2F1C0B-52D4-4C3A-9E0E-7D7A3F0B1C11}";

// The fixture layout (testdata/resources/FixtureLayout.xml) as the band
// library's resource.
inline std::string FixtureLayoutUrl() {
  return "res://" + ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource)) +
         "/FixtureLayout.xml";
}

// The commands the fixture layout names, apart from the framework's own.
inline std::vector<std::string> FixtureCommandNames() {
  return {"Fixture.Home", "Fixture.About", "Fixture.Previous", "Fixture.Next", "Fixture.Zoom",
          "Fixture.Info", "Fixture.Find",  "Fixture.Status",   "Fixture.Play", "Fixture.Stop"};
}

// The host as the layout loader sees it: commands come from `find`.
class TestLayoutHost : public IToolBandHost {
 public:
  std::function<IToolBandCommand*(const char* name)> find;
  std::string layout_url = FixtureLayoutUrl();

  IToolBandCommand* FindCommand(const char* name) override {
    return find && name != nullptr ? find(name) : nullptr;
  }
  std::string GetLayoutUrl() override { return layout_url; }
  void GetLayoutRegistryLocation(HKEY* root, const char** key_path,
                                 const char** value_name) override {
    *root = HKEY_CURRENT_USER;
    *key_path = kTestProductKey;
    *value_name = kTestLayoutValue;
  }
  const char* GetClsidString() override { return kTestClsid; }
};

// A product's host: its commands (enabled TestCommands writing into `log`)
// are made in Initialize, and what the framework asks of it is written down
// too ("initialize", "ready", "detach").
class TestHost : public CToolBandHost {
 public:
  explicit TestHost(std::vector<std::string>* log,
                    std::vector<std::string> command_names = FixtureCommandNames())
      : log_(log), command_names_(std::move(command_names)) {}

  std::string layout_url = FixtureLayoutUrl();

  std::string GetLayoutUrl() override { return layout_url; }
  void GetLayoutRegistryLocation(HKEY* root, const char** key_path,
                                 const char** value_name) override {
    *root = HKEY_CURRENT_USER;
    *key_path = kTestProductKey;
    *value_name = kTestLayoutValue;
  }
  const char* GetClsidString() override { return kTestClsid; }

  void Initialize() override {
    log_->push_back("initialize");
    for (const std::string& name : command_names_) {
      auto command = std::make_unique<TestCommand>(name.c_str(), log_);
      command->SetEnabled(true);
      AddCommand(std::move(command));
    }
  }
  void OnToolbarReady() override { log_->push_back("ready"); }
  void Detach() override {
    log_->push_back("detach");
    CToolBandHost::Detach();
  }

  // The registered command `name`.
  TestCommand* Command(const std::string& name) {
    return static_cast<TestCommand*>(registry().FindCommand(name));
  }

 private:
  std::vector<std::string>* log_;
  std::vector<std::string> command_names_;
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_HOST_H_
