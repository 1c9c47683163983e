// Pattern lists: the input is the patterns, one a line, then an empty line
// and the text they are searched in (a page's HTML or text, or a URL).

#include <cstdint>
#include <string_view>

#include "engine/common/pattern_list.h"
#include "fuzz/fuzz_support.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  PatternList patterns;
  std::string_view text;
  for (;;) {
    size_t end = input.find('\n');
    if (end == std::string_view::npos) {
      patterns.emplace_back(input);
      break;
    }
    if (end == 0) {
      text = input.substr(1);
      break;
    }
    patterns.emplace_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }

  Require(MatchesAnyPattern({}, text, true) && !MatchesAnyPattern({}, text, false),
          "an empty list gives the default");
  const bool any = MatchesAnyPattern(patterns, text, false);
  if (!patterns.empty()) {
    Require(MatchesAnyPattern(patterns, text, true) == any,
            "a list that is not empty ignores the default");
  }
  bool one = false;
  for (const std::string& pattern : patterns) {
    one = one || SearchPattern(pattern, text) == PatternSearch::kMatch;
  }
  Require(one == any, "a list matches when one of its patterns does");
  return 0;
}
