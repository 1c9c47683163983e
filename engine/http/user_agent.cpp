/*
 * Maps the Windows version to a small class number and that number to a fixed header line, keeping
 * the first nonzero class in an atomic so that later calls skip the version query.
 */
#include "engine/http/user_agent.h"

#include <atomic>

#include "platform/inet/os_version.h"

namespace {

std::atomic<int> cached_os_class{0};

}  // namespace

int OsClassFromVersion(DWORD platform, DWORD major, DWORD minor) {
  if (platform == VER_PLATFORM_WIN32_WINDOWS) return 1;
  if (platform != VER_PLATFORM_WIN32_NT) return 0;
  // NT 4.0 gives 2, and so does 6.1.
  if (major != 5) return 2;
  return minor == 0 ? 3 : 4;
}

int GetOsClass() {
  int known = cached_os_class.load();
  // Threads that find 0 together each ask for the version and store their own answer, so no lock
  // is needed.
  if (known != 0) return known;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  int value = OsClassFromVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  if (value != 0) cached_os_class = value;
  return value;
}

const char* UserAgentLine(int os_class) {
  switch (os_class) {
    case 2: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0;)";
    case 3: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0;)";
    case 4: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1;)";
    default: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows 98;)";
  }
}
