#include "engine/common/file_type_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct ParseCase {
  const char* text;
  std::set<std::string> extensions;
  std::vector<int> types;  // of 2..5, the codes HasType answers true for
  const char* joined;
};

class FileTypeSetParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FileTypeSetParse, ExtensionsTypesAndJoin) {
  const ParseCase& c = GetParam();
  CFileTypeSet set;
  set.Add("stale");
  set.Parse(c.text);
  EXPECT_EQ(set.Extensions(), c.extensions);
  for (int code = 0; code <= 6; ++code) {
    bool expected = std::find(c.types.begin(), c.types.end(), code) != c.types.end();
    EXPECT_EQ(set.HasType(code), expected) << "type " << code;
  }
  EXPECT_EQ(set.Join(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileTypeSetParse,
    testing::Values(
        ParseCase{"", {}, {}, ""},
        ParseCase{"jpeg", {"jpeg", "jpg"}, {2}, "jpeg jpg"},
        ParseCase{"jpg", {"jpeg", "jpg"}, {2}, "jpeg jpg"},
        // Literal split: two blanks in a row add the empty extension.
        ParseCase{"jpg  gif", {"", "gif", "jpeg", "jpg"}, {2, 3}, "gif jpeg jpg"},
        ParseCase{" png", {"", "png"}, {4}, "png"},
        ParseCase{"bmp ", {"bmp"}, {5}, "bmp"},
        // Type codes and pairing only for the exact lower-case names.
        ParseCase{"JPG Gif JPEG", {"Gif", "JPEG", "JPG"}, {}, "Gif JPEG JPG"},
        ParseCase{"tif jpe", {"jpe", "tif"}, {}, "jpe tif"},
        ParseCase{"png png", {"png"}, {4}, "png"}));

struct HasExtensionCase {
  const char* built_from;
  const char* asked;  // null: a URL without extension
  bool expected;
};

class FileTypeSetHasExtension : public testing::TestWithParam<HasExtensionCase> {};

TEST_P(FileTypeSetHasExtension, IgnoresAsciiCase) {
  const HasExtensionCase& c = GetParam();
  CFileTypeSet set;
  set.Parse(c.built_from);
  EXPECT_EQ(set.HasExtension(c.asked), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTypeSetHasExtension,
                         testing::Values(HasExtensionCase{"jpg", "JPG", true},
                                         HasExtensionCase{"jpg", "Jpeg", true},
                                         HasExtensionCase{"JPG", "jpg", true},
                                         HasExtensionCase{"JPG", "jpeg", false},
                                         HasExtensionCase{"gif", "gi", false},
                                         HasExtensionCase{"gif", "gifs", false},
                                         HasExtensionCase{"gif", nullptr, false},
                                         HasExtensionCase{"", "", false},
                                         HasExtensionCase{"a  b", "", true}));

TEST(FileTypeSet, UpperCaseNameAnswersExtensionButNotType) {
  CFileTypeSet set;
  set.Add("JPG");
  EXPECT_TRUE(set.HasExtension("jpg"));
  EXPECT_FALSE(set.HasType(2));
}

TEST(FileTypeSet, AssignTakesItemsBeforeTheFirstEmptyText) {
  const char* const list[] = {"gif", "jpg", "", "png", ""};
  CFileTypeSet set;
  set.Add("bmp");
  set.Assign(list);
  EXPECT_EQ(set.Join(), "gif jpeg jpg");
  EXPECT_TRUE(set.HasType(2));
  EXPECT_FALSE(set.HasType(5));
  set.Assign(nullptr);
  EXPECT_EQ(set.Join(), "");
  EXPECT_FALSE(set.HasType(2));
}

struct EqualityCase {
  const char* left;
  const char* right;
  bool equal;
};

class FileTypeSetEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(FileTypeSetEquality, ComparesExtensionsByteForByteNotTypes) {
  const EqualityCase& c = GetParam();
  CFileTypeSet left;
  CFileTypeSet right;
  left.Parse(c.left);
  right.Parse(c.right);
  EXPECT_EQ(left == right, c.equal);
  EXPECT_EQ(right == left, c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTypeSetEquality,
                         testing::Values(EqualityCase{"", "", true},
                                         EqualityCase{"gif jpg", "jpeg gif", true},
                                         EqualityCase{"gif", "GIF", false},
                                         EqualityCase{"gif", "gif png", false},
                                         EqualityCase{"gif png", "gif bmp", false},
                                         // Same extensions, different type codes.
                                         EqualityCase{"JPG jpeg jpg", "JPG jpg", true}));

TEST(FileTypeSet, CopyIsDeep) {
  CFileTypeSet original;
  original.Parse("gif");
  CFileTypeSet copy = original;
  original.Parse("png");
  EXPECT_EQ(copy.Join(), "gif");
  EXPECT_TRUE(copy.HasType(3));
  EXPECT_FALSE(copy.HasType(4));
}

}  // namespace
