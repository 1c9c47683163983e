/*
 * Checks the command reader with tables of inputs and expected results, and with round trips from
 * QuoteWord through SplitCommandWords. The cases sit mostly at the edges: empty words, touching
 * quoted parts, escapes, the longest number and places outside the list. Tables name the failing
 * input in their messages, since one loop runs many cases.
 */
#include "host/command_words.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using Words = std::vector<std::string>;

// In 'it''s' two quoted parts touch and give "its"; a doubled quote is no escape. A '#' starts a
// comment at the first word and is plain text in a#b.
TEST(CommandWordsTest, SplitsAtBlanksAndKeepsQuotedWordsWhole) {
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"open http://x/", {"open", "http://x/"}},
      {"  click   Hello  ", {"click", "Hello"}},
      {"click \"Stop Download\"", {"click", "Stop Download"}},
      {"type 5 'it''s'", {"type", "5", "its"}},
      {"type 5 \"say \\\"hi\\\" \\\\ there\"", {"type", "5", "say \"hi\" \\ there"}},
      {"type 5 a\"b c\"d", {"type", "5", "ab cd"}},
      {"type 5 \"\"", {"type", "5", ""}},
      {"# a comment", {}},
      {"   ", {}},
      {"select text a#b", {"select", "text", "a#b"}},
  };
  for (const Case& c : cases) {
    Words words;
    std::string error;
    ASSERT_TRUE(SplitCommandWords(c.line, &words, &error)) << c.line << ": " << error;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(CommandWordsTest, AnUnclosedQuoteIsAnError) {
  // Starts with a word in it, so that the test sees the failed call empty the list.
  Words words = {"left over"};
  std::string error;
  EXPECT_FALSE(SplitCommandWords("click \"Stop", &words, &error));
  EXPECT_TRUE(words.empty());
  EXPECT_NE(error.find("no closing \""), std::string::npos);
}

TEST(CommandWordsTest, CommandListsSplitAtSemicolonsOutsideQuotes) {
  // The empty command between the two semicolons and the one after the last are dropped.
  EXPECT_EQ(SplitCommandList("open http://x/; click 1 ;; status;"),
            (Words{"open http://x/", "click 1", "status"}));
  EXPECT_EQ(SplitCommandList("type 5 \"a; b\"; key Enter"),
            (Words{"type 5 \"a; b\"", "key Enter"}));
  EXPECT_EQ(SplitCommandList("type 5 'x;y'"), (Words{"type 5 'x;y'"}));
  // The text is type 5 "\";" once C++ has read the literal. The escaped quote does not close the
  // quoted part, so the semicolon stays inside it.
  EXPECT_EQ(SplitCommandList("type 5 \"\\\";\""), (Words{"type 5 \"\\\";\""}));
  EXPECT_TRUE(SplitCommandList(" ; ").empty());
}

TEST(CommandWordsTest, QuotedWordsReadBackAsThemselves) {
  // The empty word is the case that needs quotes without holding any special character: unquoted,
  // it would vanish and leave one word instead of two.
  for (const std::string word : {"plain", "two words", "", "say \"hi\"", "back\\slash", "a;b"}) {
    Words words;
    std::string error;
    ASSERT_TRUE(SplitCommandWords("x " + QuoteWord(word), &words, &error)) << word;
    ASSERT_EQ(words.size(), 2u) << word;
    EXPECT_EQ(words[1], word);
  }
  EXPECT_EQ(QuoteWord("plain"), "plain");
  EXPECT_EQ(JoinWords({"type", "5", "hello", "world"}, 2), "hello world");
}

TEST(CommandWordsTest, NumbersAreDigitsOnly) {
  struct Case {
    const char* word;
    bool ok;
    unsigned number;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42}, {"999999999", true, 999999999},
      {"1000000000", false, 0}, {"-1", false, 0}, {"4a", false, 0},
      {"", false, 0},           {" 4", false, 0},
  };
  for (const Case& c : cases) {
    // The 7 shows that a refused word leaves the number untouched.
    unsigned number = 7;
    EXPECT_EQ(ParseNumber(c.word, &number), c.ok) << c.word;
    EXPECT_EQ(number, c.ok ? c.number : 7u) << c.word;
  }
}

TEST(CommandWordsTest, AHashAndAPlaceNameAnEntry) {
  struct Case {
    const char* word;
    int index;
  } cases[] = {
      {"#1", 0},  {"#3", 2},   {"#4", -1}, {"#0", -1}, {"#", -1},
      {"3", -1},  {"#-1", -1}, {"# 2", -1}, {"#2a", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryByNumber(c.word, 3), c.index) << c.word;
  // With no entries even the first place is out of range.
  EXPECT_EQ(EntryByNumber("#1", 0), -1);
}

}  // namespace
