// The command-line splitter: the input is a command line as a registry
// value gives it. A line that splits is quoted again by the documented rule
// and must split into the same arguments.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/process/command_line.h"

using fuzz_support::Require;

namespace {

// An argument after the program, quoted so that the run-time rule gives it
// back: every run of backslashes before a quote (or before the closing
// quote) doubled, every quote escaped.
std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments = {"untouched"};
  if (!SplitCommandLine(line, &arguments)) {
    Require(arguments.size() == 1 && arguments[0] == "untouched",
            "a refused line leaves the arguments alone");
    return 0;
  }
  Require(!arguments.empty(), "a line that splits has a program");
  Require(arguments[0].find('"') == std::string::npos, "the program's quotes are dropped");

  // The program takes no escapes: quotes around it are enough.
  std::string again = "\"" + arguments[0] + "\"";
  for (size_t i = 1; i < arguments.size(); ++i) again += " " + QuoteArgument(arguments[i]);
  std::vector<std::string> resplit;
  Require(SplitCommandLine(again, &resplit), "a quoted line splits");
  Require(resplit == arguments, "quoting the arguments again gives them back");
  return 0;
}
