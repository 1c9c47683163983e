#include "galleries/safe_name.h"

#include <cstring>

bool IsForbiddenNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) return true;
  return std::strchr("\"*:<>?|", c) != nullptr;
}

namespace {

bool IsOnlyDots(std::string_view s) {
  return s.find_first_not_of('.') == std::string_view::npos;
}

bool IsSafeSegment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  for (char c : segment) {
    if (IsForbiddenNameChar(c)) return false;
  }
  return true;
}

}  // namespace

bool IsSafeGalleryName(std::string_view name) {
  if (name.empty() || IsOnlyDots(name)) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || IsForbiddenNameChar(c)) return false;
  }
  return true;
}

bool IsSafeRelativeName(std::string_view name) {
  size_t start = 0;
  while (true) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string_view segment =
        name.substr(start, end == std::string_view::npos ? end : end - start);
    if (!IsSafeSegment(segment)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string ToFileSystemSeparators(std::string_view relative) {
  std::string path(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}
