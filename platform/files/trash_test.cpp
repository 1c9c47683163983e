#include "platform/files/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testing/fake_home.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::UseFakeHome;

// The Trash folder of the fake home, as GIO sees it for this process.
std::string TrashFolder() { return UseFakeHome() + "/.local/share/Trash"; }

std::string ReadText(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return "";
  std::string text;
  char buffer[512];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  return text;
}

bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

class TrashTest : public testing::Test {
 protected:
  void SetUp() override { UseFakeHome(); }
  // Beside the fake home, so on the same file system: the home Trash.
  TempDir dir_;
};

TEST_F(TrashTest, FileLandsInTheTrashWithItsInfo) {
  ASSERT_TRUE(dir_.WriteFile("picture-one.jpg", "bytes"));
  std::string path = dir_.Join("picture-one.jpg");
  ASSERT_TRUE(MoveToTrash(path.c_str()));
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(ReadText(TrashFolder() + "/files/picture-one.jpg"), "bytes");
  std::string info = ReadText(TrashFolder() + "/info/picture-one.jpg.trashinfo");
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << info;
  EXPECT_NE(info.find("Path=" + path), std::string::npos) << info;
  EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
}

TEST_F(TrashTest, FolderGoesWithItsContents) {
  ASSERT_TRUE(dir_.WriteFile("gallery-one/a.gif", "a"));
  ASSERT_TRUE(dir_.WriteFile("gallery-one/sub/b.png", "b"));
  ASSERT_TRUE(MoveToTrash(dir_.Join("gallery-one").c_str()));
  EXPECT_FALSE(dir_.Exists("gallery-one"));
  EXPECT_EQ(ReadText(TrashFolder() + "/files/gallery-one/sub/b.png"), "b");
  EXPECT_TRUE(Exists(TrashFolder() + "/info/gallery-one.trashinfo"));
}

TEST_F(TrashTest, SymbolicLinkIsTrashedItselfNotItsTarget) {
  ASSERT_TRUE(dir_.WriteFile("target.jpg", "kept"));
  ASSERT_EQ(symlink(dir_.Join("target.jpg").c_str(), dir_.Join("link-one.jpg").c_str()), 0);
  ASSERT_TRUE(MoveToTrash(dir_.Join("link-one.jpg").c_str()));
  EXPECT_FALSE(dir_.Exists("link-one.jpg"));
  EXPECT_EQ(dir_.ReadFile("target.jpg"), "kept");
}

TEST_F(TrashTest, PathIsTakenLiterally) {
  ASSERT_TRUE(dir_.WriteFile("star-a.jpg", "a"));
  EXPECT_FALSE(MoveToTrash(dir_.Join("star-*.jpg").c_str()));
  EXPECT_TRUE(dir_.Exists("star-a.jpg"));
}

TEST_F(TrashTest, WhatCannotBeTrashedIsKept) {
  EXPECT_FALSE(MoveToTrash(dir_.Join("missing").c_str()));
  EXPECT_FALSE(MoveToTrash(""));
  EXPECT_FALSE(MoveToTrash(nullptr));
  EXPECT_FALSE(MoveToTrash("/"));
  EXPECT_FALSE(MoveToTrash("//"));
}

TEST_F(TrashTest, UnusableTrashKeepsTheFile) {
  // The Trash folder cannot be made while a plain file stands in its place.
  std::string trash = TrashFolder();
  std::string saved = trash + ".saved";
  bool had_trash = Exists(trash);
  if (had_trash) {
    ASSERT_EQ(rename(trash.c_str(), saved.c_str()), 0);
  }
  FILE* blocker = fopen(trash.c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  fclose(blocker);

  ASSERT_TRUE(dir_.WriteFile("kept.jpg", "kept"));
  bool trashed = MoveToTrash(dir_.Join("kept.jpg").c_str());

  remove(trash.c_str());
  if (had_trash) {
    ASSERT_EQ(rename(saved.c_str(), trash.c_str()), 0);
  }
  EXPECT_FALSE(trashed);
  EXPECT_EQ(dir_.ReadFile("kept.jpg"), "kept");
}

}  // namespace
