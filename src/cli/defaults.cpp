// The defaults the tools fall back on.
#include "cli/defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/options.h"
#include "design/defaults.h"

namespace quendrix::cli {

Defaults builtInDefaults() {
  Defaults d;
  d.f0def = 3000.0f;
  d.bwdef = 900.0f;
  d.responsedef = Response::tchebyscheff;
  d.rippledef = 0.1f;
  d.f1def = 3600.0f;
  d.a1def = 40.0f;
  d.ndef = 5;
  d.z0def = 50.0f;
  d.mediumdef = Medium::microstrip;
  d.heightms = 0.031f;
  d.erms = 2.2f;
  d.thickms = 0.0014f;
  d.heightsl = 0.062f;
  d.ersl = 2.2f;
  d.thicksl = 0.0014f;
  d.fnedef = text20("ELECTRICAL.TXT");
  d.fnddef = text20("DIMENSIONAL.TXT");
  return d;
}

namespace {

const std::string DEF_NAME(DEFAULTS_FILE);

// The records of the file's bytes: lines ended by LF, CR or CR LF, the last one perhaps without
// its line end, as the conversation reads them.
class TextRecords {
 public:
  explicit TextRecords(const std::string& text) : text_(text) {}
  std::optional<std::string> operator()() {
    if (at_ >= text_.size()) return std::nullopt;
    const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    std::string record = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size()) {
      if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
      ++at_;
    }
    return record;
  }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

[[noreturn]] void cannotRead(int err, const std::string& why = "") {
  throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(err) + why};
}

// What the file is, in words, when it is neither a regular file nor a folder.
const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The whole of the defaults file, a regular file of at most MAX_DEFAULTS_BYTES: opened without
// waiting (a FIFO would wait for a writer) and read no further than one byte past the bound, so
// that neither a device without end nor a file growing as it is read takes more memory than that.
std::string defaultsText(const struct stat& linked) {
  const int fd = ::open(DEF_NAME.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    cannotRead(err, S_ISLNK(linked.st_mode) && err == ENOENT ? " (a symbolic link to a missing file)" : "");
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) cannotRead(errno);
  if (S_ISDIR(st.st_mode)) cannotRead(EISDIR);
  if (!S_ISREG(st.st_mode))
    throw OptionError{DEF_NAME, std::string("cannot be read: it is ") + kindOf(st.st_mode) + ", not a regular file"};
  const std::string tooLarge = "is larger than " + std::to_string(MAX_DEFAULTS_BYTES) + " bytes: not a defaults file";
  if (st.st_size > static_cast<off_t>(MAX_DEFAULTS_BYTES)) throw OptionError{DEF_NAME, tooLarge};
  std::string text(MAX_DEFAULTS_BYTES + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cannotRead(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > MAX_DEFAULTS_BYTES) throw OptionError{DEF_NAME, tooLarge};
  text.resize(got);
  return text;
}

}  // namespace

Defaults toolDefaults() {
  struct stat st {};
  if (::lstat(DEF_NAME.c_str(), &st) != 0) {
    if (errno == ENOENT) return builtInDefaults();
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  }
  // The name is there, if only as a symbolic link to nothing: it is a defaults file that must be read.
  const std::string text = defaultsText(st);
  const DefaultsResult loaded = parseDefaults(TextRecords(text));

  if (loaded.fault) {
    const DefaultsFault& fault = *loaded.fault;
    const std::string label(trimTrailingBlanks(fault.var));
    throw OptionError{DEF_NAME, "line " + std::to_string(fault.line) + " (" + label + ") is " +
                                    (fault.ended ? "missing" : "not valid")};
  }
  return loaded.defaults;
}

}  // namespace quendrix::cli
