/*
 * Checks the parsing and writing of layout strings, and the comparing and stepping of record
 * lists, on texts held in memory. Rec makes the text of one ordinary record, while closing records
 * are appended separately, so a test can leave one out, double it or misplace it. The formatting
 * tests compare their output with the same pieces, which ties both directions to one spelling of
 * the format.
 */
#include "toolband/layout_record.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Spelled out here instead of using the header's constants, so a change to the written form makes
// the formatting tests fail.
constexpr char kEndBar[] = "(end-bar);-1;-1;(default);0;0;0;";
constexpr char kEndMenu[] = "(end-menu);-1;-1;(default);0;0;0;";

// One record's text as the layout string writes it.
std::string Rec(const std::string& command, int kind, const std::string& caption = "(default)",
                int flags = 0, int image = 0, int width = 0, int style = 0) {
  // The parameters are not in field order: flags and image come before width and style, with the
  // seldom needed ones last, while the text has style, caption, width, flags, image.
  return command + ";" + std::to_string(kind) + ";" + std::to_string(style) + ";" + caption + ";" +
         std::to_string(width) + ";" + std::to_string(flags) + ";" + std::to_string(image) + ";";
}

// A record `levels` menus deep: every menu holds the next one.
std::string NestedMenus(int levels) {
  // Kind 6 is a menu. NestedMenus(1) gives the header, one menu record, one "(end-menu)" record
  // and the "(end-bar)" record.
  std::string text = "7;";
  for (int i = 0; i < levels; ++i) text += Rec("M", 6);
  for (int i = 0; i < levels; ++i) text += kEndMenu;
  return text + kEndBar;
}

// The commands of a layout in order, closing records as "|".
std::string Commands(const ToolBandLayout& layout) {
  std::string out;
  for (const ToolBandLayoutRecord& record : layout) {
    if (!out.empty()) out += " ";
    out += record.IsClosing() ? "|" : *record.command;
  }
  return out;
}

TEST(LayoutRecordTest, WellFormedStringsParse) {
  struct Case {
    std::string text;
    std::string commands;
  } cases[] = {
      {std::string("7;") + kEndBar, "|"},
      {"7;" + Rec("A", 2, "Go") + Rec("(separator)", 0) + kEndBar, "A (separator) |"},
      {"7;" + Rec("M", 6) + Rec("A", 2) + Rec("N", 6) + Rec("B", 2) + kEndMenu + kEndMenu +
           Rec("C", 5) + kEndBar,
       "M A N B | | C |"},
      // The header is read as atoi reads it, up to the first ';'.
      {"7 records;" + Rec("A", 2) + kEndBar, "A |"},
      {"07;" + Rec("A", 2) + kEndBar, "A |"},
      {NestedMenus(kMaxLayoutMenuDepth), ""},
  };
  for (const Case& c : cases) {
    std::optional<ToolBandLayout> layout = ParseLayoutString(c.text);
    ASSERT_TRUE(layout.has_value()) << c.text;
    // The case with the deepest allowed nesting lists no commands; for it, parsing and the final
    // closing record are all that is checked.
    if (!c.commands.empty()) {
      EXPECT_EQ(Commands(*layout), c.commands) << c.text;
    }
    EXPECT_TRUE(layout->back().IsClosing()) << c.text;
  }
}

TEST(LayoutRecordTest, MalformedStringsAreRefused) {
  // With an empty caption the record is "A;2;0;;0;0;0;", 13 characters, so the caption gets 1011
  // and the record comes to exactly 1024. Dropping one 'x' further down gives 1023, the longest
  // record accepted.
  const std::string long_caption(1024 - Rec("A", 2, "").size(), 'x');
  struct Case {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no header", "7"},
      {"no records", "7;"},
      {"no end of the layout", "7;" + Rec("A", 2, "x")},
      {"an unclosed menu", "7;" + Rec("M", 6) + Rec("A", 2) + kEndBar},
      {"a menu closed twice", "7;" + Rec("M", 6) + kEndMenu + kEndMenu + kEndBar},
      {"a menu's end at the top level", "7;" + std::string(kEndMenu) + kEndBar},
      {"the end of the layout inside a menu", "7;" + Rec("M", 6) + kEndBar + kEndMenu},
      {"records after the end", "7;" + std::string(kEndBar) + Rec("A", 2)},
      {"two ends", "7;" + std::string(kEndBar) + kEndBar},
      {"a record cut short", "7;A;2;0;"},
      {"text after the last ';'", "7;" + Rec("A", 2) + kEndBar + "x"},
      {"a kind above 6", "7;" + Rec("A", 7) + kEndBar},
      {"a kind below 0", "7;" + Rec("A", -1) + kEndBar},
      {"too few fields for the header", "8;" + Rec("A", 2) + kEndBar},
      {"a record of 1024 characters", "7;" + Rec("A", 2, long_caption) + kEndBar},
      {"menus nested too deep", NestedMenus(kMaxLayoutMenuDepth + 1)},
      {"a header asking for more fields than a record can hold", "600;" + Rec("A", 2) + kEndBar},
  };
  // Some cases fail later than their name suggests. With the header "8;", record A takes
  // "(end-bar)" as its eighth field, and the next record starts at "-1" and runs out of text after
  // six fields. With "600;" the text has only 14 fields, so it ends before the length limit is
  // reached.
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseLayoutString(c.text).has_value()) << c.why;
  }
  // One character less fits.
  EXPECT_TRUE(ParseLayoutString("7;" + Rec("A", 2, long_caption.substr(1)) + kEndBar));
}

