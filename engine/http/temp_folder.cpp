/*
 * Chooses a folder from the environment, makes its parents with CreateFolderPath and the last
 * folder by itself with mode 0700, then checks the result on disk, because a folder that was
 * already there keeps its old owner and mode.
 */
#include "engine/http/temp_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool CreateFolderPath(const std::string& path) {
  struct stat info;
  if (path.empty()) return false;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return false;
  // With only "/a" present, "/a/b/c" first makes "/a/b" through this call; a slash at index 0
  // means the parent is the root.
  if (slash > 0 && !CreateFolderPath(trimmed.substr(0, slash))) return false;
  return mkdir(trimmed.c_str(), 0777) == 0 || errno == EEXIST;
}

bool GetPrivateTempFolder(std::string* folder) {
  std::string path;
  const char* override_dir = getenv("SNAPVINE_TEMP_DIR");
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  if (override_dir != nullptr && *override_dir == '/') {
    path = override_dir;
  } else if (cache != nullptr && *cache == '/') {
    path = std::string(cache) + "/snapvine/tmp";
  } else if (home != nullptr && *home == '/') {
    path = std::string(home) + "/.cache/snapvine/tmp";
  } else {
    return false;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (slash > 0 && !CreateFolderPath(path.substr(0, slash))) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  // lstat reports a link itself only when the path has no trailing slash, hence the trimming
  // above. The mask 077 rejects any group or other bit, so 0750 fails.
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    return false;
  }
  *folder = path + "/";
  return true;
}
