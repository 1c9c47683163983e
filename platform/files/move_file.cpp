#include "platform/files/move_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/write_all.h"

namespace {

std::atomic<bool> force_copy{false};

bool CopyThenRemove(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return false;
  }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) {
    unlink(to.c_str());
    return false;
  }
  unlink(from.c_str());
  return true;
}

}  // namespace

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  struct stat info;
  if (lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // An existing `to` is never replaced: every way below fails on it.
  if (force_copy) return CopyThenRemove(from, to);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EXDEV) return CopyThenRemove(from, to);
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot rename without replacing: a hard link fails
    // on an existing name just the same.
    if (link(from.c_str(), to.c_str()) == 0) {
      unlink(from.c_str());
      return true;
    }
    if (errno == EXDEV || errno == EPERM) return CopyThenRemove(from, to);
  }
  return false;
}

void SetMoveFileForceCopyForTesting(bool value) { force_copy = value; }
