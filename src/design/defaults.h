// The defaults file Quendrix.DEF: 18 lines, one value a line, parsed from any source of its
// records and checked entry by entry. Reads nothing itself and writes nothing: the console
// conversation gives it the records of its file unit, quendrix-response those of a plain file
// read, and each reports a fault in its own words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "design/records.h"

namespace quendrix {

// Gives the next record (line) of the file without its line end, or nothing at the end of the
// file. Only the first 13 columns of a number line and the first 20 of a name line are read, so a
// source may give more columns or fewer, or a record padded with blanks to 20 columns.
using RecordSource = std::function<std::optional<std::string>()>;

// The entry at which a defaults file was refused: its line (1 to 18), its 20-character label,
// and whether the file ended before it (otherwise its value was bad or failed its test, and
// `record` is the line as read).
struct DefaultsFault {
  int line = 0;
  std::string var;
  bool ended = false;
  std::string record;
};

struct DefaultsResult {
  Defaults defaults;  // complete only when no fault
  std::optional<DefaultsFault> fault;
};

// Reads the 18 entries in order, each from the next record: the title line, then the numbers in
// F13.0 (a comma ends the field; the choices rounded to the nearest integer, the skirt
// attenuation taken as its magnitude) and the two report names in A20. An entry that is missing,
// is no number or fails its test ends the parse with its fault; no record after the 18th is asked
// for.
DefaultsResult parseDefaults(const RecordSource& next);

// The number of a number line as the parser reads it (F13.0: the first 13 columns, ended early by
// a comma), when it is one.
std::optional<float> defaultsNumber(std::string_view record);

// The labels of the 18 entries, each 20 characters, in the order of the file's lines.
const std::string& defaultsLabel(int line);

}  // namespace quendrix
