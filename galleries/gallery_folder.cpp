#include "galleries/gallery_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "galleries/name_order.h"

EntryKind GetEntryKind(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return EntryKind::kNone;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

EntryKind GetEntryKindBelow(const std::string& base, const std::string& relative) {
  std::string path = base;
  size_t start = 0;
  while (true) {
    const size_t end = relative.find('/', start);
    path += "/" + relative.substr(start, end == std::string::npos ? end : end - start);
    if (end == std::string::npos) return GetEntryKind(path);
    if (GetEntryKind(path) != EntryKind::kFolder) return EntryKind::kNone;
    start = end + 1;
  }
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  if (folder.empty()) return false;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names->emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names->begin(), names->end());
  return true;
}

std::string FindFirstXmlFile(const std::string& folder) {
  std::vector<std::string> names;
  ListFolder(folder, &names);
  std::string best;
  for (const std::string& name : names) {
    if (name.size() < 4 || !EqualNamesIgnoringCase(name.substr(name.size() - 4), ".xml")) continue;
    if (GetEntryKind(folder + "/" + name) != EntryKind::kFile) continue;
    if (best.empty() || CompareNamesIgnoringCase(name, best) < 0) best = name;
  }
  return best;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::string& text) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return false;
  // The temporary name starts with '.' and does not end in ".xml", so no
  // reader ever takes a half-written file for a description file.
  const std::string temp_base =
      path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_base + std::to_string(getpid()) + "." + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  ok = (fsync(fd) == 0) && ok;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool GetFileWriteTimeNs(const std::string& path, int64_t* time_ns) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *time_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool CreateFoldersBelow(const std::string& base, const std::string& relative) {
  std::string path = base;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      path += "/" + relative.substr(start, end - start);
      if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
      if (GetEntryKind(path) != EntryKind::kFolder) return false;
    }
    start = end + 1;
  }
  return true;
}

bool RemoveFileEntry(const std::string& path) {
  return !path.empty() && unlink(path.c_str()) == 0;
}
