#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(Files, PathExistsForFilesAndFolders) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("a.txt", "x"));
  EXPECT_TRUE(PathExists(dir.Join("a.txt").c_str()));
  EXPECT_TRUE(PathExists(dir.Path().c_str()));
  EXPECT_FALSE(PathExists(dir.Join("missing").c_str()));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists(nullptr));
}

TEST(Files, CreateDirectoryMakesOneLevel) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectory(dir.Join("one").c_str()));
  EXPECT_FALSE(CreateDirectory(dir.Join("one").c_str()));
  EXPECT_FALSE(CreateDirectory(dir.Join("two/three").c_str()));
  EXPECT_FALSE(dir.Exists("two"));
}

TEST(Files, NoShareOpenExcludesAnotherUntilClosed) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("held", "x"));
  std::string path = dir.Join("held");
  int holder = OpenFileNoShare(path.c_str());
  ASSERT_GE(holder, 0);
  EXPECT_EQ(OpenFileNoShare(path.c_str()), -1);
  CloseFile(holder);
  int again = OpenFileNoShare(path.c_str());
  EXPECT_GE(again, 0);
  CloseFile(again);
  EXPECT_EQ(OpenFileNoShare(dir.Join("missing").c_str()), -1);
}

TEST(Files, FileTimeCountsFrom1601) {
  FILETIME epoch = FileTimeFromUnixTime(0, 0);
  uint64_t ticks = (uint64_t{epoch.dwHighDateTime} << 32) | epoch.dwLowDateTime;
  EXPECT_EQ(ticks, 116444736000000000ULL);
  FILETIME later = FileTimeFromUnixTime(1, 250);
  EXPECT_EQ(((uint64_t{later.dwHighDateTime} << 32) | later.dwLowDateTime) - ticks, 10000002ULL);
}

TEST(Files, GetFileTimeReadsTheLastWrite) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("f", "x"));
  std::string path = dir.Join("f");
  timespec times[2] = {{1000, 0}, {1700000000, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  int fd = OpenFileNoShare(path.c_str());
  ASSERT_GE(fd, 0);
  FILETIME written{};
  EXPECT_TRUE(GetFileTime(fd, &written));
  CloseFile(fd);
  FILETIME expected = FileTimeFromUnixTime(1700000000, 500);
  EXPECT_EQ(written.dwLowDateTime, expected.dwLowDateTime);
  EXPECT_EQ(written.dwHighDateTime, expected.dwHighDateTime);
}

TEST(Files, TempPathIsAPrivateFolderUnderTheCache) {
  TempDir dir;
  ScopedEnv cache("XDG_CACHE_HOME", dir.Join("cache"));
  std::string temp = GetTempPath();
  EXPECT_EQ(temp, dir.Join("cache/snapvine/tmp/"));
  struct stat status;
  ASSERT_EQ(lstat(temp.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // A folder left open to others is closed again.
  ASSERT_EQ(chmod(temp.c_str(), 0777), 0);
  EXPECT_EQ(GetTempPath(), temp);
  ASSERT_EQ(lstat(temp.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(Files, TempPathRefusesASymbolicLink) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectory(dir.Join("elsewhere").c_str()));
  ASSERT_TRUE(CreateDirectory(dir.Join("cache").c_str()));
  ASSERT_TRUE(CreateDirectory(dir.Join("cache/snapvine").c_str()));
  ASSERT_EQ(symlink(dir.Join("elsewhere").c_str(), dir.Join("cache/snapvine/tmp").c_str()), 0);
  ScopedEnv cache("XDG_CACHE_HOME", dir.Join("cache"));
  EXPECT_EQ(GetTempPath(), "");
}

TEST(Files, TempPathFallsBackToHome) {
  TempDir dir;
  ScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
  ScopedEnv home("HOME", dir.Path());
  EXPECT_EQ(GetTempPath(), dir.Join(".cache/snapvine/tmp/"));
}

}  // namespace
