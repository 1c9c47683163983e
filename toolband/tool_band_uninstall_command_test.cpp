#include "toolband/tool_band_uninstall_command.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "toolband/test_registry.h"

namespace {

using ::testing::ElementsAre;
using toolband_testing::TestRegistry;

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fixture";

// Polls `done` until it holds or a generous deadline passes.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Children of this process that ended and were never collected.
int Zombies() {
  int zombies = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (dirent* entry = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...; the name may hold blanks, so read after ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == getpid()) ++zombies;
  }
  closedir(proc);
  return zombies;
}

// An uninstaller that writes its arguments, one a line, into the file its
// first argument names (renamed into place when complete).
class UninstallCommandTest : public ::testing::Test {
 protected:
  UninstallCommandTest() : script_(registry_.dir().Join("un install.sh")) {
    registry_.dir().WriteFile("un install.sh",
                              "#!/bin/sh\n"
                              "out=\"$1\"\n"
                              "shift\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                              "mv \"$out.part\" \"$out\"\n");
    chmod(script_.c_str(), 0755);
  }

  // Stored with a terminator, as installers write strings.
  void SetUninstallString(const std::string& text, DWORD type = REG_SZ) {
    TestRegistry::SetRaw(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", type, text + '\0');
  }
  // The line that runs the script, writing into `marker`.
  std::string Line(const std::string& marker, const std::string& arguments) {
    return "\"" + script_ + "\" \"" + registry_.dir().Join(marker) + "\" " + arguments;
  }
  std::vector<std::string> Arguments(const std::string& marker) {
    std::vector<std::string> lines;
    std::istringstream in(registry_.dir().ReadFile(marker));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TestRegistry registry_;
  std::string script_;
  CToolBandUninstallCommand command_{kUninstallKey};
};

TEST_F(UninstallCommandTest, RunsTheUninstallerWithItsArgumentsAndCollectsIt) {
  EXPECT_STREQ(command_.GetName(), "ToolBand.Uninstall");
  EXPECT_STREQ(command_.GetCaption(), "Uninstall...");
  EXPECT_STREQ(command_.GetTooltip(), "Uninstall");
  EXPECT_TRUE(command_.IsEnabled());

  SetUninstallString(Line("ran", "--quiet \"two words\" a\\b $HOME `id` '*'"), REG_EXPAND_SZ);
  command_.Invoke();
  ASSERT_TRUE(Eventually([&] { return registry_.dir().Exists("ran"); }));
  // Split without a shell: nothing expanded, nothing globbed.
  EXPECT_THAT(Arguments("ran"),
              ElementsAre("--quiet", "two words", "a\\b", "$HOME", "`id`", "'*'"));
  EXPECT_TRUE(Eventually([] { return Zombies() == 0; })) << "the uninstaller was left a zombie";
}

TEST_F(UninstallCommandTest, OnlyAWholeStringOfTheMachineWideStoreIsRun) {
  const std::string longest = Line("x", "") + std::string(1023 - Line("x", "").size(), 'a');
  ASSERT_EQ(longest.size(), CToolBandUninstallCommand::kMaxCommandLine);
  struct Case {
    const char* why;
    std::string value;
    DWORD type;
    bool taken;
  } cases[] = {
      {"the longest line", longest, REG_SZ, true},
      {"one byte more", longest + "a", REG_SZ, false},
      {"far longer", std::string(5000, 'a'), REG_SZ, false},
      {"a number", std::string("\1\0\0", 3), REG_DWORD, false},
      {"a list", "/bin/true", REG_MULTI_SZ, false},
      {"bytes", "/bin/true", REG_BINARY, false},
      {"empty", "", REG_SZ, false},
  };
  for (const Case& c : cases) {
    SetUninstallString(c.value, c.type);
    std::string line;
    EXPECT_EQ(command_.GetUninstallCommandLine(&line), c.taken) << c.why;
    if (c.taken) {
      EXPECT_EQ(line, c.value) << c.why;
    }
  }
  // The user's own store is never asked.
  CToolBandUninstallCommand elsewhere("Software\\Nowhere");
  TestRegistry::SetRaw(HKEY_CURRENT_USER, "Software\\Nowhere", "UninstallString", REG_SZ,
                       std::string("/bin/true\0", 10));
  std::string line;
  EXPECT_FALSE(elsewhere.GetUninstallCommandLine(&line));
  CToolBandUninstallCommand missing("Software\\Missing");
  EXPECT_FALSE(missing.GetUninstallCommandLine(&line));
}

TEST_F(UninstallCommandTest, ARelativeOrOverLongCommandLineRunsNothing) {
  // A program found in the working folder would be run by a search.
  char old_folder[4096];
  ASSERT_NE(getcwd(old_folder, sizeof(old_folder)), nullptr);
  ASSERT_EQ(chdir(registry_.dir().Path().c_str()), 0);
  SetUninstallString("\"un install.sh\" \"" + registry_.dir().Join("relative") + "\"");
  command_.Execute();
  std::string over_long = Line("over-long", std::string(1100, 'a'));
  SetUninstallString(over_long);
  command_.Execute();
  ASSERT_EQ(chdir(old_folder), 0);
  // A line that runs, started after them, has ended before the check.
  SetUninstallString(Line("ran", ""));
  command_.Execute();
  ASSERT_TRUE(Eventually([&] { return registry_.dir().Exists("ran"); }));
  EXPECT_FALSE(registry_.dir().Exists("relative"));
  EXPECT_FALSE(registry_.dir().Exists("over-long"));
}

}  // namespace
