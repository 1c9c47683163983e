#ifndef SNAPVINE_FUZZ_FUZZ_SUPPORT_H_
#define SNAPVINE_FUZZ_FUZZ_SUPPORT_H_

// Helpers of the fuzz targets: checks of the properties every input must
// keep (a broken one aborts, so the fuzzer reports the input as a crash),
// the split of an input into a first line and the rest, and for parsers that
// read files one temporary folder per process and snapshots of a folder tree
// that show an input changed nothing where it must not. One thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_dir.h"

namespace fuzz_support {

// A folder of this process's own under $TMPDIR (or /tmp), made on first use
// and removed with everything in it when the process exits normally (a
// crashing input leaves it behind, with the files that crashed). Never
// empty: the process aborts when the folder cannot be made.
const std::string& ProcessTempDir();

// Removes `path` with everything below it, never following a link.
using testing_support::RemoveTree;

// Writes `bytes` to `path`, creating or truncating it; aborts on failure,
// which is a fault of the machine, not of the input.
void WriteFileOrDie(const std::string& path, std::string_view bytes);
// Makes `path` and its missing parents; aborts on failure.
void MakeFoldersOrDie(const std::string& path);

// One line per entry below `root` (not following links): the relative path,
// the kind, and for a file its size and write time; sorted. Entries below
// `skip` (a path relative to `root`, "" for none) are left out.
std::vector<std::string> SnapshotTree(const std::string& root, const std::string& skip = "");

// Prints what differs between two snapshots and aborts when they differ, so
// that the fuzzer reports the input as a crash.
void CheckUnchanged(const std::vector<std::string>& before, const std::vector<std::string>& after,
                    const char* what);

// Aborts with `message` when `condition` is false: a property of the parser
// that every input must keep.
void Require(bool condition, const char* message);
// The same for two texts that must be equal; both are printed (with bytes
// outside printable ASCII as \xNN) when they are not.
void RequireEqual(std::string_view got, std::string_view expected, const char* message);

// The input split at its first line feed: the line before it (without the
// line feed) and the rest; without a line feed, all of it is the rest.
struct Split {
  std::string_view line;
  std::string_view rest;
};
Split SplitFirstLine(const uint8_t* data, size_t size);

}  // namespace fuzz_support

#endif  // SNAPVINE_FUZZ_FUZZ_SUPPORT_H_
