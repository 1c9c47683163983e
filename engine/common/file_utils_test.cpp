#include "engine/common/file_utils.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/files.h"
#include "testing/fake_home.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::UseFakeHome;

struct ExtensionCase {
  const char* name;
  const char* extension;  // null: none
  bool picture;
};

class FileNameCases : public testing::TestWithParam<ExtensionCase> {};

TEST_P(FileNameCases, ExtensionAndPictureName) {
  const ExtensionCase& c = GetParam();
  const char* extension = GetFileExtension(c.name);
  if (c.extension == nullptr) {
    EXPECT_EQ(extension, nullptr);
  } else {
    ASSERT_NE(extension, nullptr);
    EXPECT_STREQ(extension, c.extension);
  }
  EXPECT_EQ(IsPictureFileName(c.name), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameCases,
    testing::Values(ExtensionCase{"a.jpg", "jpg", true}, ExtensionCase{"A.JPEG", "JPEG", true},
                    ExtensionCase{"x.Gif", "Gif", true}, ExtensionCase{"x.bmp", "bmp", true},
                    ExtensionCase{"x.PNG", "PNG", true}, ExtensionCase{"x.jpe", "jpe", false},
                    ExtensionCase{"x.tar.gz", "gz", false}, ExtensionCase{"name.", "", false},
                    ExtensionCase{"noextension", nullptr, false}, ExtensionCase{"", nullptr, false},
                    // The last "." of the whole text counts, even in an earlier part.
                    ExtensionCase{"http://h/a.b/c", "b/c", false},
                    ExtensionCase{"http://h/x.jpg?size=2", "jpg?size=2", false},
                    ExtensionCase{"folder.d/x.png", "png", true}));

TEST(FileNames, NullNameHasNoExtension) {
  EXPECT_EQ(GetFileExtension(nullptr), nullptr);
  EXPECT_FALSE(IsPictureFileName(nullptr));
}

TEST(CreateDirectoryPath, CreatesMissingLevelsFromTheOutsideIn) {
  TempDir dir;
  std::string deep = dir.Join("a/b/c");
  EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
  EXPECT_TRUE(IsFolder(dir.Join("a")));
  EXPECT_TRUE(IsFolder(dir.Join("a/b")));
  EXPECT_TRUE(IsFolder(deep));
  // Again: exists, nothing to do.
  EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
  // Trailing separators are allowed.
  EXPECT_TRUE(CreateDirectoryPath(dir.Join("d/e//").c_str()));
  EXPECT_TRUE(IsFolder(dir.Join("d/e")));
}

TEST(CreateDirectoryPath, EdgeCases) {
  TempDir dir;
  // An existing file counts as existing.
  ASSERT_TRUE(dir.WriteFile("file", "x"));
  EXPECT_TRUE(CreateDirectoryPath(dir.Join("file").c_str()));
  // Below a file nothing can be made.
  EXPECT_FALSE(CreateDirectoryPath(dir.Join("file/sub").c_str()));
  // A relative name without any separator is never created.
  EXPECT_FALSE(CreateDirectoryPath("snapvine-never-created"));
  EXPECT_FALSE(PathExists("snapvine-never-created"));
  EXPECT_FALSE(CreateDirectoryPath(""));
  EXPECT_FALSE(CreateDirectoryPath(nullptr));
  // The root exists; so does a folder right below it.
  EXPECT_TRUE(CreateDirectoryPath("/"));
  EXPECT_TRUE(CreateDirectoryPath("/tmp"));
}

TEST(DeleteToRecycleBin, FileAndFolderGoToTheTrash) {
  const std::string& home = UseFakeHome();
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("recycled.jpg", "picture"));
  ASSERT_TRUE(dir.WriteFile("recycled-gallery/a.gif", "a"));
  EXPECT_TRUE(DeleteToRecycleBin(dir.Join("recycled.jpg").c_str()));
  EXPECT_TRUE(DeleteToRecycleBin(dir.Join("recycled-gallery").c_str()));
  EXPECT_FALSE(dir.Exists("recycled.jpg"));
  EXPECT_FALSE(dir.Exists("recycled-gallery"));
  std::string trash = home + "/.local/share/Trash";
  EXPECT_TRUE(PathExists((trash + "/files/recycled.jpg").c_str()));
  EXPECT_TRUE(PathExists((trash + "/info/recycled.jpg.trashinfo").c_str()));
  EXPECT_TRUE(PathExists((trash + "/files/recycled-gallery/a.gif").c_str()));
  EXPECT_TRUE(PathExists((trash + "/info/recycled-gallery.trashinfo").c_str()));
  EXPECT_FALSE(DeleteToRecycleBin(dir.Join("recycled.jpg").c_str()));
}

uint64_t Ticks(const FILETIME& time) {
  return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

TEST(GetFileWriteTime, ReadsTheTimeOfAFreeFile) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("gallery.xml", "<gallery/>"));
  std::string path = dir.Join("gallery.xml");
  timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  FILETIME time{};
  ASSERT_TRUE(GetFileWriteTime(path.c_str(), &time));
  EXPECT_EQ(Ticks(time), Ticks(FileTimeFromUnixTime(1600000000, 0)));
}

// Another program reading the file, even under a lock, is no reason to
// fail; a file that is gone, or a FIFO in its place, is (at once).
TEST(GetFileWriteTime, FailsOnlyForAFileThatIsNotThere) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("gallery.xml", "<gallery/>"));
  std::string path = dir.Join("gallery.xml");
  const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  FILETIME time{7, 7};
  EXPECT_TRUE(GetFileWriteTime(path.c_str(), &time));
  close(holder);
  time = FILETIME{7, 7};
  EXPECT_FALSE(GetFileWriteTime(dir.Join("missing").c_str(), &time));
  ASSERT_EQ(mkfifo(dir.Join("fifo.xml").c_str(), 0600), 0);
  EXPECT_FALSE(GetFileWriteTime(dir.Join("fifo.xml").c_str(), &time));
  EXPECT_EQ(time.dwLowDateTime, 7u);
}

}  // namespace
