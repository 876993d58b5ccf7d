// The connections of a run: console, report and defaults files, the run-time error stop and the
// clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "textio/channels.h"

#include "cli/files.h"

namespace quendrix {

namespace {

std::string notStoredNotice(std::string_view name) {
  return "The report for '" + std::string(name) + "' was not stored; that file is as it was.\n";
}

// ---- Files -------------------------------------------------------------------------------------

FileIdentity identityOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

std::string sourceFile(std::source_location where) {
  std::string_view path = where.file_name();
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string cannotWrite() { return std::string("Cannot write: ") + std::strerror(errno); }

}  // namespace

// ---- The channels of a run ----------------------------------------------------------------------

TextChannels::TextChannels(ConsoleStreams console, StopPolicy policy, Clock clock)
    : console_(console), policy_(policy), clock_(clock != nullptr ? clock : localClock) {
  // Output to a terminal is passed on write by write, so the user sees every line as it comes.
  // Anything else (a pipe, a socket, a file, a device, memory) is written in blocks: it is pushed
  // out before every console read, so every prompt is out before the program waits for its
  // answer, at a stop and at the end of the run.
  const int outFd = fileno(console_.out);
  std_[0].fp = console_.in;
  std_[0].name = "stdin";
  std_[1].fp = console_.out;
  std_[1].name = "stdout";
  std_[1].flushEachWrite = outFd >= 0 && isatty(outFd);
  std_[2].fp = console_.err;
  std_[2].name = "stderr";
  std_[2].flushEachWrite = true;
  for (Unit& u : std_) u.console = true;
  // The identity of the regular file the console output goes to, if it does: no report may
  // replace it.
  struct stat st {};
  if (outFd >= 0 && fstat(outFd, &st) == 0 && S_ISREG(st.st_mode)) std_[1].id = identityOf(outFd);
}

TextChannels::~TextChannels() {
  for (int unit : {UNIT_DIMENSIONAL, UNIT_FILE2, UNIT_ANALYSIS}) closeFile(unit);
}

TextChannels::Unit* TextChannels::unitFor(int unit) {
  switch (unit) {
    case UNIT_CONSOLE_IN: return &std_[0];
    case UNIT_CONSOLE_OUT: return &std_[1];
    case UNIT_STDERR: return &std_[2];
    case UNIT_DIMENSIONAL:
    case UNIT_FILE2:
    case UNIT_ANALYSIS: return files_[unit].fp != nullptr ? &files_[unit] : nullptr;
    default: return nullptr;
  }
}

const TextChannels::Unit* TextChannels::unitFor(int unit) const {
  return const_cast<TextChannels*>(this)->unitFor(unit);
}

// Closes a file unit; a report still under its temporary name is abandoned (the temporary is
// removed and the file it was to replace stays as it was).
void TextChannels::closeFile(int unit) {
  Unit& u = files_[unit];
  if (u.fp != nullptr) std::fclose(u.fp);
  cli::discardTemporary(u.temporary);
  u = Unit{};
}

// The reports still under their temporary names are not stored: each temporary goes, the file
// it was to replace stays as it was, and the console's error stream says so.
void TextChannels::abandonReports() {
  for (int n : {UNIT_FILE2, UNIT_DIMENSIONAL, UNIT_ANALYSIS}) {
    Unit& f = files_[n];
    if (f.temporary.path.empty()) continue;
    cli::discardTemporary(f.temporary);
    const std::string notice = notStoredNotice(f.name);
    std::fwrite(notice.data(), 1, notice.size(), console_.err);
  }
}

void TextChannels::stop(std::source_location where, int unit, std::string_view message) {
  // Output already written stays written.
  std::fflush(console_.out);
  for (Unit& u : files_)
    if (u.fp != nullptr) std::fflush(u.fp);
  const std::string file = sourceFile(where);
  const Unit* u = unit >= 0 ? unitFor(unit) : nullptr;
  if (unit < 0) {
    std::fprintf(console_.err, "At line %u of file %s\n", static_cast<unsigned>(where.line()), file.c_str());
  } else if (u == nullptr || u->name.empty()) {
    std::fprintf(console_.err, "At line %u of file %s (unit = %d)\n", static_cast<unsigned>(where.line()),
                 file.c_str(), unit);
  } else {
    std::fprintf(console_.err, "At line %u of file %s (unit = %d, file = '%s')\n",
                 static_cast<unsigned>(where.line()), file.c_str(), unit, u->name.c_str());
  }
  std::fprintf(console_.err, "Quendrix run-time error: %.*s\n", static_cast<int>(message.size()), message.data());
  abandonReports();
  std::fflush(console_.err);
  if (policy_ == StopPolicy::THROW) throw RunStopped{2};
  std::exit(2);
}

void TextChannels::emit(int unit, const std::string& bytes, bool leaveOpen, std::source_location where) {
  Unit* u = unitFor(unit);
  if (u == nullptr) stop(where, unit, "Unit is not connected for writing");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), u->fp) != bytes.size())
    stop(where, unit, cannotWrite());
  u->lineOpen = leaveOpen;
  // A prompt on a terminal goes out at once; elsewhere the next console read pushes it out.
  if (u->flushEachWrite && std::fflush(u->fp) != 0) stop(where, unit, cannotWrite());
}

