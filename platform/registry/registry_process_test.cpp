// Several processes on one store: concurrent writers and a writer killed
// mid-loop. The writers are fresh processes (this test program started again
// with SNAPVINE_REGISTRY_WRITER set), so that no SQLite state crosses a fork.

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/registry/registry.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr char kKey[] = "Software\\Vododu\\Snapvine";
constexpr char kWriterJob[] = "SNAPVINE_REGISTRY_WRITER";
constexpr int kAckFd = 3;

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

// The text written under the name `prefix` + i.
std::string TextFor(const std::string& prefix, int i) {
  return prefix + std::to_string(i) + std::string(static_cast<size_t>(i % 40), '+');
}

// In a writer process, runs before the tests would: "<prefix> <count>" writes
// `count` values (0: until killed) and reports each committed one on kAckFd
// when that is open; then the process ends.
struct WriterProcess {
  WriterProcess() {
    const char* job = std::getenv(kWriterJob);
    if (job == nullptr) return;
    std::string text = job;
    std::string prefix = text.substr(0, text.find(' '));
    int count = std::atoi(text.c_str() + prefix.size());
    for (int i = 0; count == 0 || i < count; ++i) {
      if (!WriteValue(prefix + std::to_string(i), TextFor(prefix, i))) _exit(1);
      if (count == 0 && write(kAckFd, &i, sizeof(i)) != sizeof(i)) _exit(2);
    }
    _exit(0);
  }
} g_writer_process;

// Starts this program as a writer; `ack_fd`, when not -1, becomes its kAckFd.
pid_t StartWriter(const std::string& job, int ack_fd) {
  std::vector<std::string> env_text;
  for (char** entry = environ; *entry != nullptr; ++entry) env_text.push_back(*entry);
  env_text.push_back(std::string(kWriterJob) + "=" + job);
  std::vector<char*> env;
  for (auto& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (ack_fd != -1) posix_spawn_file_actions_adddup2(&actions, ack_fd, kAckFd);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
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
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = StartWriter("W" + std::to_string(w) + "_ " + std::to_string(kValues), -1);
    ASSERT_GT(pid, 0);
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (int w = 0; w < kWriters; ++w) {
    std::string prefix = "W" + std::to_string(w) + "_";
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(TextFor(prefix, i), ReadValue(prefix + std::to_string(i)));
    }
  }
}

TEST_F(RegistryProcessTest, WriterKilledMidLoopLeavesEveryCommittedValue) {
  int acks[2];
  ASSERT_EQ(0, pipe(acks));
  pid_t pid = StartWriter("V 0", acks[1]);
  ASSERT_GT(pid, 0);
  close(acks[1]);
  int last = -1;
  int got;
  while (last < 150 && read(acks[0], &got, sizeof(got)) == sizeof(got)) last = got;
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  // What was acknowledged before the kill landed counts too.
  while (read(acks[0], &got, sizeof(got)) == sizeof(got)) last = got;
  close(acks[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 150);
  for (int i = 0; i <= last; ++i) {
    EXPECT_EQ(TextFor("V", i), ReadValue("V" + std::to_string(i)));
  }
  // The store still takes writes.
  EXPECT_TRUE(WriteValue("After", "1"));
  EXPECT_EQ("1", ReadValue("After"));
}

}  // namespace
