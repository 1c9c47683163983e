#include "engine/crawler/robots_txt.h"

#include "platform/base/ascii.h"
#include "platform/inet/url_combine.h"

namespace {

constexpr size_t kMaxLineLength = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view TrimBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// The value of `line` when its key is `key` ("key : value # comment").
bool ValueOf(std::string_view line, std::string_view key, std::string_view* value) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  if (!EqualsIgnoringAsciiCase(TrimBlanks(line.substr(0, colon)), key)) return false;
  std::string_view rest = line.substr(colon + 1);
  *value = TrimBlanks(rest.substr(0, rest.find('#')));
  return true;
}

// The next line of `text` from *pos, without its end; false when none is
// left (a cut last line of a truncated text counts as none).
bool NextLine(std::string_view text, bool truncated, size_t* pos, std::string_view* line) {
  if (*pos >= text.size()) return false;
  const size_t end = text.find_first_of("\r\n", *pos);
  if (end == std::string_view::npos) {
    if (truncated) return false;
    *line = text.substr(*pos);
    *pos = text.size();
    return true;
  }
  *line = text.substr(*pos, end - *pos);
  *pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  return true;
}

// The first place at or after `from` where `piece` occurs in `text`, ASCII
// case ignored, or npos; Knuth-Morris-Pratt, so linear in both lengths.
size_t FindIgnoringAsciiCase(std::string_view text, std::string_view piece, size_t from) {
  if (piece.empty()) return from <= text.size() ? from : std::string_view::npos;
  // fallback[i]: the length of the longest proper prefix of piece[0..i] that
  // is also its suffix.
  std::vector<size_t> fallback(piece.size(), 0);
  for (size_t i = 1, k = 0; i < piece.size(); ++i) {
    while (k > 0 && AsciiToLower(piece[i]) != AsciiToLower(piece[k])) k = fallback[k - 1];
    if (AsciiToLower(piece[i]) == AsciiToLower(piece[k])) ++k;
    fallback[i] = k;
  }
  for (size_t i = from, k = 0; i < text.size(); ++i) {
    while (k > 0 && AsciiToLower(text[i]) != AsciiToLower(piece[k])) k = fallback[k - 1];
    if (AsciiToLower(text[i]) == AsciiToLower(piece[k])) ++k;
    if (k == piece.size()) return i + 1 - piece.size();
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string> ParseRobotsText(std::string_view text, bool truncated) {
  std::vector<std::string> rules;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  bool in_agents = false;      // the last line that counted named a user agent
  bool group_applies = false;  // the current group names "*"
  size_t pos = 0;
  std::string_view line;
  while (NextLine(text, truncated, &pos, &line)) {
    if (line.size() >= kMaxLineLength) continue;
    std::string_view value;
    if (ValueOf(line, "user-agent", &value)) {
      if (!in_agents) group_applies = false;
      in_agents = true;
      group_applies = group_applies || value == "*";
    } else if (ValueOf(line, "disallow", &value)) {
      in_agents = false;
      if (group_applies && value.starts_with('/')) rules.push_back(EscapeUrlText(value.substr(1)));
    } else if (ValueOf(line, "allow", &value)) {
      in_agents = false;  // a rule, though not one that is read
    }
    // Anything else (Sitemap, Crawl-delay, comments, empty lines) leaves the
    // group as it is.
  }
  return rules;
}

bool RobotsRuleMatches(std::string_view rule, std::string_view path) {
  const bool anchored = rule.ends_with('$');
  if (anchored) rule.remove_suffix(1);
  // The rule is its literal pieces between the '*'s. The first must begin
  // the path; each later one is taken where it first occurs after the one
  // before, which leaves the most room for the rest; an anchored last piece
  // must end the path. Each piece is searched once, in linear time, so that
  // a hostile rule costs no more than reading the path.
  size_t star = rule.find('*');
  const std::string_view first = rule.substr(0, star);
  if (star == std::string_view::npos) {
    return anchored ? EqualsIgnoringAsciiCase(path, first)
                    : EqualsIgnoringAsciiCase(path.substr(0, first.size()), first);
  }
  if (!EqualsIgnoringAsciiCase(path.substr(0, first.size()), first)) return false;
  size_t pos = first.size();
  for (;;) {
    const size_t next = rule.find('*', star + 1);
    const std::string_view piece = rule.substr(star + 1, next - star - 1);
    if (next == std::string_view::npos && anchored) {
      return path.size() - pos >= piece.size() &&
             EqualsIgnoringAsciiCase(path.substr(path.size() - piece.size()), piece);
    }
    const size_t found = FindIgnoringAsciiCase(path, piece, pos);
    if (found == std::string_view::npos) return false;
    if (next == std::string_view::npos) return true;
    pos = found + piece.size();
    star = next;
  }
}

void CRobotsRules::SetRead(std::string_view text, bool truncated) {
  rules_ = ParseRobotsText(text, truncated);
  state_ = State::kRead;
}

bool CRobotsRules::Disallows(std::string_view path) const {
  for (const std::string& rule : rules_) {
    if (RobotsRuleMatches(rule, path)) return true;
  }
  return false;
}
