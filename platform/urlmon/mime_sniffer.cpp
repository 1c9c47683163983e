#include "platform/urlmon/mime_sniffer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ascii.h"

namespace {

constexpr std::size_t kPrefix = 256;

bool StartsWith(const unsigned char* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// True when a tag of `tags` starts at data[i] ('<' already matched at i).
bool TagAt(const unsigned char* data, std::size_t size, std::size_t i) {
  static const char* const kTags[] = {
      "html", "head", "body", "title", "script", "frameset", "iframe", "!doctype html", "a ",
      "img", "table", "div", "p>", "p ", "br", "pre", "font", "b>", "h1", "h2", "h3", "h4",
      "h5", "h6", "style", "meta", "link", "!--"};
  for (const char* tag : kTags) {
    std::size_t n = std::strlen(tag);
    if (i + 1 + n > size) continue;
    bool match = true;
    for (std::size_t k = 0; k < n && match; ++k) match = AsciiToLower(static_cast<char>(data[i + 1 + k])) == tag[k];
    if (!match) continue;
    // A tag name must end there ("<br" but not "<bravo").
    if (tag[n - 1] == ' ' || tag[n - 1] == '>' || tag[n - 1] == '-' || i + 1 + n == size) return true;
    unsigned char next = data[i + 1 + n];
    if (next == '>' || next == ' ' || next == '/' || next == '\t' || next == '\r' || next == '\n') {
      return true;
    }
  }
  return false;
}

bool IsBmp(const unsigned char* data, std::size_t size) {
  if (!StartsWith(data, size, "BM", 2) || size < 18) return false;
  unsigned header = data[14] | (data[15] << 8) | (data[16] << 16) | (unsigned(data[17]) << 24);
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
         header == 108 || header == 124;
}

}  // namespace

bool SniffMimeType(const void* content, std::size_t size, std::string* mime) {
  if (content == nullptr || size == 0) return false;
  const auto* data = static_cast<const unsigned char*>(content);
  size = std::min(size, kPrefix);
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) {
    *mime = "image/jpeg";
  } else if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    *mime = "image/gif";
  } else if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) {
    *mime = "image/png";
  } else if (IsBmp(data, size)) {
    *mime = "image/bmp";
  } else {
    bool html = false;
    bool text = true;
    for (std::size_t i = 0; i < size; ++i) {
      unsigned char c = data[i];
      if (c == '<' && TagAt(data, size, i)) html = true;
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') text = false;
      if (c == 0x7F) text = false;
    }
    if (html) {
      *mime = "text/html";
    } else if (StartsWith(data, size, "<?xml", 5)) {
      *mime = "text/xml";
    } else {
      *mime = text ? "text/plain" : "application/octet-stream";
    }
  }
  return true;
}
