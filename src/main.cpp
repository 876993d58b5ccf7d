// quendrix: wideband stub bandpass filter design on the console. Takes no arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "dialogue/records.h"
#include "textio/textio.h"

int main() {
  // A standard stream that was closed gets the null device before anything else is opened, so
  // that no report or defaults file can take descriptor 0, 1 or 2 and receive the console's
  // text (or give its lines as answers).
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) return 2;
  // Output to anything but a terminal is written in blocks and pushed out before every answer is
  // read; one buffer holds what comes between two answers.
  if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  // A console that goes away is a failed write (a run-time error stop), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  quendrix::removeUnfinishedReportsOnSignals();
  quendrix::Run run;  // the console of the process, the local clock; a stop ends the process
  const int status = quendrix::quendrix(run);
  run.io.finish();
  return status;
}
