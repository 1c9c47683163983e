#ifndef SNAPVINE_PLATFORM_FILES_MODULE_PATH_H_
#define SNAPVINE_PLATFORM_FILES_MODULE_PATH_H_

// The file of the loaded module (shared library or program) that holds an
// address: what GetModuleFileName gives on Windows. The band library passes
// the address of one of its own functions and keeps the result for its
// res:// URLs and the search for plug-ins beside it.
//
// Threads: any thread.

#include <string>

// The absolute path, symbolic links resolved, of the module holding
// `address`; "" when no loaded module holds it.
std::string ModulePathOf(const void* address);

#endif  // SNAPVINE_PLATFORM_FILES_MODULE_PATH_H_
