// The defaults the tools fall back on.
#include "cli/defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Why the defaults file cannot be opened for reading, as an errno value; 0 when it can.
int openError() {
  const int fd = ::open(DEF_NAME.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  }
  ::close(fd);
  return err;
}

// The records of an open file: lines ended by LF, CR or CR LF, the last one perhaps without its
// line end, as the conversation reads them.
class FileRecords {
 public:
  explicit FileRecords(std::FILE* fp) : fp_(fp) {}
  std::optional<std::string> operator()() const {
    int c = std::getc(fp_);
    if (c == EOF) {
      if (std::ferror(fp_) != 0) throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
      return std::nullopt;
    }
    std::string record;
    while (c != EOF && c != '\n' && c != '\r') {
      record += static_cast<char>(c);
      c = std::getc(fp_);
    }
    if (c == '\r') {
      const int next = std::getc(fp_);
      if (next != '\n' && next != EOF) std::ungetc(next, fp_);
    }
    return record;
  }

 private:
  std::FILE* fp_;
};

}  // namespace

Defaults toolDefaults() {
  struct stat st {};
  if (::lstat(DEF_NAME.c_str(), &st) != 0) {
    if (errno == ENOENT) return builtInDefaults();
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  }
  // The name is there, if only as a symbolic link to nothing: it is a defaults file that must be read.
  if (const int err = openError(); err != 0) {
    const std::string dangling = S_ISLNK(st.st_mode) && err == ENOENT ? " (a symbolic link to a missing file)" : "";
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(err) + dangling};
  }

  std::FILE* fp = std::fopen(DEF_NAME.c_str(), "rbe");
  if (fp == nullptr) throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  DefaultsResult loaded;
  try {
    loaded = parseDefaults(FileRecords(fp));
  } catch (...) {
    std::fclose(fp);
    throw;
  }
  std::fclose(fp);

  if (loaded.fault) {
    const DefaultsFault& fault = *loaded.fault;
    const std::string label(trimTrailingBlanks(fault.var));
    throw OptionError{DEF_NAME, "line " + std::to_string(fault.line) + " (" + label + ") is " +
                                    (fault.ended ? "missing" : "not valid")};
  }
  return loaded.defaults;
}

}  // namespace quendrix::cli
