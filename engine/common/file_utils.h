#ifndef SNAPVINE_ENGINE_COMMON_FILE_UTILS_H_
#define SNAPVINE_ENGINE_COMMON_FILE_UTILS_H_

#include "platform/base/types.h"

// Small operations on file names, files and folders shared by the crawler
// and the gallery store. Any thread.

// The text after the last "." of the whole of `name` (a pointer into it), or
// null when it holds no "."; "" when it ends in ".". A dot in an earlier part
// of a path or URL counts (for a.b/c the extension is b/c), and a query after
// the extension stays part of it.
const char* GetFileExtension(const char* name);

// Whether the text after the last "." is jpg, jpeg, gif, bmp or png,
// ignoring ASCII case. False without a ".".
bool IsPictureFileName(const char* name);

// Makes sure the folder `path` exists, creating missing folders from the
// outside in; true when it exists afterwards. Folders are separated by '/';
// a name without any '/' is never created, while the root "/" exists.
bool CreateDirectoryPath(const char* path);

// Moves the file or folder (with its contents) to the Recycle Bin, without
// any dialog; true on success. When it cannot go to the Recycle Bin the
// result is false and nothing is deleted.
bool DeleteToRecycleBin(const char* path);

// The last-write time of a file, read after opening it for reading with no
// sharing: up to 5 attempts, without pause, so a file that another program
// holds open without sharing fails. At the first successful open the result
// is whether the time could be read; false when all 5 attempts fail.
bool GetFileWriteTime(const char* name, FILETIME* time);

#endif  // SNAPVINE_ENGINE_COMMON_FILE_UTILS_H_
