/*
 * One pass builds the result, looking at most two bytes ahead, so encoding an already encoded path
 * changes nothing.
 */
#include "engine/http/path_encoding.h"

#include <cstring>

#include "platform/base/ascii.h"
#include "platform/inet/percent_escape.h"

std::string EncodeUrlPath(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::strchr("~:/+@&?=._-", c) != nullptr;
    // strchr also finds the list's terminating NUL, so a zero byte would pass as plain without the
    // first test.
    if (c != 0 && plain) {
      out.push_back(static_cast<char>(c));
    } else if (c == '%' && i + 2 < path.size() && AsciiHexValue(path[i + 1]) >= 0 &&
               AsciiHexValue(path[i + 2]) >= 0) {
      out.push_back('%');
    } else {
      AppendPercentEscape(&out, c);
    }
  }
  return out;
}
