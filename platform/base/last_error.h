#ifndef SNAPVINE_PLATFORM_BASE_LAST_ERROR_H_
#define SNAPVINE_PLATFORM_BASE_LAST_ERROR_H_

// The calling thread's last error, as Win32 keeps it, and the error numbers
// that several stand-ins report.

#include "platform/base/types.h"

// Per thread; 0 until a stand-in sets it.
DWORD GetLastError();
void SetLastError(DWORD error);

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_IO_PENDING = 997;

#endif  // SNAPVINE_PLATFORM_BASE_LAST_ERROR_H_
