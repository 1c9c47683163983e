#include "platform/files/files.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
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

// Opens the folder `name` below `dir_fd` (AT_FDCWD: the current folder) for
// use as the base of further *at calls, never through a link; -1 on failure.
int OpenRealFolder(int dir_fd, const char* name) {
  return openat(dir_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PathExists(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  struct stat status;
  return stat(path, &status) == 0;
}

BOOL CreateDirectory(const char* path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  return mkdir(path, 0777) == 0 ? TRUE : FALSE;
}

bool CreateFolders(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Every prefix that ends before a '/', then the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && prefix.back() != '/' && mkdir(prefix.c_str(), mode) != 0 &&
        errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

bool CreateFoldersBelow(const std::string& base, const std::string& relative, mode_t mode) {
  int dir_fd = OpenRealFolder(AT_FDCWD, base.c_str());
  for (size_t start = 0; dir_fd >= 0 && start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string segment = relative.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;
    int next = -1;
    if (segment != "." && segment != ".." &&
        (mkdirat(dir_fd, segment.c_str(), mode) == 0 || errno == EEXIST)) {
      next = OpenRealFolder(dir_fd, segment.c_str());
    }
    close(dir_fd);
    dir_fd = next;
  }
  if (dir_fd < 0) return false;
  close(dir_fd);
  return true;
}

int OpenRegularFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  // O_NONBLOCK keeps a FIFO from waiting for a writer; regular files read
  // the same with it.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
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
  if (!CreateFolders(folder, 0700) || !IsPrivateFolder(folder)) return "";
  return folder + "/";
}
