/*
 * Gives fuzz targets their property checks and their file fixtures. A broken property or a fixture
 * that cannot be made prints a message to stderr and aborts. To watch a folder tree, a target
 * takes one SnapshotTree before the parser runs and one after, and hands both to CheckUnchanged,
 * which needs them sorted. The temporary folder hangs on one unguarded pointer shared by
 * ProcessTempDir and the exit handler.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "testing/temp_dir.h"

namespace fuzz_support {

namespace {

[[noreturn]] void Die(const char* what, const std::string& path) {
  fprintf(stderr, "fuzz support: %s %s\n", what, path.c_str());
  abort();
}

testing_support::TempDir* temp_dir = nullptr;

void RemoveTempDir() { delete temp_dir; }

}  // namespace

const std::string& ProcessTempDir() {
  if (temp_dir == nullptr) {
    temp_dir = new testing_support::TempDir();
    if (temp_dir->Path().empty()) Die("cannot make", "a temporary folder");
    atexit(RemoveTempDir);
  }
  return temp_dir->Path();
}

void WriteFileOrDie(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the stream state
  // tested next.
  out.close();
  if (!out) Die("cannot write", path);
}

void MakeFoldersOrDie(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // A folder that already exists sets no error, so making the same path twice is fine.
  if (error) Die("cannot make", path);
}

std::vector<std::string> SnapshotTree(const std::string& root, const std::string& skip) {
  std::vector<std::string> lines;
  std::error_code ignored;
  const std::filesystem::path skipped(skip.empty() ? std::string() : root + "/" + skip);
  auto it = std::filesystem::recursive_directory_iterator(
      root, std::filesystem::directory_options::skip_permission_denied, ignored);
  for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (!skip.empty() && it->path() == skipped) {
      // Keeps the walk out of the skipped folder; the continue alone would drop its own line but
      // still list what lies below it.
      it.disable_recursion_pending();
      continue;
    }
    struct stat info;
    std::string line = std::filesystem::relative(it->path(), root, ignored).string();
    // lstat describes a link itself, so a link that now points elsewhere changes its line.
    if (lstat(it->path().c_str(), &info) != 0) {
      line += " gone";
    } else if (S_ISLNK(info.st_mode)) {
      line += " link " + std::filesystem::read_symlink(it->path(), ignored).string();
    } else if (S_ISDIR(info.st_mode)) {
      // Listed without a write time, so a file made and removed again inside the folder leaves no
      // difference.
      line += " folder";
    } else {
      line += " file " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
              "." + std::to_string(info.st_mtim.tv_nsec);
    }
    lines.push_back(line);
  }
  // The walk gives entries in no fixed order; sorting makes two snapshots comparable and is what
  // set_difference requires.
  std::sort(lines.begin(), lines.end());
  return lines;
}

void CheckUnchanged(const std::vector<std::string>& before, const std::vector<std::string>& after,
                    const char* what) {
  if (before == after) return;
  fprintf(stderr, "%s changed:\n", what);
  std::vector<std::string> gone;
  // A file that grew from 6 to 9 bytes appears twice: its old line under "-" and its new line
  // under "+".
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  for (const std::string& line : gone) fprintf(stderr, "  - %s\n", line.c_str());
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  for (const std::string& line : added) fprintf(stderr, "  + %s\n", line.c_str());
  abort();
}

void Require(bool condition, const char* message) {
  if (condition) return;
  fprintf(stderr, "property broken: %s\n", message);
  abort();
}

void RequireEqual(std::string_view got, std::string_view expected, const char* message) {
  if (got == expected) return;
  auto printable = [](std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
      char escaped[8];
      // The backslash is escaped too, so a printed \x0A is always one byte and never four literal
      // characters.
      snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7F || c == '\\' ? "\\x%02X" : "%c", c);
      out += escaped;
    }
    return out;
  };
  fprintf(stderr, "property broken: %s\n  got:      %s\n  expected: %s\n", message,
          printable(got).c_str(), printable(expected).c_str());
  abort();
}

Split SplitFirstLine(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t end = all.find('\n');
  if (end == std::string_view::npos) return {std::string_view(), all};
  // "a\nb" gives "a" and "b". Both views point into `data` and must not outlive it.
  return {all.substr(0, end), all.substr(end + 1)};
}

}  // namespace fuzz_support
