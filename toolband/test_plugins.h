#ifndef SNAPVINE_TOOLBAND_TEST_PLUGINS_H_
#define SNAPVINE_TOOLBAND_TEST_PLUGINS_H_

// Test support for the tests that load the fixture plug-ins
// (testdata/plugins): the log the plug-ins write, the framework's trace
// lines, and whether a library is still loaded.

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "toolband/framework_trace.h"

namespace toolband_testing {

// While it exists, the fixture plug-ins log what they are asked into a file
// of its own.
class PluginLog {
 public:
  PluginLog() : env_("SNAPVINE_FIXTURE_PLUGIN_LOG", dir_.Join("plugins.log")) {}

  // "<plug-in> <event>" lines, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(dir_.ReadFile("plugins.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
};

// While it exists, the framework's trace lines are kept here.
class TraceLines {
 public:
  TraceLines() : previous_(SetToolBandTraceSink(&Keep)) { Kept().clear(); }
  ~TraceLines() { SetToolBandTraceSink(previous_); }
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  const std::vector<std::string>& Lines() const { return Kept(); }

 private:
  static std::vector<std::string>& Kept() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Keep(const char* line) { Kept().push_back(line); }

  ToolBandTraceSink previous_;
};

// Whether the library at `path` is loaded in the process.
inline bool IsResident(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_PLUGINS_H_
