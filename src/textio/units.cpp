// The unit table: console connections, named files, the run-time error stop and the clock.
#include "textio/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace quendrix {

namespace detail {
namespace {

struct Console {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};
Console console;

Unit units[3];      // units 5, 6 and 0
Unit fileUnits[3];  // units 0..2 used as file units: only 1 and 2 are files
bool consoleReady = false;

StopHook stopHook = nullptr;
ClockHook clockHook = nullptr;

// Output to a terminal is passed on write by write, so the user sees every line as it comes.
// Anything else (a pipe, a socket, a file, a device) is written in blocks: it is pushed out
// before every console read, so every prompt is out before the program waits for its answer, at
// a stop and at the end of the run. A script reading the conversation through a pipe then gets
// one write per answer instead of one per record.
bool passOnAtOnce(std::FILE* fp) {
  const int fd = fileno(fp);
  return fd >= 0 && isatty(fd);
}

// Report files being written under a temporary name, by unit (1 and 2), in a form the signal
// handler may read: the temporary to remove and the line that says the report was not stored.
// A slot is live while `live` is set; it is set only after both texts are complete.
struct PendingReport {
  volatile std::sig_atomic_t live = 0;
  char temporary[PATH_MAX + 1] = {};
  char notice[PATH_MAX + 96] = {};
  std::size_t noticeLength = 0;
};
PendingReport pending[3];

void notStoredNotice(PendingReport& p, const std::string& name) {
  const std::string text = "The report for '" + name + "' was not stored; that file is as it was.\n";
  const std::size_t n = std::min(text.size(), sizeof p.notice);
  std::memcpy(p.notice, text.data(), n);
  p.noticeLength = n;
}

// Removes the temporaries of unfinished reports and says so on standard error. Only calls that
// are safe in a signal handler.
void abandonPendingReports() {
  for (PendingReport& p : pending) {
    if (!p.live) continue;
    p.live = 0;
    ::unlink(p.temporary);
    const ssize_t ignored = ::write(STDERR_FILENO, p.notice, p.noticeLength);
    (void)ignored;
  }
}

extern "C" void onStopSignal(int sig) {
  abandonPendingReports();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

FileIdentity identityOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

void setUpConsole() {
  if (consoleReady) return;
  consoleReady = true;
  units[0] = Unit{console.in, "stdin", true, false, false, {}, {}, {}, false};
  units[1] = Unit{console.out, "stdout", true, passOnAtOnce(console.out), false, {}, {}, {}, false};
  // The identity of the regular file the console output goes to, if it does: no report may
  // replace it.
  if (const int fd = fileno(console.out); fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) units[1].id = identityOf(fd);
  }
  units[2] = Unit{console.err, "stderr", true, true, false, {}, {}, {}, false};
}

std::string sourceFile(std::source_location where) {
  std::string_view path = where.file_name();
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Closes a file unit; a report still under its temporary name is abandoned (the temporary is
// removed and the file it was to replace stays as it was).
void closeFileUnit(int unit) {
  Unit& u = fileUnits[unit];
  pending[unit].live = 0;
  if (u.fp != nullptr) std::fclose(u.fp);
  if (!u.temporary.empty()) ::unlink(u.temporary.c_str());
  u = Unit{};
}


}  // namespace

Unit* connectedUnit(int unit) {
  setUpConsole();
  switch (unit) {
    case UNIT_CONSOLE_IN: return &units[0];
    case UNIT_CONSOLE_OUT: return &units[1];
    case UNIT_STDERR: return &units[2];
    case UNIT_DIMENSIONAL:
    case UNIT_FILE2: return fileUnits[unit].fp != nullptr ? &fileUnits[unit] : nullptr;
    default: return nullptr;
  }
}

void runtimeStop(std::source_location where, int unit, std::string_view message) {
  setUpConsole();
  // Output already written stays written.
  std::fflush(console.out);
  for (Unit& u : fileUnits)
    if (u.fp != nullptr) std::fflush(u.fp);
  const std::string file = sourceFile(where);
  const Unit* u = unit >= 0 ? connectedUnit(unit) : nullptr;
  if (unit < 0) {
    std::fprintf(console.err, "At line %u of file %s\n", static_cast<unsigned>(where.line()), file.c_str());
  } else if (u == nullptr || u->name.empty()) {
    std::fprintf(console.err, "At line %u of file %s (unit = %d)\n", static_cast<unsigned>(where.line()),
                 file.c_str(), unit);
  } else {
    std::fprintf(console.err, "At line %u of file %s (unit = %d, file = '%s')\n",
                 static_cast<unsigned>(where.line()), file.c_str(), unit, u->name.c_str());
  }
  std::fprintf(console.err, "Quendrix run-time error: %.*s\n", static_cast<int>(message.size()), message.data());
  // A report still under its temporary name is not stored: the temporary goes, and the file it
  // was to replace stays as it was.
  for (int n : {UNIT_FILE2, UNIT_DIMENSIONAL}) {
    Unit& f = fileUnits[n];
    if (f.temporary.empty()) continue;
    pending[n].live = 0;
    ::unlink(f.temporary.c_str());
    f.temporary.clear();
    std::fwrite(pending[n].notice, 1, pending[n].noticeLength, console.err);
  }
  std::fflush(console.err);
  if (stopHook != nullptr) stopHook(2);
  std::exit(2);
}

void emit(int unit, const std::string& bytes, bool leaveOpen, std::source_location where) {
  Unit* u = connectedUnit(unit);
  if (u == nullptr) runtimeStop(where, unit, "Unit is not connected for writing");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), u->fp) != bytes.size())
    runtimeStop(where, unit, std::string("Cannot write: ") + std::strerror(errno));
  u->lineOpen = leaveOpen;
  // A prompt on a terminal goes out at once; elsewhere the next console read pushes it out.
  if (u->flushEachWrite && std::fflush(u->fp) != 0)
    runtimeStop(where, unit, std::string("Cannot write: ") + std::strerror(errno));
}

