#ifndef SNAPVINE_GALLERIES_SAFE_NAME_H_
#define SNAPVINE_GALLERIES_SAFE_NAME_H_

#include <string_view>

// Whether `name`, a picture's file name relative to its gallery folder (as a
// description file or gallery.txt holds it, sub-folders separated by '\' or
// '/'), names something inside that folder and could exist on Windows:
// every segment between separators is non-empty, neither "." nor "..", and
// holds no byte below 32 and none of " * : < > ? |. So absolute names
// ("/etc/passwd", "\x", "C:\x") and climbing names ("..\x", "a/../../x") are
// refused. Records with any other name are dropped when read.
bool IsSafeRelativeName(std::string_view name);

#endif  // SNAPVINE_GALLERIES_SAFE_NAME_H_
