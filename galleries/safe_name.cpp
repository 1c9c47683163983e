#include "galleries/safe_name.h"

#include <cstring>

bool IsSafeRelativeName(std::string_view name) {
  size_t start = 0;
  while (true) {
    size_t end = name.find_first_of("\\/", start);
    std::string_view segment =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (static_cast<unsigned char>(c) < 32 || (c != '\0' && strchr("\"*:<>?|", c) != nullptr)) {
        return false;
      }
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}
