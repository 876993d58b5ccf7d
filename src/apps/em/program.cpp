// quendrix-em: the simulations of a folder written by quendrix-layout --openems, run with
// openEMS, their results as Touchstone files, and the band figures of circuit and full-wave
// response side by side.
#include "em/program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/files.h"
#include "cli/options.h"
#include "cli/placement.h"
#include "em/plot.h"
#include "fullwave/em.h"
#include "fullwave/check.h"

namespace quendrix::em {

using namespace quendrix::fullwave;

namespace {

using cli::OptionError;

// A failure of the check itself (no engine, a failed run, an unreadable file): status 1.
struct CheckError {
  std::string what;
};

const char* const INSTALL =
    "openEMS is not installed here (no python3 imports its interface, CSXCAD and openEMS). On Debian or "
    "Ubuntu: apt-get install openems python3-openems; or give the python that has them with --python";

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The largest engine log searched for the time limit's note (the engine writes a line a few
// seconds); a larger one is not searched.
constexpr std::size_t MAX_LOG_BYTES = std::size_t{64} << 20;

// The engine's process group while it runs (0 when none), and the stop signal that came meanwhile.
volatile sig_atomic_t engineGroup = 0;
volatile sig_atomic_t stopSignal = 0;

// A stop signal while the engine runs goes on to the engine's process group; the tool stops once
// the engine has ended.
extern "C" void passStopSignal(int sig) {
  stopSignal = sig;
  if (engineGroup > 0) ::kill(-static_cast<pid_t>(engineGroup), sig);
}

const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// The log of a run, a regular file of its own: a symbolic link, a FIFO, a device or a file with
// other names in its place is removed first (never followed or opened); a folder there cannot be.
int openLog(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1) && ::unlink(path.c_str()) != 0)
    return -1;
  // Created anew or a regular file of its own by now; O_NOFOLLOW and O_NONBLOCK refuse a link or
  // FIFO put there meanwhile, and whatever else is there is not written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Runs argv in folder `dir` with its output to `log` (a file of that folder; "" for the null
// device), in a process group of its own; its exit status, or -1 when it could not be started or
// was ended by a signal. A stop signal meanwhile ends the program as well, once argv has ended.
// `leftover`, when given, names the temporary the program writes in dir with its process number
// appended: whatever of it the program leaves (ended by a signal, say) is removed once it has ended.
int run(const std::vector<std::string>& argv, const std::string& dir, const std::string& log,
        const std::string& leftover = "") {
  std::fflush(nullptr);
  const std::string logPath = log.empty() ? "/dev/null" : (dir.empty() ? log : dir + "/" + log);
  const int out = log.empty() ? ::open(logPath.c_str(), O_WRONLY | O_CLOEXEC) : openLog(logPath);
  if (out < 0) throw CheckError{"cannot write " + logPath + ": " + std::strerror(errno)};
  sigset_t stops, before;
  sigemptyset(&stops);
  for (const int sig : STOP_SIGNALS) sigaddset(&stops, sig);
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  struct sigaction pass {}, previous[std::size(STOP_SIGNALS)];
  pass.sa_handler = passStopSignal;
  sigemptyset(&pass.sa_mask);
  for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
    ::sigaction(STOP_SIGNALS[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(STOP_SIGNALS[i], &pass, nullptr);
  }
  stopSignal = 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
      if (previous[i].sa_handler != SIG_IGN) ::signal(STOP_SIGNALS[i], SIG_DFL);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    ::execvp(a[0], a.data());
    ::_exit(127);
  }
  ::close(out);
  int status = 0;
  bool ended = false;
  if (pid > 0) {
    ::setpgid(pid, pid);
    engineGroup = pid;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) break;
    }
    ended = true;
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    engineGroup = 0;
    if (!leftover.empty()) ::unlink((dir + "/" + leftover + std::to_string(pid)).c_str());
  }
  for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) ::sigaction(STOP_SIGNALS[i], &previous[i], nullptr);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  // The stop signal takes the course it would have taken: the temporaries go, the program ends.
  if (stopSignal != 0) ::raise(stopSignal);
  if (!ended) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The python that has openEMS's interface: the one given, else python3 on the PATH, else the