bool readRecord(int unit, std::string& record, std::source_location where) {
  Unit* u = connectedUnit(unit);
  if (u == nullptr) runtimeStop(where, unit, "Unit is not connected for reading");
  // Every prompt is out before the wait.
  if (unit == UNIT_CONSOLE_IN && std::fflush(console.out) != 0)
    runtimeStop(where, UNIT_CONSOLE_OUT, std::string("Cannot write: ") + std::strerror(errno));
  record.clear();
  std::FILE* fp = u->fp;
  int c = std::getc(fp);
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    record += static_cast<char>(c);
    c = std::getc(fp);
  }
  if (c == '\r') {
    const int next = std::getc(fp);
    if (next != '\n' && next != EOF) std::ungetc(next, fp);
  }
  std::clearerr(fp);  // a last line without a line end: the next read meets the end again
  return true;
}

}  // namespace detail

using detail::connectedUnit;
using detail::runtimeStop;

namespace detail {
namespace {

[[noreturn]] void openFailure(std::source_location where, int unit, const std::string& path, int err,
                              OpenMode mode) {
  if (err == ENOENT && mode == OpenMode::READ_EXISTING) runtimeStop(where, unit, "File '" + path + "' does not exist");
  if (err == EACCES || err == EPERM) runtimeStop(where, unit, "Permission denied trying to open file '" + path + "'");
  if (err == EISDIR) runtimeStop(where, unit, "'" + path + "' is a directory");
  runtimeStop(where, unit, "Cannot open file '" + path + "': " + std::strerror(err));
}

// The name a report replaces: symbolic links are followed (a relative link is read from the
// folder that holds it), so a link keeps pointing at the report. A chain that does not end is
// left to the open, which reports the loop.
std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.front() != '/') {
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

// Creates the temporary beside `target`, with the permissions the new file will have: those of
// the file it replaces, or those a new file gets (0666 less the umask). Returns the descriptor,
// or -1 with errno set.
int createTemporary(const std::string& target, const struct stat* replaced, std::string& temporary) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (replaced != nullptr) {
        const int ignoredOwner = ::fchown(fd, replaced->st_uid, replaced->st_gid);  // only root can
        (void)ignoredOwner;
        ::fchmod(fd, replaced->st_mode & 07777);
      }
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace
}  // namespace detail

void openFile(int unit, std::string_view name, OpenMode mode, std::source_location where) {
  if (unit != UNIT_DIMENSIONAL && unit != UNIT_FILE2) runtimeStop(where, unit, "Unit cannot be opened");
  detail::Unit& u = detail::fileUnits[unit];
  const std::string path(name);
  // A unit already connected to another file is closed first.
  if (u.fp != nullptr) detail::closeFileUnit(unit);
  if (path.empty()) runtimeStop(where, unit, "Cannot open file '': Invalid argument");
  if (const std::size_t nul = path.find('\0'); nul != std::string::npos)
    runtimeStop(where, unit, "Cannot open file '" + path.substr(0, nul) + "': the name holds a NUL character");

  if (mode == OpenMode::READ_EXISTING) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) detail::openFailure(where, unit, path, errno, mode);
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      runtimeStop(where, unit, "'" + path + "' is a directory");
    }
    std::FILE* fp = ::fdopen(fd, "r");
    if (fp == nullptr) {
      const int err = errno;
      ::close(fd);
      detail::openFailure(where, unit, path, err, mode);
    }
    u = detail::Unit{fp, path, false, false, false, detail::identityOf(fd), {}, {}, S_ISREG(st.st_mode)};
    return;
  }

  // A regular file, or a name not yet taken, is written under a temporary name beside it and
  // renamed over it at the end mark, so the earlier file stays whole until the new report is.
  // A device or a FIFO (a null device, say) is written as it is. A file the user may not write
  // is refused as an open of it would be.
  const std::string target = detail::followLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) runtimeStop(where, unit, "'" + path + "' is a directory");
  int fd = -1;
  std::string temporary;
  if (!exists || S_ISREG(st.st_mode)) {
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      detail::openFailure(where, unit, path, errno, mode);
    fd = detail::createTemporary(target, exists ? &st : nullptr, temporary);
  } else {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) detail::openFailure(where, unit, path, errno, mode);
  std::FILE* fp = ::fdopen(fd, "w");
  if (fp == nullptr) {
    const int err = errno;
    ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    detail::openFailure(where, unit, path, err, mode);
  }
  struct stat opened {};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  u = detail::Unit{fp, path, false, false, false, detail::identityOf(fd), temporary.empty() ? std::string() : target,
                   temporary, regular};
  if (!temporary.empty()) {
    detail::PendingReport& p = detail::pending[unit];
    if (temporary.size() < sizeof p.temporary) {
      std::memcpy(p.temporary, temporary.c_str(), temporary.size() + 1);
      detail::notStoredNotice(p, path);
      p.live = 1;
    }
  }
}

