#include "platform/inet/url_combine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct Case {
  const char* relative;
  const char* expected;
};

// RFC 3986 section 5.4, against its base "http://a/b/c/d;p?q". One row
// differs in form only: "//g" comes back with the empty path written as "/"
// (section 6.2.3 makes the two the same resource).
const Case kRfcExamples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g/"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    // Abnormal examples (5.4.2).
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},  // the strict reading
};

// A reference, the base it is resolved against and the result.
struct Combined {
  const char* base;
  const char* relative;
  const char* expected;
};

void ExpectCombined(std::initializer_list<Combined> cases) {
  for (const Combined& c : cases) {
    std::string combined;
    EXPECT_TRUE(CombineUrl(c.base, c.relative, &combined)) << c.base << " " << c.relative;
    EXPECT_EQ(combined, c.expected) << c.base << " " << c.relative;
  }
}

TEST(CombineUrl, ResolvesTheRfcExamples) {
  for (const Case& c : kRfcExamples) {
    std::string combined = "untouched";
    EXPECT_TRUE(CombineUrl("http://a/b/c/d;p?q", c.relative, &combined)) << c.relative;
    EXPECT_EQ(combined, c.expected) << c.relative;
  }
}

TEST(CombineUrl, HandlesWhatPagesHold) {
  ExpectCombined({
      {"http://h/dir/page.html", "mailto:someone@example.com", "mailto:someone@example.com"},
      {"http://h/dir/page.html", "javascript:go('x y')", "javascript:go('x%20y')"},
      {"http://h/dir/page.html#old", "#new", "http://h/dir/page.html#new"},
      {"http://h/dir/page.html?q=1", "#f", "http://h/dir/page.html?q=1#f"},
      {"https://h:8443/a/b", "//other/x", "https://other/x"},
      {"http://h/a/", "caf\xC3\xA9 menu.html", "http://h/a/caf%C3%A9%20menu.html"},
      {"http://h/a/", "x?q=\xE4\xB8\xAD", "http://h/a/x?q=%E4%B8%AD"},
      {"http://h/a/", "%41%zz", "http://h/a/%41%zz"},
      {"http://h", "g", "http://h/g"},
      {"file:///srv/site/index.html", "pics/a.jpg", "file:///srv/site/pics/a.jpg"},
      {"http://h/a/b", "FTP://Files.Example/x/../y", "ftp://Files.Example/y"},
      // A module's resources: the path after "res://" is the module's own.
      {"res:///opt/x.so/options.htm", "options.htm/OnOk", "res:///opt/x.so/options.htm/OnOk"},
      {"res:///opt/x.so/a/b.htm?q#f", "../c d.gif", "res:///opt/x.so/c%20d.gif"},
      {"res:///opt/x.so/view.htm#top", "", "res:///opt/x.so/view.htm"},
      {"res:///opt/x.so/view.htm", "../../../x", "res:///x"},
  });
}

// Escapes in a host are never decoded: decoding gave raw UTF-8 or invalid
// bytes, and "%34" became the host "4", which combines again as "0.0.0.4",
// so that one page could be visited under two spellings.
TEST(CombineUrl, KeepsTheEscapesOfAHostInOneStableForm) {
  const std::initializer_list<Combined> cases = {
      {"http://a/b/c", "//cdn.ex%E2%80%93mple/x", "http://cdn.ex%E2%80%93mple/x"},
      {"http://a/b/c", "//%B6/", "http://%B6/"},
      {"http://a/b/c", "//%34", "http://%34/"},
      {"http://a/b/c", "//u:p@%34:81/x", "http://u:p@%34:81/x"},
      {"http://a/b/c", "HTTP://ex%e2%80%93mple/y", "http://ex%E2%80%93mple/y"},
      {"http://%34/d/", "x", "http://%34/d/x"},
      {"http://ex%c3%a9/d/", "/y?q", "http://ex%C3%A9/y?q"},
      // One slash or three after the scheme are read as the two of an
      // authority; the host keeps its escapes all the same.
      {"http://a/b/c", "http:/%34/p", "http://%34/p"},
      {"http://a/b/c", "HTTPS:///%b6/", "https://%B6/"},
      {"http:/A%FF/h/", "y", "http://A%FF/h/y"},
      {"http:///A\xff/h/", "y", "http://A%FF/h/y"},
      // Schemes that libcurl merges keep the base's host as well.
      {"other://%FFh/d/", "../y", "other://%FFh/y"},
      // Numeric hosts written as such come out in dotted form at once.
      {"http://a/b/c", "http://4/", "http://0.0.0.4/"},
      {"http://a/b/c", "//0x7f.1/", "http://127.0.0.1/"},
  };
  ExpectCombined(cases);
  for (const Combined& c : cases) {
    std::string again;
    ASSERT_TRUE(CombineUrl(c.expected, "", &again));
    EXPECT_EQ(again, c.expected);
    ASSERT_TRUE(CombineUrl("http://other/", c.expected, &again));
    EXPECT_EQ(again, c.expected);
  }
}

