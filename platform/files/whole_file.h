#ifndef SNAPVINE_PLATFORM_FILES_WHOLE_FILE_H_
#define SNAPVINE_PLATFORM_FILES_WHOLE_FILE_H_

// Reading a whole file into memory. Any thread.

#include <string>

// True with the whole content of the regular file at `path` in *bytes (an
// empty file gives ""; a file that shrinks while it is read gives what was
// there). False when it cannot be opened or read, is no regular file (a
// FIFO is refused at once, never waited on), or is 2 GiB or larger.
bool ReadWholeFile(const std::string& path, std::string* bytes);

#endif  // SNAPVINE_PLATFORM_FILES_WHOLE_FILE_H_
