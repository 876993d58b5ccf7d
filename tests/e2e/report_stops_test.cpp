// A report file under stop signals: the conversation writing one report after another into the
// same file, terminated at a random moment, never leaves a temporary behind. The temporary's name
// is claimed in the registry before the file is created, so a signal arriving between the two
// finds it either not yet there or known to the handler, which removes it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// The design's dialogue (40 dB at the skirt, the rest by default), then 400 dimensional reports,
// each stored as d.txt over the last one, with the last menu's answer to design again.
std::string manyReports() {
  std::string input = "\n\n\n\n\n40\n\n\n1\n";
  for (int i = 0; i < 400; ++i) input += "1\n\n\n\n1\nd.txt\n3\n";
  return input;
}

// Starts the conversation in `dir`, its standard input from `input`, its standard output and
// error on the null device. Gives its process id.
pid_t startConversation(const fs::path& dir, const fs::path& input) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: its signals at their default action, whatever the test inherited.
  ::signal(SIGTERM, SIG_DFL);
  const int in = ::open(input.c_str(), O_RDONLY);
  const int null = ::open("/dev/null", O_WRONLY);
  if (in < 0 || null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::execl(QUENDRIX_BINARY, QUENDRIX_BINARY, static_cast<char*>(nullptr));
  ::_exit(127);
}

// The temporaries left in dir: names beginning "d.txt.partial-".
std::vector<std::string> leftTemporaries(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("d.txt.partial-", 0) == 0) left.push_back(name);
  }
  return left;
}

// How long a whole run takes here, unstopped: the moments of the signals are drawn within it, so
// that they fall while the reports are written on a fast machine as on a slow or busy one.
std::chrono::microseconds wholeRun(const fs::path& dir, const fs::path& input) {
  fs::create_directory(dir);
  writeFile(dir / "Quendrix.DEF", shippedDefaults());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = startConversation(dir, input);
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return {};
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

TEST(ReportStops, TerminatedAtAnyMomentLeavesNoTemporary) {
  Folder f;
  const fs::path input = f.dir / ".stdin";
  writeFile(input, manyReports());
  const std::chrono::microseconds whole = wholeRun(f.dir / "whole", input);
  ASSERT_GT(whole.count(), 0) << "the program did not run";
  const unsigned seed = std::random_device{}();
  std::mt19937 draw(seed);
  // From the first report's moment (a few ms in) to nine tenths of a whole run.
  std::uniform_int_distribution<long> after(std::min<long>(5000, whole.count() / 10), whole.count() * 9 / 10);  // us
  int stoppedWhileRunning = 0;
  for (int run = 0; run < 40; ++run) {
    const fs::path dir = f.dir / ("run" + std::to_string(run));
    fs::create_directory(dir);
    writeFile(dir / "Quendrix.DEF", shippedDefaults());
    const long us = after(draw);
    const pid_t pid = startConversation(dir, input);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ++stoppedWhileRunning;
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 127))
        << "the program did not start";
    EXPECT_EQ(leftTemporaries(dir), std::vector<std::string>{}) << "seed " << seed << ", run " << run << ", SIGTERM after "
                                                                << us << " us";
  }
  // The signals came while the reports were being written, not after the run had ended.
  EXPECT_GT(stoppedWhileRunning, 20) << "seed " << seed << ", a whole run " << whole.count() << " us";
}

}  // namespace
}  // namespace e2e
