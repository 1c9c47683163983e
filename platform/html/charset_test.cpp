#include "platform/html/charset.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeHtmlBytes, ChoosesTheEncodingAsBrowsersDo) {
  const struct {
    const char* name;
    std::string bytes;
    const char* http_charset;
    const char* encoding;
    std::string text;
  } cases[] = {
      {"no hint: windows-1252", "caf\xE9 \x80", "", "WINDOWS-1252", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"undefined 1252 byte", "\x81", "", "WINDOWS-1252", "\xC2\x81"},
      {"utf-8 BOM beats all", "\xEF\xBB\xBF\xC3\xA9", "iso-8859-2", "UTF-8", "\xC3\xA9"},
      {"utf-16le BOM", std::string("\xFF\xFE\xE9\x00", 4), "", "UTF-16LE", "\xC3\xA9"},
      {"http charset beats meta", "<meta charset=utf-8>\xE9", "latin1", "WINDOWS-1252",
       "<meta charset=utf-8>\xC3\xA9"},
      {"meta charset", "<html><meta charset=\"UTF-8\">\xC3\xA9", "", "UTF-8",
       "<html><meta charset=\"UTF-8\">\xC3\xA9"},
      {"meta http-equiv", "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'>\xC1",
       "", "KOI8-R", "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'>\xD0\xB0"},
      {"meta in a comment is no meta", "<!-- <meta charset=utf-8> -->\xE9", "", "WINDOWS-1252",
       "<!-- <meta charset=utf-8> -->\xC3\xA9"},
      {"meta utf-16 means utf-8", "<meta charset=utf-16>\xC3\xA9", "", "UTF-8",
       "<meta charset=utf-16>\xC3\xA9"},
      {"unknown http label falls through", "\xE9", "x-no-such", "WINDOWS-1252", "\xC3\xA9"},
      {"shift_jis", "\x82\xA0", "Shift_JIS", "CP932", "\xE3\x81\x82"},
      {"invalid utf-8", "a\xFF\xC3(\xED\xA0\x80z", "utf-8", "UTF-8",
       "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"cut-off multibyte at the end", "\x82", "shift_jis", "CP932", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string encoding;
    EXPECT_EQ(DecodeHtmlBytes(c.bytes, c.http_charset, &encoding), c.text) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
}

TEST(DecodeHtmlBytes, LooksForMetaOnlyInTheFirstKilobyte) {
  std::string late = std::string(1100, ' ') + "<meta charset=utf-8>";
  std::string encoding;
  DecodeHtmlBytes(late, "", &encoding);
  EXPECT_EQ(encoding, "WINDOWS-1252");
}

TEST(EncodingForLabel, KnowsTheCommonLabels) {
  EXPECT_EQ(EncodingForLabel(" Latin1 "), "WINDOWS-1252");
  EXPECT_EQ(EncodingForLabel("us-ascii"), "WINDOWS-1252");
  EXPECT_EQ(EncodingForLabel("ISO-8859-2"), "ISO-8859-2");
  EXPECT_EQ(EncodingForLabel("windows-1251"), "WINDOWS-1251");
  EXPECT_EQ(EncodingForLabel("gb2312"), "GBK");
  EXPECT_EQ(EncodingForLabel("iso-8859-99"), "");
  EXPECT_EQ(EncodingForLabel("iso-8859-99999999999999999999"), "");
  EXPECT_EQ(EncodingForLabel("cp99999999999999999999"), "");
  EXPECT_EQ(EncodingForLabel(""), "");
}

TEST(CharsetFromContentType, ReadsTheParameter) {
  EXPECT_EQ(CharsetFromContentType("text/html; charset=UTF-8"), "utf-8");
  EXPECT_EQ(CharsetFromContentType("text/html;charset=\"iso-8859-1\";x=y"), "iso-8859-1");
  EXPECT_EQ(CharsetFromContentType("text/html"), "");
  EXPECT_EQ(CharsetFromContentType("text/html; charset=\"unterminated"), "");
}

}  // namespace
