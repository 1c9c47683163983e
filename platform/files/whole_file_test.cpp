#include "platform/files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(ReadWholeFile, ContentEmptyFilesAndFailures) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("f", std::string("a\0b", 3)));
  ASSERT_TRUE(dir.WriteFile("empty", ""));
  ASSERT_EQ(symlink(dir.Join("f").c_str(), dir.Join("link").c_str()), 0);
  std::string bytes = "old";
  ASSERT_TRUE(ReadWholeFile(dir.Join("f"), &bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  ASSERT_TRUE(ReadWholeFile(dir.Join("link"), &bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  ASSERT_TRUE(ReadWholeFile(dir.Join("empty"), &bytes));
  EXPECT_EQ(bytes, "");
  bytes = "old";
  EXPECT_FALSE(ReadWholeFile(dir.Join("missing"), &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReadWholeFile(dir.Path(), &bytes));  // a folder
  // A FIFO is refused at once rather than waited on.
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(dir.Join("fifo"), &bytes));
}

}  // namespace
