#include "support/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextBufferTest, NewBufferHoldsNothing) {
  CTextBuffer buffer;
  EXPECT_EQ(buffer.GetText(), "");
  EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(TextBufferTest, EmptyAppendsTakeNoStorage) {
  CTextBuffer buffer;
  buffer.AppendFormat("%s", "");
  buffer.AppendFormat(nullptr);
  buffer.AppendFormat("%.0s", "hidden");
  EXPECT_EQ(buffer.GetText(), "");
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(TextBufferTest, FirstAppendFitsExactlyThenCapacityDoubles) {
  CTextBuffer buffer;
  buffer.AppendFormat("%s", "abc");
  EXPECT_EQ(buffer.GetCapacity(), 4);
  buffer.AppendFormat("%s", "de");
  EXPECT_EQ(buffer.GetText(), "abcde");
  EXPECT_EQ(buffer.GetLength(), 5);
  EXPECT_EQ(buffer.GetCapacity(), 8);
  // One append several doublings long.
  buffer.AppendFormat("%s", std::string(40, 'x').c_str());
  EXPECT_EQ(buffer.GetLength(), 45);
  EXPECT_EQ(buffer.GetCapacity(), 64);
  EXPECT_EQ(buffer.GetText(), "abcde" + std::string(40, 'x'));
}

TEST(TextBufferTest, FormatConversionsAndVerbatimText) {
  CTextBuffer buffer;
  buffer.AppendFormat("%d %%", 50);
  // Text passed through "%s" arrives as it stands, conversions and all.
  buffer.AppendFormat("|%s|", "100% %d %s %n");
  buffer.AppendFormat("%.1f KB %5s%-3d.", 9.96, "ab", 7);
  EXPECT_EQ(buffer.GetText(), "50 %|100% %d %s %n|10.0 KB    ab7  .");
}

TEST(TextBufferTest, TextIsCutAtAFormattedNul) {
  CTextBuffer buffer;
  buffer.AppendFormat("ab%cde", 0);
  EXPECT_EQ(buffer.GetText(), "ab");
  buffer.AppendFormat("%c", 0);  // measures 1, holds nothing
  buffer.AppendFormat("x%cy", 0);
  EXPECT_EQ(buffer.GetText(), "abx");
  EXPECT_EQ(buffer.GetLength(), 3);
}

TEST(TextBufferTest, ManyAppendsKeepEveryByte) {
  CTextBuffer buffer;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    buffer.AppendFormat("<line n=\"%d\">%s</line>\r\n", i, "&amp;");
    expected += "<line n=\"" + std::to_string(i) + "\">&amp;</line>\r\n";
  }
  EXPECT_EQ(buffer.GetText(), expected);
  EXPECT_LT(buffer.GetLength(), buffer.GetCapacity());
}

}  // namespace
