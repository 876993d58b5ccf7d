// quendrix-response: the frequency response of a Quendrix stub bandpass filter design, as a
// table, Touchstone files and a plot. See --help.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/files.h"
#include "response/program.h"

int main(int argc, char** argv) {
  // The table always goes to standard output: a closed one is a failed write of it.
  if (quendrix::cli::guardStandardStreams().outputWasClosed) {
    std::fprintf(stderr, "quendrix-response: standard output: %s\n", std::strerror(EBADF));
    return 2;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quendrix::response::responseMain(args);
}
