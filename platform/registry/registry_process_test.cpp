// Several processes on one store: concurrent writers and a writer killed
// mid-loop. Children are made with fork and use only the registry calls.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/registry/registry.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr char kKey[] = "Software\\Vododu\\Snapvine";

bool WriteValue(const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG rc = RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

std::string ReadValue(const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[64];
  DWORD size = sizeof(buffer);
  LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                             &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || size == 0) return "<missing>";
  return std::string(buffer, size - 1);
}

class RegistryProcessTest : public ::testing::Test {
 protected:
  RegistryProcessTest() : env_("SNAPVINE_REGISTRY_DIR", dir_.Join("reg")) {}
  TempDir dir_;
  ScopedEnv env_;
};

TEST_F(RegistryProcessTest, FourProcessesWritingAtOnceLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kValues = 100;
  // The store exists before the children start, as it would after a first run.
  ASSERT_TRUE(WriteValue("Start", "1"));
  int go[2];
  ASSERT_EQ(0, pipe(go));
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(3);  // wait until the pipe closes: all start together
      for (int i = 0; i < kValues; ++i) {
        std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
        if (!WriteValue(name, name)) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_EQ(name, ReadValue(name));
    }
  }
}

TEST_F(RegistryProcessTest, WriterKilledMidLoopLeavesEveryCommittedValue) {
  int acks[2];
  ASSERT_EQ(0, pipe(acks));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(acks[0]);
    // Each value is reported once its write has returned, i.e. committed;
    // an ever longer text keeps every write a real page change.
    for (int i = 0;; ++i) {
      std::string name = "V" + std::to_string(i);
      if (!WriteValue(name, name + std::string(static_cast<size_t>(i % 40), '+'))) _exit(1);
      if (write(acks[1], &i, sizeof(i)) != sizeof(i)) _exit(2);
    }
  }
  close(acks[1]);
  int last = -1;
  int got;
  while (last < 150 && read(acks[0], &got, sizeof(got)) == sizeof(got)) last = got;
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  // Drain what was acknowledged before the kill landed.
  while (read(acks[0], &got, sizeof(got)) == sizeof(got)) last = got;
  close(acks[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 150);
  for (int i = 0; i <= last; ++i) {
    std::string name = "V" + std::to_string(i);
    EXPECT_EQ(name + std::string(static_cast<size_t>(i % 40), '+'), ReadValue(name));
  }
  // The store still takes writes.
  EXPECT_TRUE(WriteValue("After", "1"));
  EXPECT_EQ("1", ReadValue("After"));
}

}  // namespace
