#ifndef SNAPVINE_PLATFORM_FILES_FILES_H_
#define SNAPVINE_PLATFORM_FILES_FILES_H_

// Files and folders on the local file system, in the shape the system's code
// is written against. Paths use '/'. Every call may be made from any thread.

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Whether `path` names an existing file system entry of any kind (a symbolic
// link counts by what it points at). False for a null or empty path.
bool PathExists(const char* path);

// Creates one folder (mode 0777 less the umask). FALSE when it exists
// already, its parent is missing or it cannot be made.
BOOL CreateDirectory(const char* path);

// Opens an existing file for reading without sharing: fails (-1) while
// another open of the file without sharing is held, by this process or
// another, and holds such an open itself until CloseFile. (Emulated with an
// exclusive, non-blocking flock(2) on a fresh open file description, so it
// is honoured by every program that locks the same way.) Returns the file
// descriptor.
int OpenFileNoShare(const char* path);
void CloseFile(int fd);

// The last-write time of an open file.
BOOL GetFileTime(int fd, FILETIME* last_write);

// A time in seconds and nanoseconds since 1970 (UTC) as a FILETIME.
FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds);

// The user's private folder for temporary files, ending in '/':
// $XDG_CACHE_HOME/snapvine/tmp/ (by default ~/.cache/snapvine/tmp/), created
// when missing, a real folder (not a symbolic link) owned by the user and
// open to nobody else (0700). "" when no such folder can be had.
std::string GetTempPath();

#endif  // SNAPVINE_PLATFORM_FILES_FILES_H_
