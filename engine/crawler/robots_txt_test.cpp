#include "engine/crawler/robots_txt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rules = std::vector<std::string>;

struct ParseCase {
  const char* name;
  std::string text;
  Rules rules;
};

class RobotsParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RobotsParse, Rules) { EXPECT_EQ(ParseRobotsText(GetParam().text, false), GetParam().rules); }

INSTANTIATE_TEST_SUITE_P(
    Texts, RobotsParse,
    testing::Values(
        ParseCase{"StarGroup",
                  "User-agent: *\nDisallow: /private\nDisallow: /cgi-bin/\n",
                  {"private", "cgi-bin/"}},
        ParseCase{"CrLfAndCrReadLikeLf",
                  "user-agent: *\r\ndisallow: /a\rdisallow: /b/c\r\n",
                  {"a", "b/c"}},
        ParseCase{"OtherRobotsAndLinesBeforeAnyGroup",
                  "Disallow: /before\n"
                  "User-agent: googlebot\nDisallow: /google\n"
                  "User-agent: *\nDisallow: /all\n"
                  "User-agent: other\nDisallow: /other\n"
                  "User-agent: *bot\nDisallow: /starbot\n",
                  {"all"}},
        // A group may name several robots; "*" need not come first.
        ParseCase{"StarAfterAnotherAgent",
                  "User-agent: googlebot\nUser-agent: *\nDisallow: /both\n"
                  "User-agent: *\nUser-agent: other\nDisallow: /also\n",
                  {"both", "also"}},
        // Empty lines, comments and other records do not end a group.
        ParseCase{"GroupGoesOnPastOtherLines",
                  "User-agent: *\n\n# a comment\nCrawl-delay: 5\nSitemap: /map.xml\n"
                  "Disallow: /x\n\nDisallow: /y\n",
                  {"x", "y"}},
        // An Allow line is a rule too: a user agent after it starts a group.
        ParseCase{"AgentAfterARuleStartsAGroup",
                  "User-agent: *\nAllow: /ok\nUser-agent: other\nDisallow: /other\n",
                  {}},
        ParseCase{"TrailingBlanksAndComments",
                  "User-agent: * \t# everyone\nDisallow: /x # not this\nDisallow: /y\t \n"
                  "Disallow: /z#tight\n",
                  {"x", "y", "z"}},
        ParseCase{"BlanksAroundKeysAndColons", " \tUSER-AGENT :\t*\n  DISALLOW\t:  /x\n", {"x"}},
        ParseCase{"DisallowSlashIsTheEmptyRule", "User-agent: *\nDisallow: /\n", {""}},
        ParseCase{"ValuesWithoutSlashAndEmptyValues",
                  "User-agent: *\nDisallow:\nDisallow: private\nDisallow: # none\nAllow: /x\n",
                  {}},
        ParseCase{"LastLineWithoutAnEnd", "User-agent: *\nDisallow: /last", {"last"}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBFUser-agent: *\nDisallow: /bom\n", {"bom"}},
        // Rules compare with the crawler's percent-encoded paths.
        ParseCase{"RulesAreEncodedLikePaths",
                  "User-agent: *\nDisallow: /caf\xC3\xA9 x\n",
                  {"caf%C3%A9%20x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobotsTxt, TruncatedTextDropsItsCutLine) {
  EXPECT_EQ(ParseRobotsText("User-agent: *\nDisallow: /whole\nDisallow: /cu", true),
            Rules{"whole"});
}

TEST(RobotsTxt, OverlongLinesArePassedOver) {
  std::string longest_kept = "Disallow: /" + std::string(1023 - 11, 'k');
  std::string too_long = "Disallow: /" + std::string(1024 - 11, 'x');
  EXPECT_EQ(ParseRobotsText("User-agent: *\n" + too_long + "\n" + longest_kept + "\n", false),
            Rules{longest_kept.substr(11)});
}

TEST(RobotsTxt, HostileInputNeverCrashes) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  garbage += "\nUser-agent: *\nDisallow: /ok\n";
  garbage += std::string(100000, '\n');
  garbage += std::string("\0\0Disallow: /nul", 16);
  Rules rules = ParseRobotsText(garbage, false);
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules[0], "ok");
}

TEST(RobotsTxt, RulesMatchPathPrefixesIgnoringCase) {
  struct Case {
    const char* rule;
    const char* path;
    bool matches;
  } cases[] = {
      {"private", "private", true},
      {"private", "private/a", true},
      {"private", "PRIVATE", true},
      {"private", "privateer", true},  // a prefix, as RFC 9309 matches
      {"private", "a/private", false},
      {"private", "priv", false},
      {"private/", "private/p.html", true},
      {"private/", "private", false},
      {"", "", true},
      {"", "anything/at/all", true},
      {"cgi", "cgi?x=1", true},
      {"search?q=", "search?q=cats", true},
      {"search?q=", "search", false},
      // '*' stands for any run, '$' for the end.
      {"*.gif$", "a/b.gif", true},
      {"*.gif$", "a/b.gif?x", false},
      {"*.gif", "a/b.gif?x", true},
      {"a*b*c", "aXXbYYc/d", true},
      {"a*b*c", "aXXcYYb", false},
      {"x$", "x", true},
      {"x$", "xy", false},
      {"*", "", true},
      {"**", "z", true},
      // Each piece after a '*' is looked for past the pieces before it, and
      // an anchored last piece ends the path without reusing them.
      {"*aab", "aaab", true},
      {"*ab*ab", "abab", true},
      {"*ab*ab", "aba", false},
      {"a*a$", "a", false},
      {"a*a$", "aXa", true},
      {"*AbC$", "xxabcabc", true},
      {"*abc$", "xxabcab", false},
      {"p*x*", "pYX", true},
      // A rule that would make a naive matcher retry its long piece at every
      // place of a long path still gives the right answer.
      {"*aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
      {"*aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab$",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RobotsRuleMatches(c.rule, c.path), c.matches) << c.rule << " ~ " << c.path;
  }
}

TEST(RobotsTxt, RulesOfAHost) {
  CRobotsRules robots;
  EXPECT_FALSE(robots.IsRead());
  EXPECT_FALSE(robots.IsAsked());
  robots.SetAsked();
  EXPECT_TRUE(robots.IsAsked());
  robots.SetRead("User-agent: *\nDisallow: /private/\nDisallow: /*.cgi$\n");
  EXPECT_TRUE(robots.IsRead());
  EXPECT_FALSE(robots.IsAsked());
  EXPECT_TRUE(robots.Disallows("private/p.html"));
  EXPECT_TRUE(robots.Disallows("bin/run.cgi"));
  EXPECT_FALSE(robots.Disallows("private"));
  EXPECT_FALSE(robots.Disallows("index.html"));
  CRobotsRules none;
  none.SetRead();
  EXPECT_TRUE(none.IsRead());
  EXPECT_FALSE(none.Disallows(""));
}

}  // namespace
