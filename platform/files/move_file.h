#ifndef SNAPVINE_PLATFORM_FILES_MOVE_FILE_H_
#define SNAPVINE_PLATFORM_FILES_MOVE_FILE_H_

// Moving a file without ever replacing one (MoveFileA's contract).

#include <string>

// Moves the regular file `from` to `to`; false when `to` exists (any kind of
// entry, a dangling symlink included), when `from` is missing or on any
// error. Within one file system the move is a rename. Across file systems
// the content is copied into `to`, created exclusively with mode 0600, and
// `from` is removed only once the copy is complete; a failed copy removes
// the partial `to` and keeps `from`. Any thread.
bool MoveFileNoReplace(const std::string& from, const std::string& to);

// Test seam: when true, every move takes the copying path as though the two
// names were on different file systems.
void SetMoveFileForceCopyForTesting(bool force_copy);

#endif  // SNAPVINE_PLATFORM_FILES_MOVE_FILE_H_
