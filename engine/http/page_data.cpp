/*
 * Holds a response body as it moves from memory to a temporary file to its saved place. Append
 * fills buffer_ until size_ exceeds the limit, then takes a spill file and Flush empties the
 * buffer into it; later bytes go straight to fd_. has_buffer_ tells whether memory holds the whole
 * content, and temp_path_ whether a file does; after ReadAll both can be true. SaveAs ends
 * ownership of the file by clearing temp_path_, which is what the destructor unlinks.
 */
#include "engine/http/page_data.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/common/file_utils.h"
#include "platform/base/kernel.h"
#include "platform/files/move_file.h"
#include "platform/files/temp_file.h"
#include "platform/files/whole_file.h"
#include "platform/files/write_all.h"
#include "platform/urlmon/mime_sniffer.h"

namespace {

constexpr LONG kMaxSpillLimit = 1024;
constexpr std::size_t kHeadSize = 1024;

int CreateExclusive(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Compares whole segments, so "x/../escape" is caught at its second segment while "a..b" passes.
bool HasDotDotSegment(const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find('/', start);
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) {
      return true;
    }
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

// A limit of 25600 becomes 1024; 100 stays 100.
CPageData::CPageData(LONG limit) : spill_limit_(std::min(limit, kMaxSpillLimit)) {}

CPageData::~CPageData() {
  CloseFile();
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  if (adopted_fd_ >= 0) {
    close(adopted_fd_);
    unlink(adopted_path_.c_str());
  }
}

int CPageData::CreateSpillFile(std::string* path) { return CreateTempFile(path, "dpt"); }

bool CPageData::AdoptSpillFile(int fd, const std::string& path) {
  // A temporary or saved path means the content already has its file, so an adopted one could not
  // be spilled into.
  if (fd < 0 || adopted_fd_ >= 0 || !temp_path_.empty() || !saved_path_.empty()) return false;
  adopted_fd_ = fd;
  adopted_path_ = path;
  return true;
}

int CPageData::TakeSpillFile(std::string* path) {
  if (adopted_fd_ < 0) return CreateTempFile(path, "dpt");
  *path = adopted_path_;
  const int fd = adopted_fd_;
  // The caller owns the descriptor and path from here; clearing both keeps the destructor from
  // closing and unlinking them.
  adopted_fd_ = -1;
  adopted_path_.clear();
  return fd;
}

void CPageData::Release() {
  if (--references_ == 0) delete this;
}

void CPageData::CloseFile() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool CPageData::WriteToFile(const char* data, std::size_t length) {
  if (WriteAll(fd_, data, length)) return true;
  CloseFile();
  return false;
}

bool CPageData::Append(const void* data, LONG length) {
  if (length < 0 || (length > 0 && data == nullptr)) return false;
  // Subtracting avoids overflow: with size_ at 2147483000 only 647 more bytes fit.
  if (length > LONG(0x7FFFFFFF) - size_) return false;
  const char* bytes = static_cast<const char*>(data);
  if (fd_ < 0 && !temp_path_.empty()) {
    // Content already in its file (closed by ReadAll or GetFileName): add to
    // the same file, so no second file is started.
    fd_ = open(temp_path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
    buffer_.clear();
    has_buffer_ = false;
  }
  if (fd_ >= 0) {
    if (!WriteToFile(bytes, static_cast<std::size_t>(length))) return false;
    // The head may still be short here, as when GetFileName wrote a 15-byte body to its file
    // before more arrived.
    if (head_.size() < kHeadSize) {
      head_.append(bytes, std::min<std::size_t>(kHeadSize - head_.size(), length));
    }
    size_ += length;
    return true;
  }
  buffer_.append(bytes, static_cast<std::size_t>(length));
  has_buffer_ = true;
  size_ += length;
  if (size_ <= spill_limit_) return true;
  std::string path;
  int fd = TakeSpillFile(&path);
  // The new bytes are already in buffer_ and counted in size_, so ReadAll still returns them after
  // this failure.
  if (fd < 0) return false;
  temp_path_ = path;
  fd_ = fd;
  return Flush();
}

bool CPageData::Flush() {
  if (!has_buffer_ || fd_ < 0) return false;
  if (!WriteToFile(buffer_.data(), buffer_.size())) return false;
  // Taken before the buffer is cleared, since GetHead and GetMimeType rely on it once the content
  // is only on disk.
  head_ = buffer_.substr(0, kHeadSize);
  buffer_.clear();
  buffer_.shrink_to_fit();
  has_buffer_ = false;
  return true;
}

LONG CPageData::ReadAll(void* buffer, LONG capacity) {
  CloseFile();
  if (!has_buffer_ && !temp_path_.empty()) {
    std::string content;
    if (ReadWholeFile(temp_path_, &content) && !content.empty()) {
      buffer_ = std::move(content);
      has_buffer_ = true;
      size_ = static_cast<LONG>(buffer_.size());
    }
  }
  if (!has_buffer_ || size_ <= 0) return -1;
  // A null buffer asks for the size, but the content has been loaded by then.
  if (buffer == nullptr) return size_;
  if (capacity < size_) return -1;
  std::memcpy(buffer, buffer_.data(), static_cast<std::size_t>(size_));
  return size_;
}

bool CPageData::SaveAs(const std::string& path) {
  if (path.empty() || HasDotDotSegment(path)) return false;
  std::size_t slash = path.rfind('/');
  // No slash, or only a leading one, means there is no parent folder to create.
  auto make_folder = [&] {
    return slash == std::string::npos || slash == 0 ||
           CreateDirectoryPath(path.substr(0, slash).c_str());
  };
  if (!temp_path_.empty()) {
    CloseFile();
    // The folder is made only when the move finds it missing: most saves go
    // into a folder that is there.
    if (!MoveFileNoReplace(temp_path_, path) &&
        (!make_folder() || !MoveFileNoReplace(temp_path_, path))) {
      return false;
    }
    temp_path_.clear();
    saved_path_ = path;
    return true;
  }
  if (!has_buffer_ || !make_folder()) return false;
  // Never replaces an existing file; on failure only the file made here goes.
  int fd = CreateExclusive(path);
  if (fd < 0) return false;
  // Flush writes to fd_, so the target file stands in for the temporary one.
  fd_ = fd;
  std::string content = buffer_;
  bool ok = Flush();
  CloseFile();
  if (!ok) {
    unlink(path.c_str());
    buffer_ = std::move(content);
    has_buffer_ = true;
    return false;
  }
  saved_path_ = path;
  return true;
}

const char* CPageData::GetFileName() {
  if (!saved_path_.empty()) return saved_path_.c_str();
  if (temp_path_.empty() && has_buffer_) {
    std::string path;
    int fd = TakeSpillFile(&path);
    if (fd < 0) return nullptr;
    temp_path_ = path;
    fd_ = fd;
    if (!Flush()) {
      // Flush clears the buffer only after a complete write, so dropping the file leaves the
      // content in memory as before.
      unlink(temp_path_.c_str());
      temp_path_.clear();
      return nullptr;
    }
  }
  CloseFile();
  return temp_path_.c_str();
}

std::string CPageData::GetMimeType() const {
  std::string mime;
  // After ReadAll reloads a spilled body, the buffer is used again instead of the head.
  const std::string& first = !temp_path_.empty() && !has_buffer_ ? head_ : buffer_;
  if (size_ <= 0 || !SniffMimeType(first.data(), first.size(), &mime)) return "";
  return mime;
}
