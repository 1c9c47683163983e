#ifndef SNAPVINE_HOST_COMMAND_WORDS_H_
#define SNAPVINE_HOST_COMMAND_WORDS_H_

// How the host reads its commands: a line is split into words at blanks; a
// word may be quoted with "..." or '...' to hold blanks (inside double
// quotes, \" and \\ stand for " and \). A line whose first word begins with
// '#' is a comment. Pure functions; any thread.

#include <string>
#include <vector>

// The words of `line`. False, with the reason in `error`, for an unclosed
// quote; a comment or blank line gives no words.
bool SplitCommandWords(const std::string& line, std::vector<std::string>* words,
                       std::string* error);

// The commands of a -c argument: `text` split at the semicolons that are
// outside quotes, each command trimmed of blanks; empty commands dropped.
std::vector<std::string> SplitCommandList(const std::string& text);

// `words` from `first` on, joined by one blank: the free text at the end of
// a command ("type 3 hello world").
std::string JoinWords(const std::vector<std::string>& words, size_t first);

// A word of decimal digits (at most nine) as its number; false for any
// other word.
bool ParseNumber(const std::string& word, unsigned* number);

// The index of the entry that a word "#N" names by its place among `count`
// entries (N from 1); -1 for any other word or a place beyond them.
int EntryByNumber(const std::string& word, size_t count);

// A word quoted for printing when it holds blanks or quotes, so that the
// printed form reads back as the same word.
std::string QuoteWord(const std::string& word);

#endif  // SNAPVINE_HOST_COMMAND_WORDS_H_
