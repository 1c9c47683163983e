#ifndef SNAPVINE_PLATFORM_FILES_SPECIAL_FOLDERS_H_
#define SNAPVINE_PLATFORM_FILES_SPECIAL_FOLDERS_H_

#include <string>

#include "platform/base/types.h"

// The user's special folders that the system asks for.
constexpr int CSIDL_PERSONAL = 0x05;    // Documents
constexpr int CSIDL_MYPICTURES = 0x27;  // Pictures

// The folder's full path, without a trailing '/': the XDG user folder
// (XDG_DOCUMENTS_DIR, XDG_PICTURES_DIR of user-dirs.dirs), else ~/Documents
// or ~/Pictures. With `create`, a missing folder (and its parents) is made.
// FALSE for another `csidl`, when no home folder is known, or when the
// folder does not exist (after creating, when asked to). GLib reads HOME and
// XDG_CONFIG_HOME once per process, on first use. Any thread.
BOOL SHGetSpecialFolderPath(int csidl, bool create, std::string* path);

#endif  // SNAPVINE_PLATFORM_FILES_SPECIAL_FOLDERS_H_
