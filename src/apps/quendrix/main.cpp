// quendrix: wideband stub bandpass filter design on the console. Takes no arguments.
#include <unistd.h>

#include <cstdio>

#include "cli/files.h"
#include "quendrix/conversation.h"

int main() {
  // A closed standard stream gets the null device before anything else is opened, so that no
  // report or defaults file can take descriptor 0, 1 or 2 and receive the console's text (or give
  // its lines as answers); a console that goes away is a failed write (a run-time error stop),
  // not a signal; a stop signal leaves no report half-written.
  if (quendrix::cli::guardStandardStreams().failed) return 2;
  // Output to anything but a terminal is written in blocks and pushed out before every answer is
  // read; one buffer holds what comes between two answers.
  if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  quendrix::Run run;  // the console of the process, the local clock; a stop ends the process
  const int status = quendrix::quendrix(run);
  run.io.finish();
  return status;
}
