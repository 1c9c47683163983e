#ifndef SNAPVINE_TESTING_FAKE_HOME_H_
#define SNAPVINE_TESTING_FAKE_HOME_H_

#include <string>

namespace testing_support {

// A home folder of the test process's own. GLib reads HOME and the XDG_*
// folders once per process, on first use, and keeps them; so a test binary
// that reaches them (the Trash, the user's special folders) calls
// UseFakeHome() before its first such call. The first call makes a fresh
// folder and points HOME, XDG_DATA_HOME (home/.local/share), XDG_CONFIG_HOME
// (home/.config) and XDG_CACHE_HOME (home/.cache) into it for the rest of the
// process; every call returns the folder. Call it from the main thread.
const std::string& UseFakeHome();

}  // namespace testing_support

#endif  // SNAPVINE_TESTING_FAKE_HOME_H_
