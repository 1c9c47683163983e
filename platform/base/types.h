#ifndef SNAPVINE_PLATFORM_BASE_TYPES_H_
#define SNAPVINE_PLATFORM_BASE_TYPES_H_

// The Windows integer types and constants that the system's code is written
// in terms of. Sizes are those of 32-bit Windows: DWORD and LONG are 32 bits.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A point in time in 100-nanosecond intervals since 1 January 1601 (UTC),
// split into two 32-bit halves.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

constexpr DWORD INFINITE = 0xFFFFFFFFu;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

#endif  // SNAPVINE_PLATFORM_BASE_TYPES_H_