// system's own (Debian installs the interface for /usr/bin/python3, which a python3 of one's own
// earlier on the PATH does not see).
std::optional<std::string> findPython(const std::optional<std::string>& given) {
  std::vector<std::string> candidates;
  if (given) {
    // The engine runs in its set-up's folder: a relative path names the program from here.
    std::string p = *given;
    if (p.find('/') != std::string::npos && p[0] != '/') {
      char* here = ::getcwd(nullptr, 0);
      if (here == nullptr) throw CheckError{std::string("cannot read the current folder: ") + std::strerror(errno)};
      p = std::string(here) + "/" + p;
      std::free(here);
    }
    candidates.push_back(p);
  } else {
    candidates = {"python3", "/usr/bin/python3"};
  }
  for (const std::string& p : candidates) {
    if (run({p, "-c", "import CSXCAD, openEMS"}, "", "") == 0) return p;
  }
  return std::nullopt;
}

// The folders of a check: DIR itself when it holds a set-up, else its matthaei, cristal and line
// folders that do.
std::vector<std::string> checkFolders(const std::string& dir) {
  const std::string setup = std::string("/") + EM_SETUP;
  if (isFile(dir + setup)) return {dir};
  std::vector<std::string> found;
  for (const char* sub : {"matthaei", "cristal", "line"}) {
    if (isFile(dir + "/" + sub + setup)) found.push_back(dir + "/" + sub);
  }
  return found;
}

// A file of the check, read whole: a regular file of at most MAX_CHECK_FILE_BYTES.
std::string readOrThrow(const std::string& path) {
  cli::FileText t = cli::readRegularFile(path, MAX_CHECK_FILE_BYTES);
  if (t.fault != cli::FileText::Fault::NONE)
    throw CheckError{"cannot read " + path + ": " + cli::readFault(t, MAX_CHECK_FILE_BYTES)};
  return std::move(t.text);
}

// Removes a file of a folder, if it is there.
void removeIfThere(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw CheckError{"cannot remove " + path + ": " + std::strerror(errno)};
}

// The simulation of one folder run with openEMS, one at a time: openEMS clears its folder when it
// starts. The lock is held by this process and the engine it starts, and goes with them however
// they end. The results of an earlier run are removed before the engine starts, so that what is
// read afterwards is this run's; after a failed run nothing stays under the result's name.
void runSimulation(const std::string& dir, const EmSetup& setup, const std::string& python) {
  const std::string lockPath = dir + "/openems.lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
  if (lock < 0) throw CheckError{"cannot open " + lockPath + ": " + std::strerror(errno)};
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    throw CheckError{"the simulation in " + dir + " is being run by another quendrix-em; wait for it to end"};
  }
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  const std::string resultPath = dir + "/" + EM_RESULT;
  removeIfThere(resultPath);
  removeIfThere(dir + "/" + EM_TOUCHSTONE);
  removeIfThere(dir + "/" + EM_PLOT);
  std::fprintf(stderr, "quendrix-em: %s: running openEMS on %lld cells (its output goes to %s/openems.log)\n",
               dir.c_str(), setup.cells, dir.c_str());
  // The script writes its result as em-result.txt.partial-PID and renames it when whole.
  const int status = run({python, EM_SCRIPT}, dir, "openems.log", std::string(EM_RESULT) + ".partial-");
  if (status != 0) {
    removeIfThere(resultPath);
    throw CheckError{"the simulation in " + dir + " failed (status " + std::to_string(status) + "); see " + dir +
                     "/openems.log"};
  }
  if (!isFile(resultPath))
    throw CheckError{"the simulation in " + dir + " ended without writing its result (" + EM_RESULT + "); see " +
                     dir + "/openems.log"};
}

