#ifndef SNAPVINE_HOST_HOST_PROGRAM_H_
#define SNAPVINE_HOST_HOST_PROGRAM_H_

// The `snapvine` program around the host (host.h):
//
//   snapvine [--band LIBRARY] [--home URL] [--gallery-folder DIR]
//            [--script FILE | -c 'COMMAND; COMMAND']
//
// It sets the options, registers the band library on first run (by default
// the band library built with it), opens a window on the home page, then
// runs the commands of the script, of -c, or typed at the prompt, and quits
// at their end. Commands from a script, -c or a pipe are echoed after the
// prompt; the first that fails ends the run with status 1. At a terminal a
// failing command only says why, and dialogs wait for the person's answer.

#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"

struct HostProgramOptions {
  HostOptions host;
  std::string script;                 // a file of commands, one a line
  std::vector<std::string> commands;  // from -c
  bool has_commands = false;
};

// Fills `options` from the command line (argv[0] is the program). False with
// a message in `error` for a bad or missing argument; after --help `error`
// holds the usage text, which starts with "usage:".
bool ParseHostArguments(int argc, const char* const* argv, HostProgramOptions* options,
                        std::string* error);

// Runs the program: the commands come from `in` unless a script or -c gives
// them (`in_is_terminal`: a person types them), and everything goes to
// `out`. Returns the exit status.
int RunHostProgram(int argc, const char* const* argv, FILE* in, bool in_is_terminal, FILE* out);

#endif  // SNAPVINE_HOST_HOST_PROGRAM_H_
