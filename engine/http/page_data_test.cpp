/*
 * Exercises the page data against real files, with the cache folder redirected to a fresh
 * temporary directory for each test. The tests follow a body across the 1024-byte spill limit,
 * through reading, adoption and saving, and check which files exist at each step. Others force
 * failures with an unusable cache folder and a file size limit, or count descriptors to find
 * leaks. Each page data is made with new and ended by Release, because its destructor is private.
 */
#include "engine/http/page_data.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/base/kernel.h"
#include "platform/files/move_file.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// The directory stream's own descriptor is counted too, equally in every call, so differences
// between two counts stay right.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

class PageDataTest : public ::testing::Test {
 protected:
  PageDataTest() : temp_env_("XDG_CACHE_HOME", dir_.Path()) {}
  std::string TempName(int n, const char* extension = "dpt") {
    // Pads the number to five digits, so 0 gives "tmp00000" followed by the thread id. A number of
    // more than five digits would wrap the unsigned subtraction.
    std::string name = RunFolder() + "/tmp" + std::string(5 - std::to_string(n).size(), '0') +
                       std::to_string(n) + "." + std::to_string(GetCurrentThreadId());
    return extension != nullptr ? name + "." + extension : name;
  }
  // The process's folder in the temporary folder, relative to dir_.
  static std::string RunFolder() { return "snapvine/tmp/proc-" + std::to_string(getpid()); }
  // Declared before temp_env_, so the directory exists when the variable is set and outlives its
  // restoration.
  TempDir dir_;
  ScopedEnv temp_env_;
};

