#include "support/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CTextBuffer::CTextBuffer() : data_(nullptr), capacity_(0), length_(0) {}

CTextBuffer::~CTextBuffer() { free(data_); }

void CTextBuffer::AppendFormat(const char* format, ...) {
  if (format == nullptr) return;

  // Measure first (formatting into no storage at all), then format for real.
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int measured = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (measured < 1 || measured >= INT32_MAX - length_) {
    va_end(again);
    return;
  }
  char* piece = static_cast<char*>(malloc(static_cast<size_t>(measured) + 1));
  if (piece == nullptr) {
    va_end(again);
    return;
  }
  vsnprintf(piece, static_cast<size_t>(measured) + 1, format, again);
  va_end(again);
  int32_t added = static_cast<int32_t>(strlen(piece));
  if (added == 0) {
    free(piece);
    return;
  }

  if (data_ == nullptr) {
    data_ = piece;
    length_ = added;
    capacity_ = added + 1;
    return;
  }
  int64_t capacity = capacity_;
  while (length_ + static_cast<int64_t>(added) >= capacity) capacity *= 2;
  if (capacity > INT32_MAX) capacity = INT32_MAX;
  if (capacity != capacity_) {
    char* grown = static_cast<char*>(realloc(data_, static_cast<size_t>(capacity)));
    if (grown == nullptr) {
      free(piece);
      return;
    }
    data_ = grown;
    capacity_ = static_cast<int32_t>(capacity);
  }
  memcpy(data_ + length_, piece, static_cast<size_t>(added) + 1);
  length_ += added;
  free(piece);
}

std::string CTextBuffer::GetText() const {
  return data_ == nullptr ? std::string() : std::string(data_, static_cast<size_t>(length_));
}
