#include "platform/files/module_path.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

std::string ModulePathOf(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
      *info.dli_fname == '\0') {
    return "";
  }
  // The main program may be named as it was started; resolve it the way the
  // kernel sees it.
  const char* name = info.dli_fname;
  char* resolved = realpath(name, nullptr);
  if (resolved == nullptr) {
    resolved = realpath("/proc/self/exe", nullptr);
    if (resolved == nullptr) return "";
  }
  std::string path = resolved;
  free(resolved);
  return path;
}
