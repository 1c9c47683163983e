// snapvine: the stand-in for the browser that hosts the band (host_program.h).
#include <unistd.h>

#include <cstdio>

#include "host/host_program.h"

int main(int argc, char** argv) {
  return RunHostProgram(argc, argv, stdin, isatty(STDIN_FILENO) != 0, stdout);
}
