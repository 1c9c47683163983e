#ifndef SNAPVINE_ENGINE_COMMON_PATTERN_LIST_H_
#define SNAPVINE_ENGINE_COMMON_PATTERN_LIST_H_

#include <string>
#include <string_view>
#include <vector>

// An ordered list of regular-expression patterns, in the order of insertion;
// duplicates are allowed.
using PatternList = std::vector<std::string>;

// True when both lists have the same number of entries, every entry of `a`
// occurs in `b` and every entry of `b` occurs in `a` (byte for byte). Order
// does not matter and duplicates are not counted: (x, x, y) equals (x, y, y),
// but (x, x, y) does not equal (x, y, z) either way round.
bool StringListsEqual(const PatternList& a, const PatternList& b);

// Appends a copy of `text`; a null text is appended as the empty text.
void AppendString(PatternList* list, const char* text);

// `default_result` when `list` is empty. Otherwise true as soon as one entry,
// in list order, compiled as a Perl-compatible expression that ignores case,
// is found anywhere in `text`; false when none is. Text and patterns are
// UTF-8; bytes that are not valid UTF-8 in the text are tolerated (they match
// no character). An entry that does not compile, or whose search runs into
// the match limits, does not match. Patterns are compiled on every call;
// nothing is cached. Any thread.
bool MatchesAnyPattern(const PatternList& list, std::string_view text, bool default_result);

#endif  // SNAPVINE_ENGINE_COMMON_PATTERN_LIST_H_
