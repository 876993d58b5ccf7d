// Helpers of the fuzz targets of the tools' command lines: argument words from the input, the
// defaults file's records, and the checks every refusal must pass.
#pragma once

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "fuzz_common.h"

namespace quendrix_fuzz {

// The rest of the input as argument words separated by 0x00: none when nothing is left, and an
// empty word between two separators or after a last one.
inline std::vector<std::string> argumentWords(Bytes& in) {
  const std::string_view rest = in.rest();
  std::vector<std::string> args;
  if (rest.empty()) return args;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = rest.find('\0', at);
    args.emplace_back(rest.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return args;
}

// The arguments as one line, for the messages.
inline std::string shownArguments(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + shown(a);
  return "[" + s + "]";
}

// A refusal's option and message: one line each, every control character escaped as \xNN.
inline void checkRefusal(const quendrix::cli::OptionError& e, const std::vector<std::string>& args) {
  for (const std::string* part : {&e.option, &e.what}) {
    for (const char ch : *part) {
      const auto c = static_cast<unsigned char>(ch);
      FUZZ_CHECK(c >= 0x20 && c != 0x7f, "the refusal of " + shownArguments(args) + " holds a raw control character: " +
                                              shown(e.option) + ": " + shown(e.what));
    }
  }
  FUZZ_CHECK(!e.what.empty(), "the refusal of " + shownArguments(args) + " says nothing about " + shown(e.option));
}

// Runs a parse: it returns (ok) or throws OptionError (checked, then false); any other exception
// is a broken property.
template <typename Parse>
bool parsedOrRefused(const std::vector<std::string>& args, Parse parse) {
  try {
    parse();
    return true;
  } catch (const quendrix::cli::OptionError& e) {
    checkRefusal(e, args);
  } catch (const std::exception& e) {
    broken("parsing " + shownArguments(args) + " threw " + shown(e.what()) + " instead of an OptionError");
  } catch (...) {
    broken("parsing " + shownArguments(args) + " threw something that is no OptionError");
  }
  return false;
}

inline bool isFinite(double x) { return std::isfinite(x); }

}  // namespace quendrix_fuzz
