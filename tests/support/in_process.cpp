/*
 * Runs the conversation against a memory console. Standard input reads a copy of the input, or
 * /dev/null when the input is empty. Standard output and error collect into growing memory
 * streams, which are read back once the run has ended.
 */
#include "in_process.h"

#include <cstdio>
#include <cstdlib>

#include "quendrix/conversation.h"
#include "textio/textio.h"

namespace quendrix::testing {

namespace {

// A memory stream that collects what is written to it.
struct Sink {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* fp = open_memstream(&buf, &len);
  // Flushes so that buf and len cover every write, then closes the stream and frees the buffer.
  // Call it once, after the run has stopped writing.
  std::string take() {
    std::fflush(fp);
    std::string s(buf, len);
    std::fclose(fp);
    std::free(buf);
    return s;
  }
};

}  // namespace

DateTimeValues fixedClock() { return DateTimeValues{{2013, 7, 4, 0, 9, 5, 3, 0}}; }

InProcessResult runInProcess(const std::string& input, Clock clock) {
  std::string in = input;
  std::FILE* inFp = in.empty() ? std::fopen("/dev/null", "r") : fmemopen(in.data(), in.size(), "r");
  Sink out, err;
  InProcessResult r;
  {
    Run run(ConsoleStreams{inFp, out.fp, err.fp}, StopPolicy::THROW, clock);
    try {
      r.status = quendrix(run);
      run.io.finish();
    } catch (const RunStopped& s) {
      // With StopPolicy::THROW a stop arrives here as RunStopped, carrying the status.
      r.status = s.status;
    }
  }
  std::fclose(inFp);
  r.out = out.take();
  r.err = err.take();
  return r;
}

}  // namespace quendrix::testing
