#ifndef SNAPVINE_PLATFORM_INET_OS_VERSION_H_
#define SNAPVINE_PLATFORM_INET_OS_VERSION_H_

// GetVersionExA's place. There is no Windows version here: the answer is
// platform 0 (no Windows platform) unless a test sets another.

#include "platform/base/types.h"

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

BOOL GetVersionExA(OSVERSIONINFOA* info);
// Test seam: the platform, major and minor version answered from now on.
void SetVersionForTesting(DWORD platform, DWORD major, DWORD minor);

#endif  // SNAPVINE_PLATFORM_INET_OS_VERSION_H_
