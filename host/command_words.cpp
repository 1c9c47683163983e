/*
 * Turns the text of host commands into words and numbers and quotes words so that they read back.
 * A command list is cut at its semicolons first, with quotes and backslashes left in the pieces,
 * so that the word splitter can still read them and take them off. The two therefore have to agree
 * on where a quoted part ends. No state is kept between calls.
 */
#include "host/command_words.h"

#include "platform/base/ascii.h"

bool SplitCommandWords(const std::string& line, std::vector<std::string>* words,
                       std::string* error) {
  words->clear();
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsAsciiSpace(line[at])) ++at;
    if (at == line.size()) break;
    if (words->empty() && line[at] == '#') break;
    std::string word;
    // A word ends at a blank outside quotes, so bare and quoted pieces that touch become one word:
    // a"b c"d gives "ab cd". A lone "" still adds an empty word.
    while (at < line.size() && !IsAsciiSpace(line[at])) {
      char quote = line[at];
      if (quote != '"' && quote != '\'') {
        word += line[at++];
        continue;
      }
      size_t close = ++at;
      for (;; ++close) {
        if (close == line.size()) {
          *error = std::string("no closing ") + quote + " in: " + line;
          words->clear();
          return false;
        }
        if (line[close] == quote) break;
        // Inside double quotes the backslash is dropped before a quote or another backslash;
        // before other characters it stays as text.
        if (quote == '"' && line[close] == '\\' && close + 1 < line.size() &&
            (line[close + 1] == '"' || line[close + 1] == '\\')) {
          ++close;
        }
        word += line[close];
      }
      at = close + 1;
    }
    words->push_back(std::move(word));
  }
  return true;
}

std::vector<std::string> SplitCommandList(const std::string& text) {
  std::vector<std::string> commands;
  std::string current;
  char quote = 0;
  auto flush = [&] {
    size_t begin = current.find_first_not_of(" \t\r\n");
    size_t end = current.find_last_not_of(" \t\r\n");
    if (begin != std::string::npos) commands.push_back(current.substr(begin, end - begin + 1));
    current.clear();
  };
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quote == 0 && c == ';') {
      flush();
      continue;
    }
    current += c;
    // Copies the backslash and the character after it together, so that an escaped quote does not
    // end the quoted part.
    if (quote == '"' && c == '\\' && at + 1 < text.size()) {
      current += text[++at];
    } else if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == quote) {
      quote = 0;
    }
  }
  flush();
  return commands;
}

std::string JoinWords(const std::vector<std::string>& words, size_t first) {
  std::string joined;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first) joined += ' ';
    joined += words[i];
  }
  return joined;
}

bool ParseNumber(const std::string& word, unsigned* number) {
  // Nine digits reach at most 999999999, which fits a 32-bit unsigned, so the sum below cannot
  // overflow. On failure `number` keeps its old value.
  if (word.empty() || word.size() > 9) return false;
  unsigned value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *number = value;
  return true;
}

int EntryByNumber(const std::string& word, size_t count) {
  unsigned number = 0;
  // Places count from 1 and indexes from 0: among three entries "#3" gives 2, while "#0" and "#4"
  // give -1.
  if (word.size() < 2 || word[0] != '#' || !ParseNumber(word.substr(1), &number)) return -1;
  return number >= 1 && number <= count ? static_cast<int>(number) - 1 : -1;
}

std::string QuoteWord(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word) {
    // The semicolon needs quotes too, or SplitCommandList would cut the command there.
    if (IsAsciiSpace(c) || c == '"' || c == '\'' || c == '\\' || c == ';') plain = false;
  }
  if (plain) return word;
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
