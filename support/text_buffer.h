#ifndef SNAPVINE_SUPPORT_TEXT_BUFFER_H_
#define SNAPVINE_SUPPORT_TEXT_BUFFER_H_

// A growable text that writers of XML and HTML build their output in: text
// is only appended, through one printf-style operation, and read out whole.
//
// Text that must arrive verbatim (a name, a fragment of HTML) is always the
// argument of a "%s" conversion, never the format; the compiler checks the
// format of every call.
//
// Storage: nothing until the first non-empty append, which takes exactly
// what it needs; later appends double the capacity as often as needed. The
// storage only grows. When memory cannot be had, the append does nothing and
// the text already held stays intact.
//
// Threads: one buffer belongs to one thread.

#include <cstdint>
#include <string>

class CTextBuffer {
 public:
  CTextBuffer();
  virtual ~CTextBuffer();
  CTextBuffer(const CTextBuffer&) = delete;
  CTextBuffer& operator=(const CTextBuffer&) = delete;

  // Appends the arguments formatted by `format` (the C library's printf
  // conversions). A null format, an empty result or a failed conversion
  // appends nothing. A formatted text holding a NUL (a "%c" of 0) is cut
  // there.
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A copy of the whole text; "" when nothing was appended.
  std::string GetText() const;

  // Characters held (terminator excluded), and the storage's size in bytes
  // (terminator included; 0 while nothing is stored).
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_; }

 private:
  char* data_;         // owned (malloc); NUL-terminated; null until first append
  int32_t capacity_;   // bytes of data_, terminator included
  int32_t length_;     // characters of text, terminator excluded
};

#endif  // SNAPVINE_SUPPORT_TEXT_BUFFER_H_
