// The one way every program of the project puts a file in place of another: written whole under a
// temporary name beside its target, then renamed over it. One registry of those temporaries for
// the whole process, which a stop signal empties; the guard of the standard streams that every
// program's main calls first; and the one way a tool reads a file someone else may have put there.
//
// This part of the command-line layer needs the standard library alone, so that the text layer
// (the conversation's report files) can use it as the tools do.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrix::cli {

// ---- The registry of temporaries ----------------------------------------------------------------
// A temporary is claimed here before it exists and released once it is renamed or removed. On
// SIGINT, SIGTERM or SIGHUP every temporary still claimed is removed and its notice (if any) is
// written on standard error, before the signal takes its usual course.

// Claims a slot for the temporary `path`, with the line a stop signal writes for it ("" for none).
// Returns the slot, or -1 when every slot is taken or the name is too long to hold.
int claimTemporary(const std::string& path, std::string_view notice);
// Releases a claimed slot (nothing for -1).
void releaseTemporary(int slot);

// Installs the one handler for the stop signals; a signal the caller had ignored stays ignored.
void removeTemporariesOnSignals();

// Holds the stop signals back while it lives, so that a group of renames is done whole: all of
// them, or none.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// ---- Temporaries --------------------------------------------------------------------------------
// A temporary created beside a target, TARGET.partial-PID-K, claimed in the registry before it is
// created, so that no stop signal can leave it behind.
struct Temporary {
  int fd = -1;       // open for writing, or -1 (errno then says why)
  std::string path;  // the temporary's name
  int slot = -1;     // its slot in the registry; -1 when none was free
};
// The name of target's K-th temporary of this process: TARGET.partial-PID-K, in target's folder.
// When that last component would pass NAME_MAX, target's own name is cut to leave room for the
// suffix; PID-K keeps it unique among the temporaries of every process.
std::string temporaryName(const std::string& target, unsigned serial);
// Creates the temporary with the permissions (and, where allowed, the owner) of the file it
// replaces, or those a new file gets when `replaced` is null. With `needSlot`, a temporary that
// finds no slot in the registry is not created (fd -1, errno EMFILE).
Temporary createTemporary(const std::string& target, const struct stat* replaced, std::string_view notice,
                          bool needSlot);
// Removes a temporary (if it still has a name) and releases its slot.
void discardTemporary(Temporary& t);
// The temporary is renamed or gone: releases its slot and forgets its name.
void forgetTemporary(Temporary& t);

// The name a file of this path replaces: symbolic links are followed (a relative link is read
// from the folder that holds it). A chain that does not end is left to the open, which reports
// the loop.
std::string followLinks(std::string path);

// ---- Standard streams ---------------------------------------------------------------------------
// A closed standard descriptor gets the null device before anything is opened, so that no file
// of the program takes its number (a report or a table would land in it); a standard output that
// goes away is a failed write, not a signal; and the stop signals remove the temporaries.
// ---- Reading ------------------------------------------------------------------------------------
// The whole of a regular file of at most maxBytes. It is opened without waiting (a FIFO would wait
// for a writer) and read no further than one byte past the bound, so that neither a device without
// end nor a file growing as it is read takes more memory or time than that.
struct FileText {
  enum class Fault { NONE, SYSTEM, NOT_REGULAR, TOO_LARGE };
  std::string text;
  Fault fault = Fault::NONE;
  int error = 0;   // errno, for SYSTEM
  mode_t mode = 0; // the file's type, for NOT_REGULAR
};
FileText readRegularFile(const std::string& path, std::size_t maxBytes);
// What a file of this type is, in words, when it is neither a regular file nor a folder ("a FIFO").
const char* fileKind(mode_t mode);
// The fault of a reading in words, after "cannot read PATH: " ("it is a FIFO, not a regular file",
// "it is larger than N bytes", or the system's words).
std::string readFault(const FileText& t, std::size_t maxBytes);

struct StandardStreams {
  bool outputWasClosed = false;  // standard output was closed at the start
  bool failed = false;           // the null device could not take a closed descriptor's place
};
StandardStreams guardStandardStreams();

}  // namespace quendrix::cli
