#ifndef SNAPVINE_GALLERIES_SAFE_NAME_H_
#define SNAPVINE_GALLERIES_SAFE_NAME_H_

#include <string>
#include <string_view>

// Checks on names that come from outside (URLs, description files, folder
// listings) before they become part of a path inside the gallery location.
// Galleries are plain folders that users copy between machines, so a name is
// held to what a Windows file system could hold as well: that keeps purged
// picture names (which use characters no such name may hold) unmatchable and
// keeps '\' free as the stored sub-folder separator.

// True when `c` cannot appear in a file name: '"', '*', ':', '<', '>', '?',
// '|' and the bytes 1 to 31 (NUL is never part of a name either).
bool IsForbiddenNameChar(char c);

// A gallery folder's name: not empty, not made only of dots, no '/' or '\',
// no forbidden character. Only such names are ever joined to the location.
bool IsSafeGalleryName(std::string_view name);

// A picture's file name relative to its gallery folder, as stored: segments
// separated by '\' or '/', each non-empty, neither "." nor "..", without
// forbidden characters. Absolute names ("/x", "C:\x") fail.
bool IsSafeRelativeName(std::string_view name);

// `relative` with every '\' turned into '/', for building a file-system path.
std::string ToFileSystemSeparators(std::string_view relative);

#endif  // SNAPVINE_GALLERIES_SAFE_NAME_H_
