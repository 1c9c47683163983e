#ifndef SNAPVINE_TOOLBAND_TESTDATA_PLUGINS_FIXTURE_PLUGIN_H_
#define SNAPVINE_TOOLBAND_TESTDATA_PLUGINS_FIXTURE_PLUGIN_H_

// What the tests' fixture plug-ins share: a command of their own and a log of
// what the framework asked of them, appended to the file that the variable
// SNAPVINE_FIXTURE_PLUGIN_LOG names ("<plug-in> <event>" per line), so that
// a test sees calls made after the library is gone.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "toolband/tool_band_plugin.h"

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fixture_plugin {

inline void Log(const char* plugin, const char* event) {
  const char* path = std::getenv("SNAPVINE_FIXTURE_PLUGIN_LOG");
  if (path == nullptr) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s %s\n", plugin, event);
    std::fclose(log);
  }
}

// A command with a caption that names its plug-in; Invoke is logged.
class Command : public IToolBandCommand {
 public:
  Command(const char* plugin, const std::string& caption) : plugin_(plugin), caption_(caption) {}

  void AddListener(IToolBandCommandListener*) override {}
  void RemoveListener(IToolBandCommandListener*) override {}
  void Invoke() override { Log(plugin_, "invoke"); }
  void EnterText(const char*) override {}
  void DropDown() override {}
  void SetCaptionSilently(const char*) override {}
  bool IsEnabled() override { return true; }
  int GetImageId() override { return 0; }
  HBITMAP GetBitmap() override { return nullptr; }
  COLORREF GetTransparentColor() override { return 0; }
  const char* GetCaption() override { return caption_.c_str(); }
  const char* GetTooltip() override { return ""; }
  const ToolBandCommandItems& GetItems() override { return items_; }
  const char* GetExtraText() override { return ""; }
  BOOL IsChecked() override { return FALSE; }
  void Execute() override {}
  void OnTextChanged(const char*) override {}
  void OnDropDown() override {}

 private:
  const char* plugin_;
  std::string caption_;
  ToolBandCommandItems items_;
};

// A command set knowing the commands `names`, each captioned
// "<plug-in> <name>".
class CommandSet : public IToolBandCommandSet {
 public:
  CommandSet(const char* plugin, std::initializer_list<const char*> names) : plugin_(plugin) {
    for (const char* name : names) {
      commands_.emplace(name, Command(plugin, std::string(plugin) + " " + name));
    }
  }

  IToolBandCommand* FindCommand(std::string name) override {
    auto found = commands_.find(name);
    return found != commands_.end() ? &found->second : nullptr;
  }
  void Detach() override { Log(plugin_, "detach"); }

 private:
  const char* plugin_;
  std::map<std::string, Command> commands_;
};

}  // namespace fixture_plugin

#endif  // SNAPVINE_TOOLBAND_TESTDATA_PLUGINS_FIXTURE_PLUGIN_H_
