#include "platform/files/temp_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/base/kernel.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class TempFileTest : public ::testing::Test {
 protected:
  TempFileTest() : cache_("XDG_CACHE_HOME", dir_.Path()) {}

  // Paths relative to dir_.
  static std::string Root() { return "snapvine/tmp/"; }
  static std::string RunFolder(long pid) { return Root() + "proc-" + std::to_string(pid); }
  static std::string Name(int n, const char* extension) {
    std::string number = std::to_string(n);
    std::string name = "tmp" + std::string(5 - number.size(), '0') + number + "." +
                       std::to_string(GetCurrentThreadId());
    return extension != nullptr ? name + "." + extension : name;
  }

  // What a process leaves when it is killed: its lock file (no longer held)
  // and its folder with files in it.
  void LeaveRunOf(long pid) {
    ASSERT_TRUE(dir_.WriteFile(RunFolder(pid) + ".lock", ""));
    ASSERT_TRUE(dir_.WriteFile(RunFolder(pid) + "/tmp00000.77.dpt", std::string(5000, 'x')));
    ASSERT_TRUE(dir_.WriteFile(RunFolder(pid) + "/tmp00001.77", "y"));
  }

  TempDir dir_;
  ScopedEnv cache_;
};

TEST_F(TempFileTest, TakesTheFirstFreeNumberAndNeverFollowsALink) {
  std::string path;
  int fd = CreateTempFile(&path, "dpt");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, dir_.Join(RunFolder(getpid()) + "/" + Name(0, "dpt")));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.Join(RunFolder(getpid())).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ASSERT_TRUE(dir_.WriteFile(RunFolder(getpid()) + "/" + Name(0, nullptr), ""));
  ASSERT_TRUE(dir_.WriteFile(RunFolder(getpid()) + "/" + Name(1, nullptr), ""));
  // A symlink planted under a free name is never followed.
  ASSERT_EQ(symlink(dir_.Join("victim").c_str(),
                    dir_.Join(RunFolder(getpid()) + "/" + Name(2, nullptr)).c_str()),
            0);
  fd = CreateTempFile(&path, nullptr);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, dir_.Join(RunFolder(getpid()) + "/" + Name(3, nullptr)));
  EXPECT_FALSE(dir_.Exists("victim"));
}

TEST_F(TempFileTest, TheFirstFileRemovesWhatKilledRunsLeftAndKeepsLivingOnes) {
  LeaveRunOf(999001);
  LeaveRunOf(999002);
  ASSERT_TRUE(dir_.WriteFile(RunFolder(999003) + "/tmp00000.5", "folder without its lock"));
  // A living process holds its lock (an open file description of its own).
  int held = open(dir_.Join(RunFolder(999002) + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  ASSERT_TRUE(dir_.WriteFile(Root() + "proc-notes.txt", "not a run"));

  std::string path;
  int fd = CreateTempFile(&path, "dpt");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_FALSE(dir_.Exists(RunFolder(999001)));
  EXPECT_FALSE(dir_.Exists(RunFolder(999001) + ".lock"));
  EXPECT_FALSE(dir_.Exists(RunFolder(999003)));
  EXPECT_FALSE(dir_.Exists(RunFolder(999003) + ".lock"));
  EXPECT_TRUE(dir_.Exists(RunFolder(999002) + "/tmp00000.77.dpt"));
  EXPECT_TRUE(dir_.Exists(Root() + "proc-notes.txt"));
  EXPECT_TRUE(dir_.Exists(path.substr(dir_.Path().size() + 1)));

  // Once its process has gone, the next sweep takes it.
  close(held);
  EXPECT_EQ(RemoveStaleTempFiles(), 1);
  EXPECT_FALSE(dir_.Exists(RunFolder(999002)));
  // This process's own folder stays while it lives.
  EXPECT_EQ(RemoveStaleTempFiles(), 0);
  EXPECT_TRUE(dir_.Exists(path.substr(dir_.Path().size() + 1)));
}

TEST_F(TempFileTest, ALinkInPlaceOfAStaleFolderIsRemovedNotFollowed) {
  ASSERT_TRUE(dir_.WriteFile("elsewhere/keep.txt", "keep"));
  ASSERT_TRUE(dir_.WriteFile(Root() + "placeholder", ""));
  ASSERT_EQ(symlink(dir_.Join("elsewhere").c_str(), dir_.Join(RunFolder(999004)).c_str()), 0);
  EXPECT_EQ(RemoveStaleTempFiles(), 1);
  EXPECT_TRUE(dir_.Exists("elsewhere/keep.txt"));
  struct stat info;
  EXPECT_NE(lstat(dir_.Join(RunFolder(999004)).c_str(), &info), 0);
}

TEST_F(TempFileTest, WithoutATemporaryFolderNothingIsCreated) {
  ASSERT_TRUE(dir_.WriteFile("not-a-folder", ""));
  ScopedEnv cache("XDG_CACHE_HOME", dir_.Join("not-a-folder"));
  std::string path;
  EXPECT_EQ(CreateTempFile(&path, "dpt"), -1);
  EXPECT_EQ(RemoveStaleTempFiles(), 0);
}

// What a process that exits does: its folder and lock go, and a later file
// starts a new folder.
TEST_F(TempFileTest, OwnFilesGoWithTheirFolderAndLock) {
  std::string path;
  int fd = CreateTempFile(&path, "dpt");
  ASSERT_GE(fd, 0);
  close(fd);
  RemoveOwnTempFiles();
  EXPECT_FALSE(dir_.Exists(RunFolder(getpid())));
  EXPECT_FALSE(dir_.Exists(RunFolder(getpid()) + ".lock"));
  fd = CreateTempFile(&path, "dpt");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, dir_.Join(RunFolder(getpid()) + "/" + Name(0, "dpt")));
  EXPECT_TRUE(dir_.Exists(RunFolder(getpid()) + ".lock"));
}

}  // namespace
