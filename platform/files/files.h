#ifndef SNAPVINE_PLATFORM_FILES_FILES_H_
#define SNAPVINE_PLATFORM_FILES_FILES_H_

// Files and folders on the local file system, in the shape the system's code
// is written against. Paths use '/'. Every call may be made from any thread.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Whether `path` names an existing file system entry of any kind (a symbolic
// link counts by what it points at). False for a null or empty path.
bool PathExists(const char* path);
// Whether `path` names a folder (a symbolic link counts by what it points at).
bool IsFolder(const std::string& path);

// Creates one folder (mode 0777 less the umask). FALSE when it exists
// already, its parent is missing or it cannot be made.
BOOL CreateDirectory(const char* path);

// Makes the folder `path` with every missing folder above it, each new one
// with `mode` (less the umask); links on the way are followed. True when
// `path` is a folder afterwards: one that existed, or that another thread or
// program made meanwhile, counts.
bool CreateFolders(const std::string& path, mode_t mode);

// As CreateFolders for the folders of `relative` ('/'-separated) below the
// folder `base`, but never through a symbolic link: `base` itself and every
// level must be a real folder. False when one is a link or anything but a
// folder, when a segment is "." or "..", or when a level cannot be made.
bool CreateFoldersBelow(const std::string& base, const std::string& relative, mode_t mode);

// Opens an existing regular file for reading without ever waiting: a FIFO,
// device or folder in its place is refused rather than opened, so no reader
// can be held up by what another program put there. Other programs that
// hold the file open do not matter. Returns the file descriptor, or -1 when
// the file is missing, unreadable or not a regular file (links are
// followed).
int OpenRegularFile(const char* path);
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