TEST(LayoutRecordTest, ReadsEveryFieldOfARecord) {
  // The flags value -2147483645 is the hidden bit plus 3, that is 0x80000003, so a negative field
  // has to come back as the same 32 bits. The final record of the three is the closing one.
  std::optional<ToolBandLayout> layout = ParseLayoutString(
      "7;" + Rec("Snapvine.Info", 5, "Info", -2147483645, 203, 50, 1) + Rec("B", 2, "") + kEndBar);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->size(), 3u);
  const ToolBandLayoutRecord& info = (*layout)[0];
  EXPECT_EQ(info.command, "Snapvine.Info");
  EXPECT_EQ(info.kind, kToolBandComboBox);
  EXPECT_EQ(info.style, 1);
  EXPECT_EQ(info.caption, "Info");
  EXPECT_EQ(info.width, 50);
  EXPECT_EQ(info.flags, kToolBandHidden | kToolBandFixedList | kToolBandAutoSize);
  EXPECT_TRUE(info.IsHidden());
  EXPECT_EQ(info.image_id, 203);
  // An empty caption is a caption; "(default)" is none.
  EXPECT_EQ((*layout)[1].caption, "");
  EXPECT_FALSE((*layout)[2].caption.has_value());
}

TEST(LayoutRecordTest, AClosingRecordCarriesOnlyItsPlace) {
  // The stray fields include kind 6, which would open a menu in an ordinary record. Equality
  // covers each field, so the two closing records match only if none of this was kept. Nothing in
  // them tells a menu's end from the layout's; formatting chooses the text by level.
  std::optional<ToolBandLayout> layout = ParseLayoutString(
      "7;" + Rec("M", 6) + "(end-menu);6;7;x;1;2;3;" + "(end-bar);99;1;(default);0;-1;x;");
  ASSERT_TRUE(layout);
  EXPECT_EQ((*layout)[1], (*layout)[2]);
  EXPECT_EQ(FormatLayoutString(*layout), "7;" + Rec("M", 6) + kEndMenu + kEndBar);
}

TEST(LayoutRecordTest, TheHeaderSaysHowManyFieldsARecordHas) {
  // Five or six fields: six, and no image id.
  for (const char* header : {"5;", "6;", "x;", "-3;"}) {
    // "x;" reads as 0, and like 5 and -3 it is raised to 6, so each of these headers splits the
    // same text into two records of six fields.
    std::optional<ToolBandLayout> layout =
        ParseLayoutString(std::string(header) + "A;2;1;Go;30;8;(end-bar);-1;-1;(default);0;0;");
    ASSERT_TRUE(layout) << header;
    EXPECT_EQ((*layout)[0].width, 30) << header;
    EXPECT_EQ((*layout)[0].flags, kToolBandToggle) << header;
    EXPECT_EQ((*layout)[0].image_id, 0) << header;
  }
  // Nine: the seven known ones, two skipped per record.
  std::optional<ToolBandLayout> layout =
      ParseLayoutString("9;A;2;1;Go;30;8;204;extra;more;(end-bar);-1;-1;(default);0;0;0;x;y;");
  // The closing record has to carry the two extra fields as well; without "x;y;" it would run out
  // of text and the whole string would be refused.
  ASSERT_TRUE(layout);
  EXPECT_EQ((*layout)[0].image_id, 204);
  EXPECT_EQ(layout->size(), 2u);
}

TEST(LayoutRecordTest, IntegersAreReadAsAtoiReadsThem) {
  // The last two rows show the wrap at 2^32: 4294967295 is one less than that and reads as -1, and
  // the twenty nines leave the remainder 1661992959.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12},         {"-5", -5},
               {"+3", 3},          {"  7x", 7},
               {"x7", 0},          {"", 0},
               {"-", 0},           {"-2147483648", INT32_MIN},
               {"4294967295", -1}, {"99999999999999999999", static_cast<int32_t>(1661992959u)}};
  for (const Case& c : cases) EXPECT_EQ(ReadLayoutInteger(c.text), c.value) << c.text;
}

