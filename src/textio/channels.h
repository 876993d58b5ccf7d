// The connections of one run: the console, the three report files (or the defaults file), what
// each output line holds open, the clock and what a run-time error stop does. The driver of a
// run owns one; nothing of it is program-wide, so two runs (on two threads, say) never meet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>

#include "cli/files.h"

namespace quendrix {

// Unit numbers of the program's connections.
inline constexpr int UNIT_STDERR = 0;
inline constexpr int UNIT_DIMENSIONAL = 1;  // file of the dimensional report
inline constexpr int UNIT_FILE2 = 2;        // the defaults file, later the electrical report
inline constexpr int UNIT_ANALYSIS = 3;     // file of the frequency-analysis report
inline constexpr int UNIT_CONSOLE_IN = 5;   // standard input, "stdin"
inline constexpr int UNIT_CONSOLE_OUT = 6;  // standard output, "stdout"

struct FileIdentity {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  bool valid = false;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity (device, inode) of a named file; invalid when it does not exist.
FileIdentity fileIdentity(std::string_view name);

// Date and time values, elements 1..8 at index 0..7: year, month, day, UTC offset in minutes,
// hour, minute, second, milliseconds. All -2147483647 when the clock cannot be read.
struct DateTimeValues {
  std::int32_t values[8];
};
using Clock = DateTimeValues (*)();
DateTimeValues localClock();

enum class OpenMode {
  READ_EXISTING,  // the file must exist
  // Create the file, or replace an existing one whole. A regular file (or a new name) is written
  // under a temporary name beside it and renamed over it by endFile, so the earlier file stays
  // whole until then; a symbolic link is followed; a device or a FIFO is written as it is.
  REPLACE,
};

// What a run-time error stop does once its lines are written: end the process with status 2
// (the program), or throw RunStopped (runs inside a process: tests, fuzzers, benchmarks).
enum class StopPolicy { EXIT, THROW };
struct RunStopped {
  int status;
};

struct ConsoleStreams {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

class TextChannels {
 public:
  explicit TextChannels(ConsoleStreams console = {}, StopPolicy policy = StopPolicy::EXIT,
                        Clock clock = localClock);
  // Closes the file units; a report not yet ended is abandoned (its file stays as it was).
  ~TextChannels();
  TextChannels(const TextChannels&) = delete;
  TextChannels& operator=(const TextChannels&) = delete;

  // Connects a file unit (1, 2 or 3) to a named file in the working directory. A unit already
  // connected is closed first. A file that cannot be opened ends the run with the stop.
  void open(int unit, std::string_view name, OpenMode mode,
            std::source_location where = std::source_location::current());
  // Closes a file unit (nothing happens when it is not connected).
  void close(int unit);
  // The end mark: what was written is pushed out to disk and the file takes its place (renamed
  // over the file it replaces; a regular file written in place is cut at the current position).
  void endFile(int unit, std::source_location where = std::source_location::current());
  // Whether a unit is connected, and the identity of its file. The identity of the console
  // output (unit 6) is that of the regular file it goes to, and invalid otherwise.
  bool connected(int unit) const;
  FileIdentity identity(int unit) const;
  DateTimeValues dateAndTime() const { return clock_(); }
  // Pushes out all output and closes every file unit (the end of the run). Output that cannot be
  // written ends the run with the stop.
  void finish(std::source_location where = std::source_location::current());

  // ---- for the layout interpreter ----
  // The run-time error stop: a locus line and a message line on the console's error stream, a
  // line for each report it leaves unstored, then the stop policy. Never returns.
  [[noreturn]] void stop(std::source_location where, int unit, std::string_view message);
  // Writes the bytes of one transfer to a unit; leaveOpen: a prompt leaves the line open.
  void emit(int unit, const std::string& bytes, bool leaveOpen, std::source_location where);
  // Reads one record (without its line end). False when the file ends before its first character.
  bool readRecord(int unit, std::string& record, std::source_location where);

 private:
  struct Unit {
    std::FILE* fp = nullptr;
    std::string name;         // file name shown in diagnostics ("stdin" for the console input)
    bool console = false;     // units 5, 6, 0: never closed here
    bool flushEachWrite = false;
    bool lineOpen = false;    // a prompt has left the current line open
    FileIdentity id;
    // A report under a temporary name: the path renamed onto at its end mark (links followed)
    // and the temporary while it exists; both empty for a file written in place.
    std::string target;
    cli::Temporary temporary;  // its entry among the temporaries a stop signal removes
    bool regular = false;     // a regular file, cut at the end mark
  };
  Unit* unitFor(int unit);
  const Unit* unitFor(int unit) const;
  void closeFile(int unit);
  void abandonReports();

  ConsoleStreams console_;
  StopPolicy policy_;
  Clock clock_;
  Unit std_[3];    // units 5, 6 and 0
  Unit files_[4];  // file units 1, 2 and 3 (index 0 unused)
};

// Nearest integer, halves away from zero; NaN or out of the 32-bit range gives -2147483648.
std::int32_t nearestInteger(float x);

}  // namespace quendrix
