#include "engine/crawler/robots_txt.h"

#include <strings.h>

#include "engine/crawler/string_set.h"

namespace {

constexpr size_t kMaxLineLength = 1024;

bool StartsWithKey(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && strncasecmp(line.data(), key.data(), key.size()) == 0;
}

std::string_view SkipBlanks(std::string_view text, std::string_view blanks) {
  size_t start = text.find_first_not_of(blanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

void ParseRobotsText(std::string_view text, bool truncated, CStringSet* disallowed) {
  bool group_applies = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      if (truncated) break;
      end = text.size();
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= kMaxLineLength) continue;
    line = SkipBlanks(line, " \t\r");
    if (StartsWithKey(line, "user-agent:")) {
      std::string_view value = SkipBlanks(line.substr(11), " \t");
      group_applies = value == "*";
    } else if (StartsWithKey(line, "disallow:")) {
      std::string_view value = SkipBlanks(line.substr(9), " \t");
      if (group_applies && !value.empty() && value.front() == '/') disallowed->Add(value.substr(1));
    }
  }
}
