// What a hostile setting must not do to a run: a report interrupted by a signal, a report named after the transcript or a null device, closed standard streams,
// a file name holding a NUL character, and output read through a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "harness.h"

namespace e2e {
namespace {

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> ns;
  for (const auto& e : fs::directory_iterator(dir)) ns.push_back(e.path().filename().string());
  std::sort(ns.begin(), ns.end());
  return ns;
}

// The program on a terminal (a pseudo-terminal the test holds), standard error to a file. Once
// the dimensional report's file name is asked for, the test stops the terminal's output (as
// Ctrl-S does), types the name, and waits until the program, stopped at the first line of the
// report, has its report open under a temporary name: the report is then in progress.
struct StoppedMidReport {
  Folder f;
  pid_t pid = -1;
  int master = -1;
  std::string temporary;

  explicit StoppedMidReport(const std::string& earlier) {
    writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
    writeFile(f.dir / "d.txt", earlier);
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::setsid();
      if (::chdir(f.dir.c_str()) != 0) ::_exit(127);
      const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(err, 2);
      ::close(master);
      ::execl(QUENDRIX_BINARY, "quendrix", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(slave);
    // Electrical design from the defaults, not stored; microstrip from the file; store it.
    const std::string head = answers({"", "", "", "", "", "", "", "", "1", "1", "", "", "", "1"});
    if (::write(master, head.data(), head.size()) != static_cast<ssize_t>(head.size())) return;
    std::string seen;
    char buf[4096];
    while (seen.find(P_FILENAME) == std::string::npos) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    const std::string stopAndName = "\x13" "d.txt\n";
    if (::write(master, stopAndName.data(), stopAndName.size()) != static_cast<ssize_t>(stopAndName.size())) return;
    for (int i = 0; i < 200 && temporary.empty(); ++i) {
      for (const std::string& n : namesIn(f.dir))
        if (n.rfind("d.txt.partial-", 0) == 0) temporary = n;
      if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  int wait() {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return raw;
  }
  ~StoppedMidReport() {
    if (master >= 0) ::close(master);
  }
};

const std::string EARLIER = "an earlier report\r\n";
const std::string NOT_STORED = "The report for 'd.txt' was not stored; that file is as it was.\n";

TEST(Reliability, ASignalDuringAReportLeavesTheEarlierFileWhole) {
  for (int sig : {SIGTERM, SIGINT}) {
    StoppedMidReport run(EARLIER);
    ASSERT_GT(run.pid, 0);
    ASSERT_FALSE(run.temporary.empty()) << "the report was never in progress";
    ::kill(run.pid, sig);
    const int raw = run.wait();
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw;
    EXPECT_EQ(readFile(run.f.dir / "d.txt"), EARLIER);
    EXPECT_EQ(readFile(run.f.dir / ".stderr"), NOT_STORED);
    EXPECT_EQ(namesIn(run.f.dir), (std::vector<std::string>{".stderr", "Quendrix.DEF", "d.txt"}));
  }
}

// The electrical design from the defaults, stored under the names given in turn; then exit.
std::string storedUnder(std::initializer_list<std::string> names) {
  std::string s = answers({"", "", "", "", "", "", "", "1"});
  for (const std::string& n : names) s += n + "\n";
  return s + "3\n";
}

TEST(Reliability, TheTranscriptIsNoReportName) {
  Folder f;
  writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
  // Standard output goes to log.txt, which ./log.txt names too; the default name is then taken.
  const Result r = run(f, storedUnder({"log.txt", "./log.txt", ""}), "> log.txt 2> .stderr");
  EXPECT_EQ(r.status, 0);
  const std::string log = maskStamp(readFile(f.dir / "log.txt"));
  const std::string refusal = blanks(11) + "That file holds the console output; enter another FILENAME.\r\n";
  EXPECT_NE(log.find(P_FILENAME + refusal + P_FILENAME + refusal + P_FILENAME), std::string::npos) << log;
  EXPECT_EQ(maskStamp(readFile(f.dir / "ELECTRICAL.TXT")), workedExampleReport() + storedLine(name20("ELECTRICAL.TXT")));
  EXPECT_NE(log.find(workedExampleReport() + storedLine(name20("ELECTRICAL.TXT"))), std::string::npos);
}

TEST(Reliability, ANullDeviceIsAReportName) {
  Session s(storedUnder({"/dev/null"}));
  EXPECT_EQ(s.r.status, 0);
  EXPECT_EQ(s.r.err, "");
  EXPECT_TRUE(s.has(workedExampleReport() + storedLine(name20("/dev/null"))));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(Reliability, ClosedStandardStreamsAreNeverTakenByFiles) {
  {
    // Standard error closed: a stop after a stored report writes its text nowhere, and surely not
    // into the report.
    Folder f;
    writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
    const Result r = run(f, answers({"", "", "", "", "", "", "", "1", "e.txt", "x"}), "> .stdout 2>&-");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(maskStamp(readFile(f.dir / "e.txt")), workedExampleReport() + storedLine(name20("e.txt")));
  }
  {
    // Standard input closed, and a defaults file longer than one read buffer: no answer comes
    // from the defaults file; the first question meets the end of input.
    Folder f;
    std::string def = shippedDefaults();
    def += std::string(6000, '#') + "\n";
    writeFile(f.dir / "Quendrix.DEF", def);
    const std::string cmd = "cd '" + f.dir.string() + "' && '" + QUENDRIX_BINARY + "' <&- > .stdout 2> .stderr";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_EQ(maskStamp(readFile(f.dir / ".stdout")), banner() + introduction() + P_F0);
    EXPECT_TRUE(std::regex_match(readFile(f.dir / ".stderr"),
                                 std::regex("At line [0-9]+ of file [a-z_]+\\.cpp \\(unit = 5, file = 'stdin'\\)\n"
                                            "Quendrix run-time error: End of file\n")));
  }
}

TEST(Reliability, ANameHoldingANulCharacterIsNamedUpToIt) {
  Session s(answers({"", "", "", "", "", "", "", "1"}) + std::string("ab\0cd.txt\n", 10));
  EXPECT_EQ(s.r.status, 2);
  EXPECT_TRUE(std::regex_match(s.r.err, std::regex("At line [0-9]+ of file [a-z_]+\\.cpp \\(unit = 2\\)\n"
                                                   "Quendrix run-time error: Cannot open file 'ab': the name "
                                                   "holds a NUL character\n")))
      << s.r.err;
}

TEST(Reliability, OutputThroughAPipeIsTheSameBytes) {
  Folder f;
  writeFile(f.dir / "Quendrix.DEF", shippedDefaults());
  const std::string input = answers({"", "", "", "", "", "", "", "1", "e.txt", "1", "", "", "", "", "", "3", "2", "",
                                     "", "", "", "4"});
  const Result toFile = run(f, input, "> .stdout 2> .stderr");
  const Result throughPipe = run(f, input, "2> .stderr | cat > .stdout");
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(throughPipe.status, 0);
  EXPECT_EQ(maskStamp(throughPipe.out), maskStamp(toFile.out));
}

}  // namespace
}  // namespace e2e
