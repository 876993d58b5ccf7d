// quendrix-layout: the artwork of a Quendrix stub bandpass filter, as Gerber, Excellon, DXF and
// SVG files. See --help.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/files.h"
#include "layout/program.h"

int main(int argc, char** argv) {
  const bool outputClosed = quendrix::cli::guardStandardStreams().outputWasClosed;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (outputClosed) {
    // Only the table needs standard output.
    for (const std::string& a : args) {
      if (a == "--table") {
        std::fprintf(stderr, "quendrix-layout: standard output: %s\n", std::strerror(EBADF));
        return 2;
      }
    }
  }
  return quendrix::layout::layoutMain(args);
}
