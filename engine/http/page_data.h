#ifndef SNAPVINE_ENGINE_HTTP_PAGE_DATA_H_
#define SNAPVINE_ENGINE_HTTP_PAGE_DATA_H_

// The body of one downloaded response. It stays in memory up to its spill
// limit (at most 1024 bytes) and moves into a temporary file in the user's
// private temporary folder as soon as it grows past it, keeping the first
// 1024 bytes as its head. An accepted picture is then moved, not copied,
// from there into its gallery.
//
// Reference-counted: the last Release deletes the object and its temporary
// file. One thread uses a page data at a time: the request's reader appends
// while its request is marked as writing (web_request.h); the crawl thread
// reads, saves and releases once the request is complete. Temporary files
// come from CreateTempFile (platform/files/temp_file.h).

#include <atomic>
#include <string>
#include <string_view>

#include "platform/base/types.h"

class CPageData {
 public:
  // Reference count 1, no content; spill limit min(limit, 1024).
  explicit CPageData(LONG limit);
  CPageData(const CPageData&) = delete;
  CPageData& operator=(const CPageData&) = delete;

  void AddRef() { ++references_; }
  void Release();

  // Adds bytes at the end; false when the temporary file cannot be created
  // or written (a short write included). After a false nothing more should
  // be appended.
  bool Append(const void* data, LONG length);
  LONG GetSize() const { return size_; }
  LONG GetSpillLimit() const { return spill_limit_; }
  // Loads spilled content into memory (the file stays). Returns -1 without
  // content, the size when `buffer` is null, -1 when `capacity` is smaller
  // than the size, else copies the content (no NUL) and returns its size.
  LONG ReadAll(void* buffer, LONG capacity);
  // Makes the content the file at `path`, creating missing parent folders.
  // Fails, leaving the content where it was, when `path` exists, holds a ".."
  // segment, or the write or move fails. Afterwards nothing is deleted at the
  // last release.
  bool SaveAs(const std::string& path);
  // A file that holds the content (closed, so others may open it): the saved
  // path, else the temporary file (written first for content in memory).
  // "" without content; null when the file cannot be written. Valid until
  // the next call that changes the page data.
  const char* GetFileName();
  // The MIME type sniffed from the head (or the memory content); "" without
  // content.
  std::string GetMimeType() const;
  // Making a temporary file costs more than writing a picture into it, so
  // the request's reader makes it ahead, outside the request's lock, for a
  // body announced longer than the spill limit: CreateSpillFile makes one
  // (any thread; no page data is touched), AdoptSpillFile gives it to a
  // page data without a temporary file, which spills into it when it grows
  // past the limit. A file adopted but never spilled into goes with the
  // page data. False (the caller closes and removes the file) when the page
  // data has or had a temporary file, or one adopted already.
  static int CreateSpillFile(std::string* path);
  bool AdoptSpillFile(int fd, const std::string& path);
  // The first bytes of the content, at hand without a file read: all of it
  // while in memory, else its head of at most 1024 bytes. Valid until the
  // next call that changes the page data.
  std::string_view GetHead() const { return has_buffer_ ? buffer_ : head_; }

 private:
  ~CPageData();
  bool Flush();
  // The adopted file, else a new temporary file; -1 when none can be made.
  int TakeSpillFile(std::string* path);
  bool WriteToFile(const char* data, std::size_t length);
  void CloseFile();

  std::atomic<LONG> references_{1};
  std::string temp_path_;   // the temporary file, "" while in memory or saved
  std::string saved_path_;
  std::string buffer_;      // the memory content
  bool has_buffer_ = false;
  LONG size_ = 0;           // every byte appended
  int fd_ = -1;             // the open temporary file
  LONG spill_limit_;
  std::string head_;        // the first bytes of spilled content, at most 1024
  int adopted_fd_ = -1;     // an adopted file not yet spilled into
  std::string adopted_path_;
};

#endif  // SNAPVINE_ENGINE_HTTP_PAGE_DATA_H_
