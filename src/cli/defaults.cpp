// The defaults the tools fall back on.
#include "cli/defaults.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "cli/files.h"
#include "cli/options.h"
#include "design/defaults.h"
#include "design/design.h"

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

// The whole of the defaults file, read as a regular file of at most MAX_DEFAULTS_BYTES.
std::string defaultsText(const struct stat& linked) {
  FileText t = readRegularFile(DEF_NAME, MAX_DEFAULTS_BYTES);
  switch (t.fault) {
    case FileText::Fault::NONE:
      return std::move(t.text);
    case FileText::Fault::TOO_LARGE:
      throw OptionError{DEF_NAME,
                        "is larger than " + std::to_string(MAX_DEFAULTS_BYTES) + " bytes: not a defaults file"};
    case FileText::Fault::SYSTEM:
      if (S_ISLNK(linked.st_mode) && t.error == ENOENT)
        throw OptionError{DEF_NAME, "cannot be read: " + readFault(t, MAX_DEFAULTS_BYTES) +
                                        " (a symbolic link to a missing file)"};
      break;
    case FileText::Fault::NOT_REGULAR:
      break;
  }
  throw OptionError{DEF_NAME, "cannot be read: " + readFault(t, MAX_DEFAULTS_BYTES)};
}

// A refused line as it is shown: its blanks at the end dropped, cut after 60 characters.
std::string shownRecord(const std::string& record) {
  constexpr std::size_t SHOWN = 60;
  std::string shown(trimTrailingBlanks(record));
  if (shown.size() > SHOWN) shown = shown.substr(0, SHOWN) + "...";
  return shown;
}

// Three entries are judged against others read before them: a number that is refused only for
// what those others hold is said to be, with their values, since the fault may lie in them.
std::string becauseOfOthers(int line, const Defaults& d, const std::string& record) {
  const std::optional<float> v = defaultsNumber(record);
  if (!v || !std::isfinite(*v)) return "";
  char why[160] = "";
  if (line == 6 && *v > 0) {
    const BandValues band = bandValues(d.f0def, d.bwdef);
    std::snprintf(why, sizeof why, ", a skirt frequency in the band of lines 2 and 3 (%g to %g MHz)",
                  static_cast<double>(band.flow), static_cast<double>(band.fhigh));
  } else if (line == 13 && *v >= 0) {
    std::snprintf(why, sizeof why, ", a strip not thinner than line 11's H (%g inches)",
                  static_cast<double>(d.heightms));
  } else if (line == 16 && *v >= 0) {
    std::snprintf(why, sizeof why, ", a strip not thinner than line 14's B (%g inches)",
                  static_cast<double>(d.heightsl));
  }
  return why;
}

}  // namespace

DefaultsResult parseDefaultsText(const std::string& text) { return parseDefaults(TextRecords(text)); }

Defaults toolDefaults() {
  struct stat st {};
  if (::lstat(DEF_NAME.c_str(), &st) != 0) {
    if (errno == ENOENT) return builtInDefaults();
    throw OptionError{DEF_NAME, std::string("cannot be read: ") + std::strerror(errno)};
  }
  // The name is there, if only as a symbolic link to nothing: it is a defaults file that must be read.
  const std::string text = defaultsText(st);
  const DefaultsResult loaded = parseDefaultsText(text);

  if (loaded.fault) {
    const DefaultsFault& fault = *loaded.fault;
    const std::string label(trimTrailingBlanks(fault.var));
    std::string what = "line " + std::to_string(fault.line) + " (" + label + ") is " +
                       (fault.ended ? "missing" : "not valid: it reads '" + shownRecord(fault.record) + "'");
    if (!fault.ended) what += becauseOfOthers(fault.line, loaded.defaults, fault.record);
    throw OptionError{DEF_NAME, what};
  }
  return loaded.defaults;
}

}  // namespace quendrix::cli
