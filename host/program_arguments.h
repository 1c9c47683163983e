#ifndef SNAPVINE_HOST_PROGRAM_ARGUMENTS_H_
#define SNAPVINE_HOST_PROGRAM_ARGUMENTS_H_

// What the host's programs (`snapvine` and `snapvine download`) share in
// reading their command lines. Pure functions, but for the printing of
// EndForArguments; any thread.

#include <cstdio>
#include <string>

// The value that follows the flag at argv[*index] into `value`, with
// *index moved onto it. False, with "FLAG needs a value" and a line end in
// `error`, when nothing or an empty word follows.
bool TakeFlagValue(int argc, const char* const* argv, int* index, std::string* value,
                   std::string* error);

// The exit status of a program whose arguments were refused with `error`: a
// usage text (one that starts with "usage:") is printed to `out` and ends
// the program well (0); any other reason goes to standard error behind
// `program` (for example "snapvine: ") and ends it with 2.
int EndForArguments(const std::string& error, const char* program, FILE* out);

#endif  // SNAPVINE_HOST_PROGRAM_ARGUMENTS_H_
