// The main of a fuzz target in the ordinary builds: it runs the target's
// entry point once on every input it is given, as libFuzzer does when it
// replays a corpus, so that the sanitizer builds catch a regression on the
// saved inputs without clang.
//
//   fuzz_NAME PATH...
//
// Each PATH is an input file or a folder whose regular files (in name order,
// not descending into sub-folders) are the inputs. Exits 0 when every input
// ran; 1 when a path cannot be read or no input was found (an empty corpus
// would replay nothing and pass unseen). A fault in the target ends the
// process through the sanitizers, after the name of the input is printed.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

// Appends the inputs `path` names; false when it is neither a readable file
// nor a readable folder.
bool CollectInputs(const std::string& path, std::vector<std::string>* inputs) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode)) {
    inputs->push_back(path);
    return true;
  }
  if (!S_ISDIR(info.st_mode)) return false;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string child = path + "/" + entry->d_name;
    if (stat(child.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(child);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  inputs->insert(inputs->end(), names.begin(), names.end());
  return true;
}

bool ReadInput(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], &inputs)) {
      fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    fprintf(stderr, "%s: no input to replay\n", argv[0]);
    return 1;
  }
  for (const std::string& input : inputs) {
    std::string bytes;
    if (!ReadInput(input, &bytes)) {
      fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
      return 1;
    }
    // Printed before the run, so that a crash is seen with its input.
    fprintf(stderr, "replaying %s\n", input.c_str());
    // A copy of exactly the input's size, so that a read past its end is seen.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  fprintf(stderr, "%s: replayed %zu inputs\n", argv[0], inputs.size());
  return 0;
}