TEST(LayoutRecordTest, FormattingWritesTheLayoutStringBack) {
  // Covers a menu with a separator inside, a null and an empty caption, a large positive flags
  // value and the hidden flag alone, which is the smallest 32-bit integer.
  const std::string text = "7;" + Rec("M", 6, "(default)", 0x40000004, 202, 0, 2) +
                           Rec("Home", 2, "Vododu Home Page") + Rec("(separator)", 0) + kEndMenu +
                           Rec("Prev", 2, "Previous Picture", -2147483648, 203, 0, 2) +
                           Rec("Status", 4, "", 0, 0, 100) + kEndBar;
  std::optional<ToolBandLayout> layout = ParseLayoutString(text);
  ASSERT_TRUE(layout);
  EXPECT_EQ(FormatLayoutString(*layout), text);
  EXPECT_EQ(ParseLayoutString(FormatLayoutString(*layout)), layout);

  // One level at a time: the cursor stops on that level's closing record.
  size_t cursor = 1;
  std::string entries;
  FormatLayoutRecords(*layout, &cursor, &entries, true);
  EXPECT_EQ(entries, Rec("Home", 2, "Vododu Home Page") + Rec("(separator)", 0) + kEndMenu);
  // Starting at 1, the first entry, the cursor passes Home and the separator and stays on the
  // closing record at 3, not after it.
  EXPECT_EQ(cursor, 3u);
}

TEST(LayoutRecordTest, FormattingStopsAtTheEndOfALayoutWithoutItsClosingRecord) {
  ToolBandLayout layout(1);
  layout[0].command = "M";
  layout[0].kind = kToolBandMenu;
  size_t cursor = 0;
  std::string text;
  FormatLayoutRecords(layout, &cursor, &text, false);
  EXPECT_EQ(text, Rec("M", 6));
  // The step into the menu already moved the cursor to 1, the size of the list, and it must not go
  // further. No closing text is made up for the missing record.
  EXPECT_EQ(cursor, 1u);
}

TEST(LayoutRecordTest, EqualityIgnoresOnlyTheHiddenFlag) {
  // The indexes used by the edits are 0 for the menu, 1 for its entry, 2 for the closing record,
  // and 3 and 4 for the two items after it.
  const std::vector<std::string> base = {Rec("M", 6), Rec("A", 2, "Go"), kEndMenu,
                                         Rec("B", 2, "Run", 8, 204), Rec("C", 3)};
  auto layout_of = [](const std::vector<std::string>& records) {
    std::string text = "7;";
    for (const std::string& record : records) text += record;
    return ParseLayoutString(text + kEndBar);
  };
  const ToolBandLayout a = *layout_of(base);
  struct Case {
    const char* change;
    // An edit replaces a record's text and may put two records in its place, which is how the
    // added item makes the list longer. The last case swaps entries 1 and 2, so the length is
    // unchanged and only the place of the closing record differs.
    std::vector<std::pair<size_t, std::string>> edits;  // record index, its new text
    bool equal;
  } cases[] = {
      {"nothing", {}, true},
      {"the fourth record hidden", {{3, Rec("B", 2, "Run", 8 | INT32_MIN, 204)}}, true},
      {"another caption", {{1, Rec("A", 2, "Go!")}}, false},
      {"an empty caption for none", {{4, Rec("C", 3, "")}}, false},
      {"another flag", {{3, Rec("B", 2, "Run", 9, 204)}}, false},
      {"another image", {{3, Rec("B", 2, "Run", 8, 205)}}, false},
      {"another width", {{4, Rec("C", 3, "(default)", 0, 0, 5)}}, false},
      {"another kind", {{4, Rec("C", 4)}}, false},
      {"another command", {{4, Rec("D", 3)}}, false},
      {"an item added", {{4, Rec("C", 3) + Rec("D", 2)}}, false},
      {"an entry moved out of the menu", {{1, kEndMenu}, {2, Rec("A", 2, "Go")}}, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the edits from adding up.
    std::vector<std::string> records = base;
    for (const auto& [index, text] : c.edits) records[index] = text;
    std::optional<ToolBandLayout> b = layout_of(records);
    ASSERT_TRUE(b) << c.change;
    // Compared both ways round, since the result must not depend on which layout comes first.
    EXPECT_EQ(LayoutRecordsEqual(a, *b), c.equal) << c.change;
    EXPECT_EQ(LayoutRecordsEqual(*b, a), c.equal) << c.change;
  }
}

TEST(LayoutRecordTest, SiblingsStepOverAMenusEntries) {
  const ToolBandLayout layout =
      *ParseLayoutString("7;" + Rec("A", 2) + Rec("M", 6) + Rec("N", 6) + Rec("B", 2) + kEndMenu +
                         Rec("C", 2) + kEndMenu + Rec("D", 2) + kEndBar);
  // A, M (its entries N..| and C, then |), D, |
  EXPECT_EQ(NextLayoutSibling(layout, 0), 1u);
  // From M at 1 the depth goes to 2 at N, back to 1 at record 4 and to 0 at record 6, so the
  // sibling is D at 7.
  EXPECT_EQ(NextLayoutSibling(layout, 1), 7u);
  EXPECT_EQ(NextLayoutSibling(layout, 2), 5u);
  EXPECT_EQ(NextLayoutSibling(layout, 7), 8u);
  // Called on the last closing record, the function gives 9, the size of the list.
  EXPECT_EQ(NextLayoutSibling(layout, 8), 9u);
  // A menu whose entries never close runs to the end.
  ToolBandLayout open = layout;
  // Leaves A, M and N, two open menus, so the search finds no closing record and returns the size,
  // 3.
  open.resize(3);
  EXPECT_EQ(NextLayoutSibling(open, 1), 3u);
}

}  // namespace
