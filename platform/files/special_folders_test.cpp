#include "platform/files/special_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testing/fake_home.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::UseFakeHome;

TEST(SpecialFolders, PicturesFromUserDirsDocumentsByDefault) {
  const std::string& home = UseFakeHome();
  // Written before GLib first reads the user folders in this process.
  FILE* dirs = fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
  if (dirs == nullptr) {
    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
    dirs = fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
  }
  ASSERT_NE(dirs, nullptr);
  fputs("# written by the test\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", dirs);
  fclose(dirs);

  std::string path = "unchanged";
  EXPECT_FALSE(SHGetSpecialFolderPath(CSIDL_MYPICTURES, false, &path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_TRUE(SHGetSpecialFolderPath(CSIDL_MYPICTURES, true, &path));
  EXPECT_EQ(path, home + "/Bilder");
  EXPECT_TRUE(SHGetSpecialFolderPath(CSIDL_MYPICTURES, false, &path));

  EXPECT_TRUE(SHGetSpecialFolderPath(CSIDL_PERSONAL, true, &path));
  EXPECT_EQ(path, home + "/Documents");

  EXPECT_FALSE(SHGetSpecialFolderPath(0x1A, true, &path));
}

}  // namespace
