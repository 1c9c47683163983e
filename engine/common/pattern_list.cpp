#include "engine/common/pattern_list.h"

#include <algorithm>
#include <memory>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Bounds on one search, so that a pathological pattern over a large page
// gives up (and counts as no match) instead of holding the crawl thread.
// The depth and heap limits bound the backtracking memory; the match limit
// bounds the time.
constexpr uint32_t kMatchLimit = 5000000;
constexpr uint32_t kDepthLimit = 1000000;
constexpr uint32_t kHeapLimitKib = 128 * 1024;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

bool Contains(const PatternList& list, const std::string& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

bool Matches(const std::string& pattern, std::string_view text, pcre2_match_context* context) {
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &error_offset,
                    nullptr));
  if (!code) return false;
  std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!data) return false;
  int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                           data.get(), context);
  // Zero means a match whose offsets did not fit: still a match. Every
  // negative result (no match, a limit, an error) is no match.
  return result >= 0;
}

}  // namespace

bool StringListsEqual(const PatternList& a, const PatternList& b) {
  if (a.size() != b.size()) return false;
  for (const std::string& entry : a) {
    if (!Contains(b, entry)) return false;
  }
  for (const std::string& entry : b) {
    if (!Contains(a, entry)) return false;
  }
  return true;
}

void AppendString(PatternList* list, const char* text) { list->emplace_back(text != nullptr ? text : ""); }

bool MatchesAnyPattern(const PatternList& list, std::string_view text, bool default_result) {
  if (list.empty()) return default_result;
  std::unique_ptr<pcre2_match_context, MatchContextFree> context(pcre2_match_context_create(nullptr));
  if (!context) return false;
  pcre2_set_match_limit(context.get(), kMatchLimit);
  pcre2_set_depth_limit(context.get(), kDepthLimit);
  pcre2_set_heap_limit(context.get(), kHeapLimitKib);
  for (const std::string& pattern : list) {
    if (Matches(pattern, text, context.get())) return true;
  }
  return false;
}