TEST(CombineUrl, MergesPathsAsTheRfcSays) {
  ExpectCombined({
      // A query after a path that ends in a folder keeps the folder's '/'.
      {"http://a/b/c/d", "./?q", "http://a/b/c/?q"},
      {"http://a/b/c/d", "../?q", "http://a/b/?q"},
      // Empty segments are kept; dot segments around them go.
      {"http://a/b/c/d", ".//x", "http://a/b/c//x"},
      {"http://a/b/c/d", "x/..//y", "http://a/b/c//y"},
      // An empty query or fragment is left out, as in every normal form.
      {"http://a/b/c/d?q", "x?", "http://a/b/c/x"},
      {"http://a/b/c/d?q", "?", "http://a/b/c/d"},
      {"http://a/b/c/d?q", "x?y#", "http://a/b/c/x?y"},
      {"http://a/b/c/d?q#f", "#", "http://a/b/c/d?q#"},
      {"https://u@h:8443/a/b", "c/./d/../e", "https://u@h:8443/a/c/e"},
      {"http://h/a/", "/../..", "http://h/"},
  });
}

TEST(UrlCombiner, ResolvesManyReferencesAgainstOneBase) {
  UrlCombiner combiner("http://a/b/c/d;p?q");
  ASSERT_TRUE(combiner.has_base());
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : kRfcExamples) {
      std::string combined;
      EXPECT_TRUE(combiner.Combine(c.relative, &combined)) << c.relative;
      EXPECT_EQ(combined, c.expected) << c.relative;
    }
  }
  UrlCombiner none("about:blank");
  EXPECT_FALSE(none.has_base());
  std::string combined = "untouched";
  EXPECT_FALSE(none.Combine("g", &combined));
  EXPECT_TRUE(none.Combine("http://x/y/../z", &combined));
  EXPECT_EQ(combined, "http://x/z");
}

TEST(CombineUrl, FailsWithoutAnAbsoluteBase) {
  for (const char* base : {"about:blank", "relative/path", "", "http://"}) {
    std::string combined = "untouched";
    EXPECT_FALSE(CombineUrl(base, "g", &combined)) << base;
    EXPECT_EQ(combined, "untouched");
  }
}

TEST(EscapeUrlText, EscapesOnlyWhatAUrlCannotHold) {
  EXPECT_EQ(EscapeUrlText("a b\"<>`\x7F\x01\xC3\xA9"), "a%20b%22%3C%3E%60%7F%01%C3%A9");
  EXPECT_EQ(EscapeUrlText("/p?q=1&r=%20#f~:@+"), "/p?q=1&r=%20#f~:@+");
}

TEST(HasUrlScheme, FollowsTheSchemeSyntax) {
  EXPECT_TRUE(HasUrlScheme("http://x"));
  EXPECT_TRUE(HasUrlScheme("a+b-c.d:"));
  EXPECT_FALSE(HasUrlScheme("1http://x"));
  EXPECT_FALSE(HasUrlScheme("./a:b"));
  EXPECT_FALSE(HasUrlScheme("a/b:c"));
  EXPECT_FALSE(HasUrlScheme(""));
}

}  // namespace