// The requested 25600 is capped at 1024: 1000 + 24 bytes just fit in memory, and one more byte
// spills all 1025.
TEST_F(PageDataTest, SpillsAboveTheLimitIntoAPrivateFile) {
  std::string content(1025, 'x');
  content[0] = 'A';
  auto* data = new CPageData(25600);
  ASSERT_TRUE(data->Append(content.data(), 1000));
  ASSERT_TRUE(data->Append(content.data() + 1000, 24));
  EXPECT_FALSE(dir_.Exists(TempName(0)));
  ASSERT_TRUE(data->Append(content.data() + 1024, 1));
  EXPECT_EQ(data->GetSize(), 1025);
  ASSERT_TRUE(dir_.Exists(TempName(0)));
  EXPECT_EQ(dir_.ReadFile(TempName(0)), content);
  struct stat info;
  ASSERT_EQ(stat(dir_.Join(TempName(0)).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.Join("snapvine/tmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  data->Release();
  EXPECT_FALSE(dir_.Exists(TempName(0)));

  // A limit below the cap is kept, so byte 101 spills. The file is expected under number 0 again,
  // the first one having been removed.
  auto* small = new CPageData(100);
  ASSERT_TRUE(small->Append(content.data(), 100));
  EXPECT_FALSE(dir_.Exists(TempName(0)));
  ASSERT_TRUE(small->Append(content.data(), 1));
  EXPECT_TRUE(dir_.Exists(TempName(0)));
  small->Release();
}

TEST_F(PageDataTest, HeadIsTheContentInMemoryOrItsFirstKilobyte) {
  std::string content(3000, 'x');
  // A repeating alphabet makes a shifted or wrongly cut head differ, which a single repeated
  // letter would hide.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  auto* data = new CPageData(25600);
  EXPECT_EQ(data->GetHead(), "");
  ASSERT_TRUE(data->Append(content.data(), 700));
  EXPECT_EQ(data->GetHead(), content.substr(0, 700));
  // This one call crosses the limit: the buffer first grows to 3000 bytes, then is written out
  // whole, and the head keeps 1024.
  ASSERT_TRUE(data->Append(content.data() + 700, 2300));
  EXPECT_EQ(data->GetHead(), content.substr(0, 1024));
  // Loaded again, the whole content is at hand.
  ASSERT_EQ(data->ReadAll(nullptr, 0), 3000);
  EXPECT_EQ(data->GetHead(), content);
  data->Release();
}

TEST_F(PageDataTest, AnAdoptedFileIsSpilledIntoOrRemoved) {
  // Strips the directory and its slash, since the TempDir helpers take relative names.
  auto Relative = [&](const std::string& path) { return path.substr(dir_.Path().size() + 1); };
  const std::string content(3000, 'z');
  std::string path;
  int fd = CPageData::CreateSpillFile(&path);
  ASSERT_GE(fd, 0);
  auto* data = new CPageData(25600);
  ASSERT_TRUE(data->AdoptSpillFile(fd, path));
  // One adopted file at a time: a second is left to its maker.
  std::string second_path;
  int second = CPageData::CreateSpillFile(&second_path);
  ASSERT_GE(second, 0);
  EXPECT_FALSE(data->AdoptSpillFile(second, second_path));
  close(second);
  unlink(second_path.c_str());
  // Below the limit the content stays in memory; past it, it goes into the
  // adopted file, and no other is made.
  ASSERT_TRUE(data->Append(content.data(), 1000));
  // 1000 bytes are under the limit, so the adopted file exists but is still empty.
  EXPECT_EQ(dir_.ReadFile(Relative(path)), "");
  ASSERT_TRUE(data->Append(content.data() + 1000, 2000));
  EXPECT_STREQ(data->GetFileName(), path.c_str());
  EXPECT_EQ(dir_.ReadFile(Relative(path)), content);
  // The adopted file has become the temporary file by now, and that alone makes a further adoption
  // fail.
  int again = CPageData::CreateSpillFile(&second_path);
  EXPECT_FALSE(data->AdoptSpillFile(again, second_path));
  close(again);
  unlink(second_path.c_str());
  data->Release();
  EXPECT_FALSE(dir_.Exists(Relative(path)));

  // Never spilled into, the adopted file goes with the page data.
  fd = CPageData::CreateSpillFile(&path);
  ASSERT_GE(fd, 0);
  auto* small = new CPageData(25600);
  ASSERT_TRUE(small->AdoptSpillFile(fd, path));
  ASSERT_TRUE(small->Append("tiny", 4));
  small->Release();
  EXPECT_FALSE(dir_.Exists(Relative(path)));
}

TEST_F(PageDataTest, ReadAllLoadsSpilledContent) {
  std::string content(5000, 'q');
  auto* data = new CPageData(25600);
  ASSERT_TRUE(data->Append(content.data(), 5000));
  EXPECT_EQ(data->ReadAll(nullptr, 0), 5000);
  std::string out(4999, '\0');
  // One byte too few is refused as a whole; nothing is copied in part.
  EXPECT_EQ(data->ReadAll(out.data(), 4999), -1);
  out.resize(5000);
  EXPECT_EQ(data->ReadAll(out.data(), 5000), 5000);
  EXPECT_EQ(out, content);
  // More bytes after the file was closed go to the same file.
  ASSERT_TRUE(data->Append("tail", 4));
  EXPECT_EQ(dir_.ReadFile(TempName(0)), content + "tail");
  EXPECT_FALSE(dir_.Exists(TempName(1)));
  data->Release();

  auto* empty = new CPageData(25600);
  EXPECT_EQ(empty->ReadAll(nullptr, 0), -1);
  EXPECT_STREQ(empty->GetFileName(), "");
  empty->Release();
}

TEST_F(PageDataTest, SaveAsMovesOrWritesAndNeverReplaces) {
  for (bool spilled : {true, false}) {
    // Covers four cases: 3000 bytes start in a file and 500 in memory, each with the move done
    // normally and with a forced copy.
    for (bool copy : {false, true}) {
      SCOPED_TRACE(std::string(spilled ? "spilled" : "in memory") + (copy ? ", copied" : ""));
      SetMoveFileForceCopyForTesting(copy);
      std::string content(spilled ? 3000 : 500, 'p');
      // The two digits give each round its own folder, such as "gallery10/a/b.jpg" for spilled
      // without copying, so every save must create missing parents and meets no earlier file.
      std::string target = "gallery" + std::to_string(spilled) + std::to_string(copy) + "/a/b.jpg";
      auto* data = new CPageData(25600);
      ASSERT_TRUE(data->Append(content.data(), static_cast<LONG>(content.size())));
      ASSERT_TRUE(data->SaveAs(dir_.Join(target)));
      EXPECT_EQ(dir_.ReadFile(target), content);
      EXPECT_STREQ(data->GetFileName(), dir_.Join(target).c_str());
      // The temporary name must be gone, whether the file was moved, copied or never made.
      EXPECT_FALSE(dir_.Exists(TempName(0)));
      data->Release();
      EXPECT_TRUE(dir_.Exists(target));  // not deleted at the last release

      auto* other = new CPageData(25600);
      ASSERT_TRUE(other->Append(content.data(), static_cast<LONG>(content.size())));
      ASSERT_TRUE(dir_.WriteFile("existing", "keep me"));
      EXPECT_FALSE(other->SaveAs(dir_.Join("existing")));
      EXPECT_EQ(dir_.ReadFile("existing"), "keep me");
      EXPECT_FALSE(other->SaveAs(dir_.Join("x/../escape")));
      // Both refused saves must leave the content readable at its full size, in memory or in its
      // temporary file.
      EXPECT_EQ(other->ReadAll(nullptr, 0), static_cast<LONG>(content.size()));
      other->Release();
      EXPECT_EQ(dir_.ReadFile("existing"), "keep me");
    }
  }
  // The switch is shared by the whole process, so it must not stay on for later tests.
  SetMoveFileForceCopyForTesting(false);
}

TEST_F(PageDataTest, GetFileNameAndMimeType) {
  // At 2004 bytes this body spills, so its type is sniffed from the head; the 15-byte page below
  // is sniffed from memory.
  std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(2000, 'j');
  auto* picture = new CPageData(25600);
  ASSERT_TRUE(picture->Append(jpeg.data(), static_cast<LONG>(jpeg.size())));
  EXPECT_EQ(picture->GetMimeType(), "image/jpeg");
  EXPECT_STREQ(picture->GetFileName(), dir_.Join(TempName(0)).c_str());
  picture->Release();

  auto* page = new CPageData(25600);
  ASSERT_TRUE(page->Append("<html>hi</html>", 15));
  EXPECT_EQ(page->GetMimeType(), "text/html");
  // Asking for the name is what writes this small body to a file.
  const char* name = page->GetFileName();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(dir_.ReadFile(TempName(0)), "<html>hi</html>");
  page->Release();
  EXPECT_FALSE(dir_.Exists(TempName(0)));
}

TEST_F(PageDataTest, SpillingManyBodiesLeaksNoDescriptor) {
  // The first spill takes the process's lock on its temporary folder, held
  // for the life of the process.
  auto* first = new CPageData(25600);
  ASSERT_TRUE(first->Append(std::string(2000, 'f').data(), 2000));
  first->Release();
  int before = OpenDescriptors();
  std::string body(2000, 'b');
  for (int i = 0; i < 2000; ++i) {
    auto* data = new CPageData(25600);
    // 1500 bytes spill at once and the next 500 go to the open file; GetFileName then closes it
    // before the release.
    ASSERT_TRUE(data->Append(body.data(), 1500));
    ASSERT_TRUE(data->Append(body.data(), 500));
    ASSERT_NE(data->GetFileName(), nullptr);
    data->Release();
  }
  // One leaked descriptor per body would show as 2000 more; a few may come
  // and go meanwhile with the sockets that earlier tests' transfers close.
  EXPECT_LT(OpenDescriptors(), before + 16);
}

TEST_F(PageDataTest, WithoutATemporaryFolderTheContentStaysInMemory) {
  ASSERT_TRUE(dir_.WriteFile("not-a-folder", ""));
  // A plain file stands where the cache folder should be, so no folder can be created beneath it.
  ScopedEnv cache("XDG_CACHE_HOME", dir_.Join("not-a-folder"));
  auto* data = new CPageData(10);
  // 19 bytes exceed the limit of 10, so a spill is tried and fails, yet the bytes were buffered
  // first and remain readable.
  EXPECT_FALSE(data->Append("more than ten bytes", 19));
  EXPECT_EQ(data->ReadAll(nullptr, 0), 19);
  data->Release();
}

TEST_F(PageDataTest, AShortWriteIsAFailure) {
  // Writes beyond 3000 bytes fail (EFBIG) while the limit holds.
  struct sigaction ignore {}, old {};
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards without privileges.
  limit.rlim_cur = 3000;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string body(2500, 'w');
  auto* data = new CPageData(25600);
  // Results are kept and checked after the limit is restored, because it applies to every file the
  // process writes, test output included.
  bool first = data->Append(body.data(), 2500);
  // The file already holds 2500 bytes, so only 500 of these fit under 3000 and the append must
  // fail.
  bool second = data->Append(body.data(), 2500);
  auto* memory = new CPageData(25600);
  // 500 bytes stay in memory, so the file size limit does not affect them.
  bool small = memory->Append(body.data(), 500);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(small);
  data->Release();
  memory->Release();
}

}  // namespace
