#include "galleries/safe_name.h"

#include <gtest/gtest.h>

#include <string>

#include "galleries/gallery_format.h"

namespace {

TEST(SafeNameTest, Table) {
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"a.jpg", true},          {"sub\\a.jpg", true},      {"a/b/c.gif", true},
      {"..a.jpg", true},        {"a..b", true},            {"\xc3\xa9.jpg", true},
      {"", false},              {".", false},              {"..", false},
      {"../x", false},          {"..\\x", false},          {"a/../../x", false},
      {"/etc/passwd", false},   {"\\x.jpg", false},        {"C:\\x.jpg", false},
      {"a//b", false},          {"a/", false},             {"a\\.\\b", false},
      {"a?.jpg", false},        {"a*.jpg", false},         {"a|b", false},
      {"a\"b", false},          {"a<b>", false},           {"a\tb", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
  }
}

TEST(GalleryFormatTest, LeadingDecimal) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},        {"abc", 0},          {"12", 12},          {"  7x", 7},
      {"\t-3", -3},   {"+4", 4},           {"- 4", 0},          {"1 2", 1},
      {"2147483647", INT32_MAX},           {"99999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},          {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
  }
}

TEST(GalleryFormatTest, EscapeUrlControls) {
  EXPECT_EQ(EscapeUrlControls("http://h/a b?c=%41"), "http://h/a b?c=%41");
  EXPECT_EQ(EscapeUrlControls("a\tb\r\nc\x7f\x1f"), "a%09b%0D%0Ac%7F%1F");
  EXPECT_EQ(EscapeUrlControls(std::string("a\0b", 3)), "a%00b");
  EXPECT_EQ(EscapeUrlControls("\xc3\xa9"), "\xc3\xa9");
}

}  // namespace