// A folder of the check read back: its set-up, the full-wave result judged against the set-up's
// grid, and the circuit's response.
struct FolderResult {
  std::string dir;
  EmSetup setup;
  SamplesResult em, circuit;
};

// Whether the log of a run says its time limit cut it before the ring-down it was set up for:
// the script's own line, or (a script of an earlier release, which let the engine's energy check
// end the run) the engine's warning naming its end criterion. A run without that check ends at
// its time by design, and the engine's warning then names a criterion of -inf dB.
bool runWasCut(const std::string& log) {
  if (log.find("quendrix-em: the run is cut at its time limit") != std::string::npos) return true;
  const std::string warning = "was reached before the end-criteria of ";
  for (std::size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) {
    if (log.compare(at + warning.size(), 4, "-inf") != 0) return true;
  }
  return false;
}

// The table of one folder, with a caution when the engine's log says the run's time limit ended
// it: the result then holds what still rang.
std::string reportTable(const FolderResult& r) {
  std::string table = figureTable(r.setup, r.circuit.samples, r.em.samples, r.em.cells, r.em.seconds);
  const cli::FileText log = cli::readRegularFile(r.dir + "/openems.log", MAX_LOG_BYTES);
  if (runWasCut(log.text))
    table.insert(table.find('\n') + 1, "# " + r.setup.method +
                                           ": the run reached its time limit before the energy in the box had "
                                           "fallen as far as asked; what still rang is cut off\n");
  return table;
}

// One folder: run (unless only reporting), then read back. A result this run wrote that does not
// pass is removed; one only reported is left as it is.
FolderResult checkFolder(const std::string& dir, bool report, const std::string& python) {
  FolderResult r;
  r.dir = dir;
  const std::string setupPath = dir + "/" + EM_SETUP;
  const EmSetupResult setup = parseSetup(readOrThrow(setupPath));
  if (!setup.fault.empty()) throw CheckError{setupPath + ": " + setup.fault};
  r.setup = setup.setup;
  const std::string resultPath = dir + "/" + EM_RESULT;
  if (!report) {
    runSimulation(dir, setup.setup, python);
  } else if (!isFile(resultPath)) {
    throw CheckError{dir + " holds no result (" + EM_RESULT + "): run quendrix-em without --report"};
  }
  r.em = checkedResult(readOrThrow(resultPath), setup.setup.f0);
  if (!r.em.fault.empty()) {
    if (!report) {
      removeIfThere(resultPath);
      throw CheckError{resultPath + ": " + r.em.fault + "; it is removed"};
    }
    throw CheckError{resultPath + ": " + r.em.fault};
  }
  const std::string circuitPath = dir + "/" + EM_CIRCUIT;
  r.circuit = parseTouchstone(readOrThrow(circuitPath));
  if (!r.circuit.fault.empty()) throw CheckError{circuitPath + ": " + r.circuit.fault};
  return r;
}

EmPlotPanel plotPanel(const FolderResult& r) { return {r.setup, r.circuit.samples, r.em.samples}; }

// The picture of every folder's result, one panel each, for --svg.
cli::Output wholePlot(const std::vector<FolderResult>& results, const std::string& name) {
  std::vector<EmPlotPanel> panels;
  for (const FolderResult& r : results) panels.push_back(plotPanel(r));
  return {name, emPlot(panels), "--svg"};
}

