#include "engine/crawler/robots_txt.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/crawler/string_set.h"

namespace {

CStringSet Parse(const std::string& text, bool truncated = false) {
  CStringSet set;
  ParseRobotsText(text, truncated, &set);
  return set;
}

TEST(StringSet, PrefixListedOnlyAtASegmentBoundaryIgnoringCase) {
  CStringSet set;
  set.Add("private");
  struct Case { const char* path; bool listed; } cases[] = {
      {"private", true}, {"private/a", true}, {"PRIVATE", true}, {"Private/x/y", true},
      {"privateer", false}, {"a/private", false}, {"", false}, {"priv", false},
  };
  for (const Case& c : cases) EXPECT_EQ(set.IsPrefixListed(c.path), c.listed) << c.path;
  EXPECT_TRUE(set.Contains("private"));
  EXPECT_FALSE(set.Contains("PRIVATE"));
}

TEST(RobotsTxt, StarGroupDisallowsItsPaths) {
  CStringSet set = Parse("User-agent: *\nDisallow: /private\nDisallow: /cgi-bin/\n");
  EXPECT_EQ(set.Count(), 2u);
  EXPECT_TRUE(set.Contains("private"));
  EXPECT_TRUE(set.Contains("cgi-bin/"));
}

TEST(RobotsTxt, CrLfReadsLikeLf) {
  CStringSet lf = Parse("user-agent: *\ndisallow: /a\ndisallow: /b/c\n");
  CStringSet crlf = Parse("user-agent: *\r\ndisallow: /a\r\ndisallow: /b/c\r\n");
  EXPECT_EQ(crlf.Count(), 2u);
  EXPECT_TRUE(crlf.Contains("a"));
  EXPECT_TRUE(crlf.Contains("b/c"));
  EXPECT_EQ(lf.Count(), crlf.Count());
}

TEST(RobotsTxt, OtherRobotsAndLinesBeforeAnyGroupAreIgnored) {
  CStringSet set = Parse(
      "Disallow: /before\n"
      "User-agent: googlebot\nDisallow: /google\n"
      "User-agent: *\nDisallow: /all\n"
      "User-agent: other\nDisallow: /other\n"
      "User-agent: *bot\nDisallow: /starbot\n");
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_TRUE(set.Contains("all"));
}

TEST(RobotsTxt, KeysIgnoreCaseAndLeadingBlanks) {
  CStringSet set = Parse(" \tUSER-AGENT:\t*\n  DISALLOW:  /x\n");
  EXPECT_TRUE(set.Contains("x"));
}

TEST(RobotsTxt, DisallowSlashAddsTheEmptyPrefix) {
  CStringSet set = Parse("User-agent: *\nDisallow: /\n");
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_TRUE(set.Contains(""));
}

TEST(RobotsTxt, ValuesWithoutSlashAndEmptyValuesAreIgnored) {
  CStringSet set = Parse("User-agent: *\nDisallow:\nDisallow: private\nAllow: /x\n");
  EXPECT_EQ(set.Count(), 0u);
}

TEST(RobotsTxt, LastLineWithoutLineFeedCounts) {
  EXPECT_TRUE(Parse("User-agent: *\nDisallow: /last").Contains("last"));
  EXPECT_TRUE(Parse("User-agent: *\r\nDisallow: /last\r").Contains("last"));
}

TEST(RobotsTxt, TruncatedTextDropsItsCutLine) {
  CStringSet set = Parse("User-agent: *\nDisallow: /whole\nDisallow: /cu", /*truncated=*/true);
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_TRUE(set.Contains("whole"));
}

TEST(RobotsTxt, OverlongLinesArePassedOver) {
  std::string longest_kept = "Disallow: /" + std::string(1023 - 11, 'k');
  std::string too_long = "Disallow: /" + std::string(1024 - 11, 'x');
  CStringSet set = Parse("User-agent: *\n" + too_long + "\n" + longest_kept + "\n");
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_TRUE(set.Contains(longest_kept.substr(11)));
}

TEST(RobotsTxt, HostileInputNeverCrashes) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  garbage += "\nUser-agent: *\nDisallow: /ok\n";
  garbage += std::string(100000, '\n');
  garbage += std::string("\0\0Disallow: /nul", 16);
  CStringSet set = Parse(garbage);
  EXPECT_TRUE(set.Contains("ok"));
}

}  // namespace
