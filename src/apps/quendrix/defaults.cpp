// The defaults file Quendrix.DEF on unit 2: read once at start-up through the design layer's
// parser, its fault reported on the console.
#include <optional>

#include "design/defaults.h"
#include "quendrix/conversation.h"

namespace quendrix {

namespace {

constexpr std::string_view END_MESSAGE =
    "(6X, '`End of file in Quendrix`s default data file (Quendrix.DEF).',/,6X, 'Entry missing for variable: ',A20,/,6X, "
    "'Fix entry for this variable in Quendrix.DEF and try again.')";
constexpr std::string_view ERROR_MESSAGE =
    "(6X, 'Error exists in Quendrix`s default data file (Quendrix.DEF).',/,6X, 'Fix entry for variable ',A20,' and try "
    "again.')";

// The next record of the file on unit 2, its first 20 columns padded with blanks (all that any
// entry reads), or nothing at the end of the file.
std::optional<std::string> nextRecord(TextChannels& io) {
  std::string record;
  if (readLayout(io, UNIT_FILE2, "(A20)", {&record}, OnFailure::REPORT) != ReadResult::OK) return std::nullopt;
  return record;
}

}  // namespace

bool loadDefaults(Defaults& d, ReportSink& sink) {
  TextChannels& io = sink.io;
  io.open(UNIT_FILE2, DEFAULTS_FILE, OpenMode::READ_EXISTING);
  sink.defaultsFile = io.identity(UNIT_FILE2);

  DefaultsResult loaded = parseDefaults([&io] { return nextRecord(io); });
  if (loaded.fault) {
    writeLayout(io, UNIT_CONSOLE_OUT, loaded.fault->ended ? END_MESSAGE : ERROR_MESSAGE,
                {std::string_view(loaded.fault->var)});
    return false;
  }
  d = loaded.defaults;
  // The file stays connected to its unit until the first electrical report file takes it.
  return true;
}

}  // namespace quendrix