// The folders' em.s2p and em.svg files, the picture of them all for --svg when `svg` is given,
// and their tables on standard output, all together.
void writeResults(const std::vector<FolderResult>& results, const std::optional<std::string>& svg) {
  try {
    std::vector<cli::Output> outputs;
    std::string tables;
    for (const FolderResult& r : results) {
      const std::string comment = r.setup.filter ? r.setup.method + " artwork" : "the line check";
      const std::string name = r.dir + "/" + EM_TOUCHSTONE;
      outputs.push_back({name, touchstone(r.em.samples, r.setup.z0, comment), name});
      const std::string plot = r.dir + "/" + EM_PLOT;
      outputs.push_back({plot, emPlot({plotPanel(r)}), plot});
      tables += reportTable(r);
    }
    if (svg) outputs.push_back(wholePlot(results, *svg));
    cli::Placement placement(std::move(outputs));
    cli::writeStandardOutput(tables);
    placement.complete();
  } catch (const OptionError& e) {
    throw CheckError{e.option + ": " + e.what};
  }
}

}  // namespace

std::string emHelp() {
  return "Usage: quendrix-em [--report] [--python PYTHON] [--svg FILE] DIR\n"
         "\n"
         "The full-wave check of a Quendrix artwork: runs the openEMS simulations that\n"
         "quendrix-layout --openems DIR wrote (DIR/matthaei, DIR/cristal, DIR/line, or DIR itself),\n"
         "writes each result as a Touchstone file, em.s2p, beside the circuit's, circuit.s2p, and prints\n"
         "the band figures of both side by side: the -3 dB edges and their mean, the centre; the ripple\n"
         "in the filter's own band (the design's band moved with the centre found); the largest loss and\n"
         "the smallest return loss over the design's band; the loss at the skirt frequency and at its\n"
         "mirror image about f0. For the line check (--em-line): the largest departure of |S21| from\n"
         "0 dB and the largest |S11|. Each table gives the cell count and the engine's run time.\n"
         "Beside each em.s2p goes em.svg, a plot of |S21| and |S11| in dB of the circuit and of the\n"
         "simulated board together, with the band edges and the skirt (and its mirror image) marked.\n"
         "\n"
         "  --report             read the results already in DIR; run nothing. Every folder is read\n"
         "                       and judged before anything is written\n"
         "  --python PYTHON      the python that has openEMS's interface [python3, else /usr/bin/python3];\n"
         "                       a relative path is taken from the folder quendrix-em starts in\n"
         "  --svg FILE           write the plots of every folder, one below the other, to FILE as well;\n"
         "                       it is put in place once every folder's result is\n"
         "  --help               show this text\n"
         "\n"
         "openEMS comes from Debian's (or Ubuntu's) packages openems and python3-openems. A simulation's\n"
         "own output goes to openems.log in its folder, a file of its own (a link, FIFO or other\n"
         "file there is replaced). The engine runs in a process group of its own: a stop signal to\n"
         "quendrix-em (INT, TERM, HUP) is passed on to it, and quendrix-em stops once it has ended.\n"
         "\n"
         "Only a result this run wrote, whole and passive, is taken: em-result.txt, em.s2p and em.svg\n"
         "are removed before the engine starts, and a run that fails, writes no result, or writes one\n"
         "without the set-up's 800 frequencies (2*f0/800 apart up to 2*f0), cut short, with a value\n"
         "not finite, or with |S11|^2 + |S21|^2 above 1.025 (the engine's de-embedding error, a few\n"
         "hundredths of a dB, allowed twice over; 1.1 from 1.9*f0 up, where the stubs are half waves\n"
         "and the lines between them resonators no run resolves) is refused and its result removed.\n"
         "DIR must not be empty.\n"
         "\n"
         "--python and --svg take their values as --python PYTHON or as --python=PYTHON; given more than\n"
         "once, the last value counts. No output may take the place of the file standard output goes\n"
         "to, or of Quendrix.DEF. One DIR only.\n"
         "\n"
         "Exit status: 0 when every check ran, 1 when one could not (no openEMS, a failed simulation, a\n"
         "result missing, not whole or not passive, a file that cannot be read or written), 2 for a\n"
         "bad option.\n";
}

