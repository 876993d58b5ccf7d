// One TextChannels for the whole process, for callers that are not yet handed channels of their
// own: the free forms of the layout operations act on it.
#include <memory>

#include "textio/textio.h"

namespace quendrix {

namespace {

struct ProcessState {
  ConsoleStreams console;
  StopHook hook = nullptr;
  ClockHook clock = nullptr;
  std::unique_ptr<TextChannels> channels;
};
ProcessState& state() {
  static ProcessState s;
  return s;
}

// Runs an operation on the process's channels; with a stop hook, a stop reaches the hook (which
// must not return) instead of ending the process.
template <typename F>
decltype(auto) withChannels(F&& f) {
  ProcessState& s = state();
  TextChannels& io = processChannels();
  if (s.hook == nullptr) return f(io);
  try {
    return f(io);
  } catch (const RunStopped& stopped) {
    s.hook(stopped.status);
    std::exit(stopped.status);
  }
}

}  // namespace

TextChannels& processChannels() {
  ProcessState& s = state();
  if (!s.channels)
    s.channels = std::make_unique<TextChannels>(s.console, s.hook != nullptr ? StopPolicy::THROW : StopPolicy::EXIT,
                                                s.clock != nullptr ? s.clock : localClock);
  return *s.channels;
}

void writeLayout(int unit, std::string_view layout, std::initializer_list<OutValue> values,
                 std::source_location where) {
  withChannels([&](TextChannels& io) { writeLayout(io, unit, layout, values, where); });
}

void promptLayout(int unit, std::string_view layout, std::initializer_list<OutValue> values,
                  std::source_location where) {
  withChannels([&](TextChannels& io) { promptLayout(io, unit, layout, values, where); });
}

ReadResult readLayout(int unit, std::string_view layout, std::initializer_list<InTarget> targets, OnFailure mode,
                      std::source_location where) {
  return withChannels([&](TextChannels& io) { return readLayout(io, unit, layout, targets, mode, where); });
}

void openFile(int unit, std::string_view name, OpenMode mode, std::source_location where) {
  withChannels([&](TextChannels& io) { io.open(unit, name, mode, where); });
}

void closeUnit(int unit) { processChannels().close(unit); }

void endFile(int unit, std::source_location where) {
  withChannels([&](TextChannels& io) { io.endFile(unit, where); });
}

bool unitConnected(int unit) { return processChannels().connected(unit); }
FileIdentity unitIdentity(int unit) { return processChannels().identity(unit); }
DateTimeValues dateAndTime() { return processChannels().dateAndTime(); }

void finishRun(std::source_location where) {
  withChannels([&](TextChannels& io) { io.finish(where); });
}

void setConsole(std::FILE* in, std::FILE* out, std::FILE* err) {
  state().console = ConsoleStreams{in, out, err};
  state().channels.reset();
}
void setStopHook(StopHook hook) {
  state().hook = hook;
  state().channels.reset();
}
void setClockHook(ClockHook hook) {
  state().clock = hook;
  state().channels.reset();
}
void resetUnits() { state().channels.reset(); }

}  // namespace quendrix
