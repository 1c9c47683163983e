/*
 * Moves through a command line by index and turns a refusal into printed text and an exit status.
 * When a flag's value is missing, the index and the value stay as they were.
 */
#include "host/program_arguments.h"

bool TakeFlagValue(int argc, const char* const* argv, int* index, std::string* value,
                   std::string* error) {
  const int at = *index;
  if (at + 1 >= argc || argv[at + 1][0] == '\0') {
    *error = std::string(argv[at]) + " needs a value\n";
    return false;
  }
  *index = at + 1;
  *value = argv[*index];
  return true;
}

int EndForArguments(const std::string& error, const char* program, FILE* out) {
  // rfind limited to position 0 matches at the start alone, so "usage:" further inside an error
  // does not count as help.
  const bool help = error.rfind("usage:", 0) == 0;
  FILE* to = help ? out : stderr;
  fputs(help ? error.c_str() : (program + error).c_str(), to);
  fflush(to);
  return help ? 0 : 2;
}