EmArguments parseEmArguments(const std::vector<std::string>& args) {
  static const cli::KnownOption OPTIONS[] = {{"--report", false}, {"--python", true}, {"--svg", true}};
  EmArguments given;
  std::optional<std::string> dir;
  for (const cli::Argument& a : cli::scanArguments(args, OPTIONS)) {
    const bool notOurs = a.kind == cli::Argument::Kind::UNKNOWN || a.fault == cli::Argument::Fault::TAKES_NO_VALUE ||
                         (a.kind == cli::Argument::Kind::OPERAND && a.text.size() > 1 && a.text[0] == '-');
    if (notOurs) throw OptionError{a.text, "is not an option of quendrix-em (see --help)"};
    if (a.kind == cli::Argument::Kind::OPERAND) {
      if (dir) throw OptionError{a.text, "one folder only: " + *dir + " is given already"};
      if (a.text.empty()) throw OptionError{"DIR", "is empty: give the folder quendrix-layout --openems wrote"};
      dir = a.text;
    } else if (a.name == "--report") {
      given.report = true;
    } else if (a.name == "--svg") {
      if (a.fault == cli::Argument::Fault::NEEDS_VALUE) throw OptionError{"--svg", "needs a value"};
      if (a.value.empty()) throw OptionError{"--svg", "needs a file name"};
      given.svg = a.value;
    } else {
      if (a.fault == cli::Argument::Fault::NEEDS_VALUE) throw OptionError{"--python", "needs a value"};
      given.python = a.value;
      if (given.python->empty()) throw OptionError{"--python", "needs a program"};
    }
  }
  if (!dir) throw OptionError{"DIR", "the folder quendrix-layout --openems wrote is needed"};
  given.dir = *dir;
  return given;
}

int emMain(const std::vector<std::string>& args) {
  if (cli::helpRequested(args)) {
    return cli::printHelp(emHelp());
  }
  try {
    const EmArguments given = parseEmArguments(args);
    const bool report = given.report;
    const std::optional<std::string>& python = given.python;
    const std::vector<std::string> folders = checkFolders(given.dir);
    if (folders.empty())
      throw CheckError{given.dir + " holds no simulation of quendrix-layout --openems (no " + EM_SETUP + ")"};
    // No result may take the place of the file standard output goes to, or of the defaults file:
    // refused before anything runs or is written.
    for (const std::string& f : folders) {
      for (const char* file : {EM_TOUCHSTONE, EM_PLOT}) {
        const std::string name = f + "/" + file;
        cli::refuseProtected({name, "", name}, {cli::Way::REPLACE, cli::followLinks(name)});
      }
    }
    if (given.svg) cli::refuseProtected({*given.svg, "", "--svg"}, cli::destinationOf({*given.svg, "", "--svg"}));
    std::string pythonFound;
    if (!report) {
      const std::optional<std::string> p = findPython(python);
      if (!p) throw CheckError{python ? "'" + *python + "' does not import openEMS's interface. " + INSTALL : INSTALL};
      pythonFound = *p;
    }
    // A run writes each folder's files as its simulation ends; a report reads and checks every
    // folder before it writes anything.
    std::vector<FolderResult> results;
    for (const std::string& f : folders) {
      results.push_back(checkFolder(f, report, pythonFound));
      if (!report) writeResults({results.back()}, std::nullopt);
    }
    if (report) {
      writeResults(results, given.svg);
    } else if (given.svg) {
      try {
        cli::Placement placement({wholePlot(results, *given.svg)});
        placement.complete();
      } catch (const OptionError& e) {
        throw CheckError{e.option + ": " + e.what};
      }
    }
    return 0;
  } catch (const OptionError& e) {
    std::fprintf(stderr, "quendrix-em: %s: %s\n", e.option.c_str(), e.what.c_str());
    return 2;
  } catch (const CheckError& e) {
    std::fprintf(stderr, "quendrix-em: %s\n", e.what.c_str());
    return 1;
  }
}

}  // namespace quendrix::em
