// quendrix-layout: the artwork of a Quendrix stub bandpass filter, as Gerber, Excellon, DXF and
// SVG files. See --help.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/placement.h"
#include "artwork/program.h"

int main(int argc, char** argv) {
  // A closed standard descriptor is given the null device before anything is opened, so that no
  // file of this program takes its number.
  const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
  std::signal(SIGPIPE, SIG_IGN);
  quendrix::analysis::removeTemporariesOnSignals();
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
  return quendrix::artwork::layoutMain(args);
}
