#include "platform/files/special_folders.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

BOOL SHGetSpecialFolderPath(int csidl, bool create, std::string* path) {
  GUserDirectory directory;
  const char* fallback_name;
  if (csidl == CSIDL_MYPICTURES) {
    directory = G_USER_DIRECTORY_PICTURES;
    fallback_name = "Pictures";
  } else if (csidl == CSIDL_PERSONAL) {
    directory = G_USER_DIRECTORY_DOCUMENTS;
    fallback_name = "Documents";
  } else {
    return FALSE;
  }
  std::string folder;
  if (const char* configured = g_get_user_special_dir(directory); configured != nullptr) {
    folder = configured;
  } else {
    const char* home = g_get_home_dir();
    if (home == nullptr || home[0] != '/') return FALSE;
    folder = std::string(home) + "/" + fallback_name;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (create) g_mkdir_with_parents(folder.c_str(), 0755);
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return FALSE;
  *path = folder;
  return TRUE;
}