bool TextChannels::readRecord(int unit, std::string& record, std::source_location where) {
  Unit* u = unitFor(unit);
  if (u == nullptr) stop(where, unit, "Unit is not connected for reading");
  // Every prompt is out before the wait.
  if (unit == UNIT_CONSOLE_IN && std::fflush(console_.out) != 0) stop(where, UNIT_CONSOLE_OUT, cannotWrite());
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

void TextChannels::open(int unit, std::string_view name, OpenMode mode, std::source_location where) {
  if (unit != UNIT_DIMENSIONAL && unit != UNIT_FILE2 && unit != UNIT_ANALYSIS) stop(where, unit, "Unit cannot be opened");
  const std::string path(name);
  // A unit already connected to another file is closed first.
  closeFile(unit);
  if (path.empty()) stop(where, unit, "Cannot open file '': Invalid argument");
  if (const std::size_t nul = path.find('\0'); nul != std::string::npos)
    stop(where, unit, "Cannot open file '" + path.substr(0, nul) + "': the name holds a NUL character");

  auto failure = [&](int err) {
    if (err == ENOENT && mode == OpenMode::READ_EXISTING) stop(where, unit, "File '" + path + "' does not exist");
    if (err == EACCES || err == EPERM) stop(where, unit, "Permission denied trying to open file '" + path + "'");
    if (err == EISDIR) stop(where, unit, "'" + path + "' is a directory");
    stop(where, unit, "Cannot open file '" + path + "': " + std::strerror(err));
  };

  if (mode == OpenMode::READ_EXISTING) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failure(errno);
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      stop(where, unit, "'" + path + "' is a directory");
    }
    std::FILE* fp = ::fdopen(fd, "r");
    if (fp == nullptr) {
      const int err = errno;
      ::close(fd);
      failure(err);
    }
    files_[unit] = Unit{fp, path, false, false, false, identityOf(fd), {}, {}, S_ISREG(st.st_mode)};
    return;
  }

  // A regular file, or a name not yet taken, is written under a temporary name beside it and
  // renamed over it at the end mark, so the earlier file stays whole until the new report is.
  // A device or a FIFO (a null device, say) is written as it is. A file the user may not write
  // is refused as an open of it would be.
  const std::string target = cli::followLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) stop(where, unit, "'" + path + "' is a directory");
  int fd = -1;
  cli::Temporary temporary;
  if (!exists || S_ISREG(st.st_mode)) {
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failure(errno);
    // A report that finds no place in the signal registry is still written, unprotected.
    temporary = cli::createTemporary(target, exists ? &st : nullptr, notStoredNotice(path), false);
    fd = temporary.fd;
  } else {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) failure(errno);
  std::FILE* fp = ::fdopen(fd, "w");
  if (fp == nullptr) {
    const int err = errno;
    ::close(fd);
    cli::discardTemporary(temporary);
    failure(err);
  }
  struct stat opened {};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  temporary.fd = -1;  // the stream owns it now
  files_[unit] = Unit{fp, path, false, false, false, identityOf(fd), temporary.path.empty() ? std::string() : target,
                      temporary, regular};
}

void TextChannels::close(int unit) {
  if (unit == UNIT_DIMENSIONAL || unit == UNIT_FILE2 || unit == UNIT_ANALYSIS) closeFile(unit);
}

void TextChannels::endFile(int unit, std::source_location where) {
  Unit* u = unitFor(unit);
  if (u == nullptr || u->console) return;
  // What was written so far is handed to the system. A report under a temporary name is then
  // made durable and renamed over the file it replaces, so a report whose end line is written
  // is complete on disk whatever follows; a regular file written in place is cut here. A device
  // or a FIFO is neither cut nor renamed.
  if (std::fflush(u->fp) != 0) stop(where, unit, cannotWrite());
  if (!u->temporary.path.empty()) {
    if (::fsync(fileno(u->fp)) != 0 && errno != EINVAL && errno != EROFS) stop(where, unit, cannotWrite());
    if (::rename(u->temporary.path.c_str(), u->target.c_str()) != 0)
      stop(where, unit, std::string("Cannot store file: ") + std::strerror(errno));
    cli::forgetTemporary(u->temporary);
    return;
  }
  if (!u->regular) return;
  const long pos = std::ftell(u->fp);
  if (pos >= 0 && ::ftruncate(fileno(u->fp), pos) != 0)
    stop(where, unit, std::string("Cannot end file: ") + std::strerror(errno));
}

bool TextChannels::connected(int unit) const { return unitFor(unit) != nullptr; }

FileIdentity TextChannels::identity(int unit) const {
  const Unit* u = unitFor(unit);
  return u == nullptr ? FileIdentity{} : u->id;
}

void TextChannels::finish(std::source_location where) {
  if (std::fflush(console_.out) != 0) stop(where, UNIT_CONSOLE_OUT, cannotWrite());
  for (int unit : {UNIT_DIMENSIONAL, UNIT_FILE2, UNIT_ANALYSIS}) closeFile(unit);
}

// ---- Free helpers ------------------------------------------------------------------------------

FileIdentity fileIdentity(std::string_view name) {
  const std::string path(name);
  if (path.find('\0') != std::string::npos) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

DateTimeValues localClock() {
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

}  // namespace quendrix
