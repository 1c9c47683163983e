#include "platform/files/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "platform/base/kernel.h"
#include "platform/files/files.h"

namespace {

constexpr int kMaxTempNumber = 99999;
constexpr const char kRunPrefix[] = "proc-";
constexpr const char kLockSuffix[] = ".lock";

std::string RunName(long pid) { return kRunPrefix + std::to_string(pid); }

// The pid of a name "proc-<pid>" or "proc-<pid>.lock", or 0.
long PidOfName(const std::string& name) {
  if (name.compare(0, sizeof kRunPrefix - 1, kRunPrefix) != 0) return 0;
  std::string rest = name.substr(sizeof kRunPrefix - 1);
  std::size_t suffix = rest.size() >= sizeof kLockSuffix - 1
                           ? rest.size() - (sizeof kLockSuffix - 1)
                           : std::string::npos;
  if (suffix != std::string::npos && rest.compare(suffix, std::string::npos, kLockSuffix) == 0) {
    rest.resize(suffix);
  }
  if (rest.empty() || rest.size() > 10 || rest.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::strtol(rest.c_str(), nullptr, 10);
}

// Takes the exclusive lock of the lock file at `path`, creating it; with
// `wait` until it is free, else only when it is free at once. Returns the
// descriptor that holds it, or -1. A lock file that was removed while the
// lock was awaited is not the one at `path` any more: the new one is taken.
int TakeLock(const std::string& path, bool wait) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
      close(fd);
      return -1;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

// Removes the entries of a real folder and the folder; anything else of the
// name (a link included) is removed itself, never followed.
void RemoveFolder(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlink(path.c_str());
    return;
  }
  int dir_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return;
  if (DIR* dir = fdopendir(dir_fd)) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") unlinkat(dir_fd, name.c_str(), 0);
    }
    closedir(dir);  // closes dir_fd
  } else {
    close(dir_fd);
  }
  rmdir(path.c_str());
}

int RemoveStaleIn(const std::string& root) {
  std::set<long> pids;
  if (DIR* dir = opendir(root.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (long pid = PidOfName(entry->d_name); pid > 0 && pid != getpid()) pids.insert(pid);
    }
    closedir(dir);
  }
  int removed = 0;
  for (long pid : pids) {
    std::string lock_path = root + RunName(pid) + kLockSuffix;
    int fd = TakeLock(lock_path, false);
    if (fd < 0) continue;  // its process lives
    RemoveFolder(root + RunName(pid));
    unlink(lock_path.c_str());
    close(fd);
    ++removed;
  }
  return removed;
}

// The folders this process made, by temporary folder; their locks are held
// until the process ends.
struct RunFolders {
  std::mutex mutex;
  long pid = 0;                                 // guarded by mutex
  struct Run {
    std::string folder;     // ends in '/'
    std::string lock_path;
    int lock_fd;
  };
  std::map<std::string, Run> by_root;  // guarded by mutex
  // The temporary folder last found for the environment that names it
  // (XDG_CACHE_HOME, HOME), so that a new file costs no walk of its path.
  std::string environment;  // guarded by mutex
  std::string root;         // guarded by mutex
};

RunFolders& Runs() {
  static auto* runs = new RunFolders;
  return *runs;
}

std::string Environment() {
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  return std::string(cache != nullptr ? cache : "") + '\n' + (home != nullptr ? home : "");
}

// GetTempPath, asked again only when the environment changed or `again`.
std::string TempRoot(bool again) {
  std::string environment = Environment();
  RunFolders& runs = Runs();
  {
    std::lock_guard<std::mutex> lock(runs.mutex);
    if (!again && !runs.root.empty() && runs.environment == environment) return runs.root;
  }
  std::string root = GetTempPath();
  std::lock_guard<std::mutex> lock(runs.mutex);
  runs.environment = environment;
  runs.root = root;
  return root;
}

// Registered with atexit by the first folder made.
void RemoveOwnRuns() { RemoveOwnTempFiles(); }

// The calling process's folder in `root`, ending in '/', made (after the
// stale ones are gone) on first use or when `again`; "" when it cannot be
// had.
std::string RunFolderIn(const std::string& root, bool again) {
  RunFolders& runs = Runs();
  std::lock_guard<std::mutex> lock(runs.mutex);
  if (runs.pid != getpid()) {
    // A forked child holds none of its parent's locks.
    runs.pid = getpid();
    runs.by_root.clear();
  }
  auto found = runs.by_root.find(root);
  if (found != runs.by_root.end()) {
    if (!again) return found->second.folder;
    close(found->second.lock_fd);
    runs.by_root.erase(found);
  }
  RemoveStaleIn(root);
  std::string name = RunName(getpid());
  // Held until the process ends.
  int lock_fd = TakeLock(root + name + kLockSuffix, true);
  if (lock_fd < 0) return "";
  std::string folder = root + name;
  // A folder left by an earlier process of the same pid holds nothing of
  // ours; one that is there when it is made again holds our files.
  if (!again) RemoveFolder(folder);
  struct stat info;
  if (mkdir(folder.c_str(), 0700) != 0 &&
      !(errno == EEXIST && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    close(lock_fd);
    return "";
  }
  folder += '/';
  runs.by_root[root] = {folder, root + name + kLockSuffix, lock_fd};
  static std::once_flag at_exit;
  std::call_once(at_exit, [] { atexit(RemoveOwnRuns); });
  return folder;
}

int CreateIn(const std::string& folder, const char* extension, std::string* path) {
  DWORD thread = GetCurrentThreadId();
  for (int n = 0; n < kMaxTempNumber; ++n) {
    char name[64];
    if (extension != nullptr) {
      std::snprintf(name, sizeof name, "tmp%05d.%u.", n, thread);
    } else {
      std::snprintf(name, sizeof name, "tmp%05d.%u", n, thread);
    }
    std::string candidate = folder + name + (extension != nullptr ? extension : "");
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int CreateTempFile(std::string* path, const char* extension) {
  // The folders are made again (once) when something removed them.
  for (bool again : {false, true}) {
    std::string root = TempRoot(again);
    if (root.empty()) return -1;
    std::string folder = RunFolderIn(root, again);
    if (folder.empty()) return -1;
    int fd = CreateIn(folder, extension, path);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}

int RemoveStaleTempFiles() {
  std::string root = GetTempPath();
  return root.empty() ? 0 : RemoveStaleIn(root);
}

void RemoveOwnTempFiles() {
  RunFolders& runs = Runs();
  std::lock_guard<std::mutex> lock(runs.mutex);
  if (runs.pid != getpid()) return;  // a forked child that made none of its own
  for (auto& [root, run] : runs.by_root) {
    RemoveFolder(run.folder.substr(0, run.folder.size() - 1));
    unlink(run.lock_path.c_str());
    close(run.lock_fd);
  }
  runs.by_root.clear();
}
