#include "platform/files/files.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Seconds from 1 January 1601 to 1 January 1970.
constexpr int64_t kEpochDifferenceSeconds = 11644473600LL;

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

// Creates every missing folder of the absolute `path`, each new one 0700.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// The folder is ours alone: a folder, not a link, owned by us, 0700.
bool IsPrivateFolder(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) {
    return false;
  }
  if ((status.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

bool PathExists(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  struct stat status;
  return stat(path, &status) == 0;
}

BOOL CreateDirectory(const char* path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  return mkdir(path, 0777) == 0 ? TRUE : FALSE;
}

int OpenFileNoShare(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseFile(int fd) {
  if (fd >= 0) close(fd);
}

BOOL GetFileTime(int fd, FILETIME* last_write) {
  struct stat status;
  if (fstat(fd, &status) != 0) return FALSE;
  *last_write = FileTimeFromUnixTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  return TRUE;
}

FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds) {
  uint64_t ticks = static_cast<uint64_t>(seconds + kEpochDifferenceSeconds) * 10000000ULL +
                   static_cast<uint64_t>(nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

std::string GetTempPath() {
  std::string cache;
  const char* xdg_cache = getenv("XDG_CACHE_HOME");
  if (xdg_cache != nullptr && xdg_cache[0] == '/') {
    cache = xdg_cache;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return "";
    cache = home + "/.cache";
  }
  std::string folder = cache + "/snapvine/tmp";
  if (!MakeFolders(folder) || !IsPrivateFolder(folder)) return "";
  return folder + "/";
}
