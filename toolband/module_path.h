#ifndef SNAPVINE_TOOLBAND_MODULE_PATH_H_
#define SNAPVINE_TOOLBAND_MODULE_PATH_H_

// The band library's own file, kept by the framework for the whole process:
// other subsystems build res:// URLs from the module path, and plug-in
// command sets are searched for in the module folder.
//
// The path is given whole (on this platform it comes from the loader, with
// no length limit, so it is never a truncated name): the folder is the path
// up to its last '/', and is unknown for a path that is not absolute, so
// that no bare or partial name ever decides where plug-ins are loaded from.
//
// Threads: set once while the library loads, before any band exists (tests
// set it while no band runs); read from any thread afterwards.

#include <string>

// Keeps a copy of `path` and works out the folder; null clears both.
void SetModulePath(const char* path);

// The module path; "" before it is set.
const std::string& GetModulePath();

// The module folder (no trailing '/', except for the root "/"); "" while it
// is unknown.
const std::string& GetModuleFolder();

#endif  // SNAPVINE_TOOLBAND_MODULE_PATH_H_
