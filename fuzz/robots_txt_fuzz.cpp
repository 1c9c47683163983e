// robots.txt: the input is a robots.txt file, read whole and as cut short;
// its first line also serves as a request path to look up in its rules.
// Rule matching is checked against a plain table-filling matcher.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crawler/robots_txt.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/ascii.h"
#include "platform/inet/url_combine.h"

using fuzz_support::Require;

namespace {

// Whether `rule` matches `path` as RobotsRuleMatches documents it, worked
// out for every prefix of the rule against every prefix of the path.
bool MatchesByTable(std::string_view rule, std::string_view path) {
  const bool anchored = rule.ends_with('$');
  if (anchored) rule.remove_suffix(1);
  // row[j]: the rule's first i characters match the path's first j.
  std::vector<char> row(path.size() + 1, 0);
  row[0] = 1;
  for (char c : rule) {
    std::vector<char> next(path.size() + 1, 0);
    for (size_t j = 0; j <= path.size(); ++j) {
      if (c == '*') {
        next[j] = row[j] || (j > 0 && next[j - 1]);
      } else if (j > 0) {
        next[j] = row[j - 1] && AsciiToLower(c) == AsciiToLower(path[j - 1]);
      }
    }
    row.swap(next);
  }
  if (anchored) return row[path.size()];
  for (char matched : row) {
    if (matched) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> whole = ParseRobotsText(text, false);
  const std::vector<std::string> cut = ParseRobotsText(text, true);
  // Cutting drops at most the last line, which ends no group early.
  Require(cut.size() <= whole.size() && cut.size() + 1 >= whole.size() &&
              std::equal(cut.begin(), cut.end(), whole.begin()),
          "a text cut short loses at most its last rule");
  for (const std::string& rule : whole) {
    Require(EscapeUrlText(rule) == rule, "a rule holds only what a URL can hold");
  }

  const std::string_view path = fuzz_support::SplitFirstLine(data, size).line;
  CRobotsRules rules;
  rules.SetRead(text);
  Require(rules.IsRead(), "rules that were set are read");
  bool any = false;
  for (const std::string& rule : whole) {
    const bool matches = RobotsRuleMatches(rule, path);
    Require(matches == MatchesByTable(rule, path), "a rule matches as documented");
    any = any || matches;
  }
  Require(rules.Disallows(path) == any, "a path is disallowed when some rule matches it");
  return 0;
}
