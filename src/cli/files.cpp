// Temporaries, their registry and the stop signals, and the standard streams.
#include "cli/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace quendrix::cli {

namespace {

// The temporaries of the whole process, in a form a signal handler may read: the path to remove
// and the line to write. A slot is FREE, being FILLED by its owner, or LIVE (complete, seen by the
// handler); the handler takes a LIVE slot back to FREE before it uses it, so no slot is handled
// twice. The texts are held in the slot itself: nothing the handler reads is ever freed.
constexpr int FREE = 0, FILLED = 1, LIVE = 2;
struct Slot {
  std::atomic<int> state{FREE};
  char path[PATH_MAX + 1] = {};
  char notice[PATH_MAX + 96] = {};
  std::size_t noticeLength = 0;
};
// More than any program of the project has in flight at once: the conversation's three reports,
// or every file of one tool's run.
Slot slots[32];
static_assert(std::atomic<int>::is_always_lock_free);

const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Only calls that are safe in a signal handler: unlink, write, signal and raise.
extern "C" void removeTemporariesAndStop(int sig) {
  for (Slot& s : slots) {
    int expected = LIVE;
    if (!s.state.compare_exchange_strong(expected, FREE)) continue;
    ::unlink(s.path);
    if (s.noticeLength > 0) {
      const ssize_t ignored = ::write(STDERR_FILENO, s.notice, s.noticeLength);
      (void)ignored;
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered, with its default action, when this handler returns
}

}  // namespace

int claimTemporary(const std::string& path, std::string_view notice) {
  if (path.size() >= sizeof slots[0].path) return -1;
  for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
    Slot& s = slots[i];
    int expected = FREE;
    if (!s.state.compare_exchange_strong(expected, FILLED)) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.noticeLength = std::min(notice.size(), sizeof s.notice);
    std::memcpy(s.notice, notice.data(), s.noticeLength);
    s.state.store(LIVE);
    return i;
  }
  return -1;
}

void releaseTemporary(int slot) {
  if (slot >= 0) slots[slot].state.store(FREE);
}

void removeTemporariesOnSignals() {
  for (const int sig : STOP_SIGNALS) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // stays ignored
    struct sigaction sa {};
    sa.sa_handler = removeTemporariesAndStop;
    sigemptyset(&sa.sa_mask);
    for (const int other : STOP_SIGNALS) sigaddset(&sa.sa_mask, other);
    sigaction(sig, &sa, nullptr);
  }
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int sig : STOP_SIGNALS) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

std::string temporaryName(const std::string& target, unsigned serial) {
  const std::string suffix = ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(base);
  // A name near the limit leaves no room for the suffix: it keeps its beginning, as much as fits.
  if (name.size() + suffix.size() > NAME_MAX) name.resize(NAME_MAX - suffix.size());
  return target.substr(0, base) + name + suffix;
}

Temporary createTemporary(const std::string& target, const struct stat* replaced, std::string_view notice,
                          bool needSlot) {
  static std::atomic<unsigned> serial{0};
  Temporary t;
  for (int attempt = 0; attempt < 100; ++attempt) {
    t.path = temporaryName(target, serial++);
    // Known to the signal handler before it exists: a stop between the two leaves nothing.
    t.slot = claimTemporary(t.path, notice);
    if (t.slot < 0 && needSlot) {
      t.path.clear();
      errno = EMFILE;
      return t;
    }
    t.fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (t.fd >= 0) {
      if (replaced != nullptr) {
        const int ignoredOwner = ::fchown(t.fd, replaced->st_uid, replaced->st_gid);  // only root can
        (void)ignoredOwner;
        ::fchmod(t.fd, replaced->st_mode & 07777);
      }
      return t;
    }
    const int err = errno;
    releaseTemporary(t.slot);
    t.slot = -1;
    t.path.clear();
    errno = err;
    if (err != EEXIST) return t;  // not ours: a leftover of an earlier process of this number
  }
  errno = EEXIST;
  return t;
}

void discardTemporary(Temporary& t) {
  if (!t.path.empty()) ::unlink(t.path.c_str());
  forgetTemporary(t);
}

void forgetTemporary(Temporary& t) {
  releaseTemporary(t.slot);
  t.slot = -1;
  t.path.clear();
}

std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.front() != '/') {
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

StandardStreams guardStandardStreams() {
  StandardStreams s;
  s.outputWasClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF &&
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
      s.failed = true;
  }
  std::signal(SIGPIPE, SIG_IGN);
  removeTemporariesOnSignals();
  return s;
}

// ---- Reading ------------------------------------------------------------------------------------

const char* fileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

FileText readRegularFile(const std::string& path, std::size_t maxBytes) {
  FileText t;
  auto fail = [&](int error) {
    t.fault = FileText::Fault::SYSTEM;
    t.error = error;
    t.text.clear();
    return t;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    t.fault = FileText::Fault::NOT_REGULAR;
    t.mode = st.st_mode;
    return t;
  }
  if (st.st_size > static_cast<off_t>(maxBytes)) {
    t.fault = FileText::Fault::TOO_LARGE;
    return t;
  }
  // Room for the size it has now, and one byte to see that it grew past the bound.
  t.text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == t.text.size()) {
      if (t.text.size() > maxBytes) break;
      t.text.resize(std::min(maxBytes + 1, 2 * t.text.size()));
    }
    const ssize_t n = ::read(fd, t.text.data() + got, t.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) {
    t.fault = FileText::Fault::TOO_LARGE;
    t.text.clear();
    return t;
  }
  t.text.resize(got);
  return t;
}

std::string readFault(const FileText& t, std::size_t maxBytes) {
  switch (t.fault) {
    case FileText::Fault::NONE:
      return "";
    case FileText::Fault::SYSTEM:
      return std::strerror(t.error);
    case FileText::Fault::NOT_REGULAR:
      return std::string("it is ") + fileKind(t.mode) + ", not a regular file";
    case FileText::Fault::TOO_LARGE:
      return "it is larger than " + std::to_string(maxBytes) + " bytes";
  }
  return "";
}

}  // namespace quendrix::cli
