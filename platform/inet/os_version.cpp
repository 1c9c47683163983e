#include "platform/inet/os_version.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<DWORD> platform_id{0};
std::atomic<DWORD> major_version{0};
std::atomic<DWORD> minor_version{0};
}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr) return FALSE;
  DWORD size = info->dwOSVersionInfoSize;
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = size;
  info->dwPlatformId = platform_id;
  info->dwMajorVersion = major_version;
  info->dwMinorVersion = minor_version;
  return TRUE;
}

void SetVersionForTesting(DWORD platform, DWORD major, DWORD minor) {
  platform_id = platform;
  major_version = major;
  minor_version = minor;
}