void closeUnit(int unit) {
  if (unit == UNIT_DIMENSIONAL || unit == UNIT_FILE2) detail::closeFileUnit(unit);
}

void endFile(int unit, std::source_location where) {
  detail::Unit* u = connectedUnit(unit);
  if (u == nullptr || u->console) return;
  // What was written so far is handed to the system. A report under a temporary name is then
  // made durable and renamed over the file it replaces, so a report whose end line is written
  // is complete on disk whatever follows; a regular file written in place is cut here. A device
  // or a FIFO is neither cut nor renamed.
  if (std::fflush(u->fp) != 0) runtimeStop(where, unit, std::string("Cannot write: ") + std::strerror(errno));
  if (!u->temporary.empty()) {
    if (::fsync(fileno(u->fp)) != 0 && errno != EINVAL && errno != EROFS)
      runtimeStop(where, unit, std::string("Cannot write: ") + std::strerror(errno));
    if (::rename(u->temporary.c_str(), u->target.c_str()) != 0)
      runtimeStop(where, unit, std::string("Cannot store file: ") + std::strerror(errno));
    detail::pending[unit].live = 0;
    u->temporary.clear();
    return;
  }
  if (!u->regular) return;
  const long pos = std::ftell(u->fp);
  if (pos >= 0 && ::ftruncate(fileno(u->fp), pos) != 0)
    runtimeStop(where, unit, std::string("Cannot end file: ") + std::strerror(errno));
}

bool unitConnected(int unit) { return connectedUnit(unit) != nullptr; }

FileIdentity unitIdentity(int unit) {
  const detail::Unit* u = connectedUnit(unit);
  return u == nullptr ? FileIdentity{} : u->id;
}

FileIdentity fileIdentity(std::string_view name) {
  const std::string path(name);
  if (path.find('\0') != std::string::npos) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

DateTimeValues dateAndTime() {
  if (detail::clockHook != nullptr) return detail::clockHook();
  DateTimeValues dt{};
  timespec ts{};
  tm local{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || localtime_r(&ts.tv_sec, &local) == nullptr) {
    for (std::int32_t& v : dt.values) v = -2147483647;
    return dt;
  }
  dt.values[0] = local.tm_year + 1900;
  dt.values[1] = local.tm_mon + 1;
  dt.values[2] = local.tm_mday;
  dt.values[3] = static_cast<std::int32_t>(local.tm_gmtoff / 60);
  dt.values[4] = local.tm_hour;
  dt.values[5] = local.tm_min;
  dt.values[6] = local.tm_sec;
  dt.values[7] = static_cast<std::int32_t>(ts.tv_nsec / 1000000);
  return dt;
}

std::int32_t nearestInteger(float x) {
  const double r = std::round(static_cast<double>(x));  // halves away from zero
  if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) return INT_MIN;
  return static_cast<std::int32_t>(r);
}

void finishRun(std::source_location where) {
  detail::setUpConsole();
  if (std::fflush(detail::console.out) != 0)
    runtimeStop(where, UNIT_CONSOLE_OUT, std::string("Cannot write: ") + std::strerror(errno));
  for (int unit : {UNIT_DIMENSIONAL, UNIT_FILE2}) detail::closeFileUnit(unit);
}

void setConsole(std::FILE* in, std::FILE* out, std::FILE* err) {
  detail::console = detail::Console{in, out, err};
  detail::consoleReady = false;
}

void removeUnfinishedReportsOnSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // stays ignored
    struct sigaction sa {};
    sa.sa_handler = detail::onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

void setStopHook(StopHook hook) { detail::stopHook = hook; }
void setClockHook(ClockHook hook) { detail::clockHook = hook; }

void resetUnits() {
  for (int unit : {UNIT_DIMENSIONAL, UNIT_FILE2}) detail::closeFileUnit(unit);
  detail::consoleReady = false;
}

}  // namespace quendrix
