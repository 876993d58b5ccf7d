// The placement of quendrix-response's files: checks of the targets, temporaries, direct writes
// and renames, and the removal of the temporaries on a signal.
#include "cli/placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/files.h"
#include "cli/options.h"
#include "design/records.h"

namespace quendrix::cli {

namespace {

[[noreturn]] void refuse(const Output& o, const std::string& why) {
  throw OptionError{o.option, "cannot write " + o.name + ": " + why};
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links from o.name ends at, when it ends at nothing.
std::string endOfLinks(const Output& o) {
  std::string p = o.name;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      refuse(o, std::strerror(errno));
    }
    if (!S_ISLNK(st.st_mode)) return p;
    std::string to(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n < 0) refuse(o, std::strerror(errno));
    to.resize(static_cast<std::size_t>(n));
    p = !to.empty() && to.front() == '/' ? to : folderOf(p) + to;
  }
  refuse(o, std::strerror(ELOOP));
}

int writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes the bytes to an open file and closes it; 0, or the errno of the failure.
int writeAndClose(int fd, const std::string& bytes) {
  int err = writeAll(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Writes the bytes to a device or FIFO as it is; 0, or the errno of the failure.
int writeDirect(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  return writeAndClose(fd, bytes);
}

// Whether two stats are of one file.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void refuseProtected(const Output& o, const Destination& d) {
  // The file standard output goes to: the table or report would be overwritten by a file, or the
  // file by the table.
  struct stat out {};
  const bool outputIsFile = ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode);
  struct stat target {};
  const bool exists = ::stat(d.path.c_str(), &target) == 0;
  if (outputIsFile && exists && sameFile(out, target)) refuse(o, "it is the file standard output goes to");
  // The defaults file of the working folder, whether it is there yet or not: a file written in its
  // place would be read as defaults by every later run.
  const std::string defaults(DEFAULTS_FILE);
  struct stat def {};
  if (::stat(defaults.c_str(), &def) == 0) {
    if (exists && sameFile(def, target)) refuse(o, "it is the defaults file " + defaults);
  } else if (!exists) {
    const std::string dir = folderOf(d.path);
    struct stat here {}, there {};
    if (d.path.substr(dir.size()) == defaults && ::stat(".", &here) == 0 &&
        ::stat(dir.empty() ? "." : dir.c_str(), &there) == 0 && sameFile(here, there))
      refuse(o, "it would be read as the defaults file " + defaults);
  }
}

Destination destinationOf(const Output& o) {
  struct stat st {};
  if (::lstat(o.name.c_str(), &st) != 0) {
    // A missing folder on the way shows when the temporary is created.
    if (errno == ENOENT) return Destination{Way::REPLACE, o.name};
    refuse(o, std::strerror(errno));
  }
  std::string path = o.name;
  if (S_ISLNK(st.st_mode)) {
    if (::stat(o.name.c_str(), &st) != 0) {
      if (errno == ENOENT) return Destination{Way::REPLACE, endOfLinks(o)};
      refuse(o, std::strerror(errno));
    }
    if (S_ISREG(st.st_mode)) {
      char* real = ::realpath(o.name.c_str(), nullptr);
      if (real == nullptr) refuse(o, std::strerror(errno));
      path = real;
      std::free(real);
    }
  }
  if (S_ISREG(st.st_mode)) {
    // access() lets root write anything; a file without any write permission is still refused.
    if ((st.st_mode & 0222) == 0) refuse(o, "it is read-only");
    if (::access(path.c_str(), W_OK) != 0) refuse(o, std::strerror(errno));
    return Destination{Way::REPLACE, path, true, st};
  }
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode)) {
    if (::access(o.name.c_str(), W_OK) != 0) refuse(o, std::strerror(errno));
    return Destination{Way::DIRECT, o.name};
  }
  if (S_ISDIR(st.st_mode)) refuse(o, "it is a folder");
  if (S_ISSOCK(st.st_mode)) refuse(o, "it is a socket");
  refuse(o, "it is neither a file, a device nor a FIFO");
}

Placement::Placement(std::vector<Output> outputs) {
  // Every target is checked before anything is written; two outputs replacing one file would
  // share its temporary.
  struct Place {
    dev_t dev;
    ino_t ino;
    std::string base, option;
  };
  std::vector<Place> places;
  for (Output& o : outputs) {
    const Destination d = destinationOf(o);
    refuseProtected(o, d);
    struct stat folder {};
    const std::string dir = folderOf(d.path);
    if (d.way == Way::REPLACE && ::stat(dir.empty() ? "." : dir.c_str(), &folder) == 0) {
      const std::string base = d.path.substr(dir.size());
      for (const Place& p : places) {
        if (p.dev == folder.st_dev && p.ino == folder.st_ino && p.base == base)
          refuse(o, "the " + p.option + " output goes there too");
      }
      places.push_back(Place{folder.st_dev, folder.st_ino, base, o.option});
    }
    entries_.push_back(Entry{std::move(o), d, {}});
  }
  for (Entry& e : entries_) {
    if (e.destination.way != Way::REPLACE) continue;
    const Destination& d = e.destination;
    e.temporary = createTemporary(d.path, d.replacing ? &d.replaced : nullptr, "", true);
    int err = e.temporary.fd < 0 ? errno : writeAndClose(e.temporary.fd, e.output.bytes);
    e.temporary.fd = -1;
    if (err != 0) {
      removeTemporaries();
      refuse(e.output, std::strerror(err));
    }
  }
}

Placement::~Placement() { removeTemporaries(); }

void Placement::removeTemporaries() {
  for (Entry& e : entries_) discardTemporary(e.temporary);
}

void Placement::complete() {
  for (Entry& e : entries_) {
    if (e.destination.way != Way::DIRECT) continue;
    const int err = writeDirect(e.destination.path, e.output.bytes);
    if (err != 0) {
      removeTemporaries();
      refuse(e.output, std::strerror(err));
    }
  }
  // A stop signal waits while the files are renamed: all of them are placed, or none.
  const StopSignalsHeld held;
  for (Entry& e : entries_) {
    if (e.temporary.path.empty()) continue;
    if (std::rename(e.temporary.path.c_str(), e.destination.path.c_str()) != 0) {
      const int err = errno;
      removeTemporaries();
      refuse(e.output, std::strerror(err));
    }
    forgetTemporary(e.temporary);
  }
}

void writeStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0 ||
      std::ferror(stdout) != 0)
    throw OptionError{"standard output", std::strerror(errno != 0 ? errno : EIO)};
}

}  // namespace quendrix::cli
