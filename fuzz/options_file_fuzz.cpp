// Options files: the input is a file the user asks the options page to
// load. A file that loads must save, and what it saves must load back to
// the same file; a file that does not load must change no option.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/band_options.h"
#include "app/options.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

void Require(bool condition, const char* message) {
  if (condition) return;
  fprintf(stderr, "options file: %s\n", message);
  abort();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(out.good(), "the input can be written");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What `options` saves.
std::string Saved(IOptions* options, const char* name) {
  std::string path = Folder() + "/" + name;
  Require(options->SaveXml(path), "the options save");
  return ReadFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The registry and the special folders live in a folder of this process.
  Folder() = fuzz_support::ProcessTempDir();
  setenv("SNAPVINE_REGISTRY_DIR", (Folder() + "/registry").c_str(), 1);
  setenv("HOME", Folder().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Folder() + "/.config").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Folder() + "/input.xml";
  WriteFile(input, data, size);
  std::unique_ptr<IOptions> options = RegisterOptions("/fuzz/libsnapvine.so");
  const std::string defaults = Saved(options.get(), "defaults.xml");
  if (!options->LoadXml(input)) {
    Require(Saved(options.get(), "after.xml") == defaults, "a refused file changes nothing");
    return 0;
  }
  const std::string first = Saved(options.get(), "first.xml");
  std::unique_ptr<IOptions> again = RegisterOptions("/fuzz/libsnapvine.so");
  Require(again->LoadXml(Folder() + "/first.xml"), "a saved file loads");
  Require(Saved(again.get(), "second.xml") == first, "a saved file loads to what it holds");
  return 0;
}
