#include "platform/files/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files/files.h"

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  // A FIFO or device in the file's place is refused, never waited on.
  int fd = OpenRegularFile(path.c_str());
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < INT_MAX;
  if (ok) {
    bytes->resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;  // the file shrank: keep what is there
        break;
      }
      done += static_cast<size_t>(n);
    }
    bytes->resize(done);
  }
  close(fd);
  if (!ok) bytes->clear();
  return ok;
}
