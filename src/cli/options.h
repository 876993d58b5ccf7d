// What the command lines of the tools share: the one scanner of their arguments, the readers of
// option values, the error that names an option, and --help.
//
// Every option is written --name VALUE or --name=VALUE (a flag takes no value). A program scans its
// arguments once against the options it knows and then judges what it was given in an order of
// its own; the scanner judges nothing but the shape of each argument, and reports each fault as a
// value that the program puts into its own words.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::cli {

// text with each control character (below 0x20, and DEL) written as \xNN: an option or value
// that holds one is shown on its one line of standard error as typed, not acted on by the
// terminal. Every other byte, a backslash included, stays as it is.
std::string escapedControls(std::string_view text);

// A bad option or value: the option's name ("--f0") and what is wrong with it, each with its
// control characters escaped (escapedControls), so that every tool's error line shows them so.
struct OptionError {
  std::string option, what;
  OptionError() = default;
  OptionError(std::string_view o, std::string_view w) : option(escapedControls(o)), what(escapedControls(w)) {}
};

// An option a program knows: its name, whether it takes a value, and a group of the program's
// own (which part of the program judges it).
struct KnownOption {
  const char* name;
  bool valued;
  int group = 0;
};

// One argument as scanned.
struct Argument {
  enum class Kind {
    OPTION,   // a known option (`option` says which), with its value when it takes one
    UNKNOWN,  // --name that the program does not know
    OPERAND,  // anything else: not --name (a lone "--" included)
  };
  enum class Fault {
    NONE,
    NEEDS_VALUE,     // a valued option at the end, without =VALUE
    TAKES_NO_VALUE,  // a flag given as --name=VALUE
  };
  Kind kind = Kind::OPERAND;
  Fault fault = Fault::NONE;
  std::string text;   // as typed (the option's word, with =VALUE when so written)
  std::string name;   // OPTION and UNKNOWN: the name before any '='
  const KnownOption* option = nullptr;  // OPTION: which one
  std::string value;  // OPTION, valued: its value
  bool inline_ = false;  // the value was given as --name=VALUE
};

// The arguments in their order. A valued option takes the next argument as its value, whatever it
// looks like; --name=VALUE gives it in the same word.
std::vector<Argument> scanArguments(const std::vector<std::string>& args, std::span<const KnownOption> known);

// An argument at fault in the tools' words: an operand where none is taken ("unexpected
// argument"), an unknown option ("unknown option (see --help)"), a flag with a value ("takes no
// value"), a valued option without one ("needs a value"). Throws OptionError; nothing for an
// argument that is not at fault.
void throwIfAtFault(const Argument& a);

// What a program was given, after its scan: each option by name, the last one given winning, as
// the programs document.
class GivenOptions {
 public:
  GivenOptions() = default;
  // The options among `arguments` for which keep(argument) holds.
  template <typename Keep>
  GivenOptions(const std::vector<Argument>& arguments, Keep keep) {
    for (const Argument& a : arguments) {
      if (a.kind == Argument::Kind::OPTION && keep(a)) given_.push_back(&a);
    }
  }
  bool has(const std::string& name) const;
  // The value of the last one given; has(name) must hold.
  const std::string& value(const std::string& name) const;
  // Every value given, in order.
  std::vector<std::string> values(const std::string& name) const;

 private:
  std::vector<const Argument*> given_;
};

// Whether --help (or -h) is among the arguments; it wins over everything else.
bool helpRequested(const std::vector<std::string>& args);
// A program's help on standard output: its exit status, 0, or 2 when it could not be written.
int printHelp(const std::string& help);

// ---- Values ----
// A real as typed: an optional sign, digits, point, exponent, nothing else; finite.
std::optional<double> finiteNumber(const std::string& text);
// A whole number of type Whole as typed: an optional '+' (or '-' for a signed type) and digits,
// within the type's range; `outOfRange`, when given, says that the digits were fine but too many.
template <typename Whole>
std::optional<Whole> wholeNumber(const std::string& text, bool* outOfRange = nullptr) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  Whole x = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (outOfRange != nullptr) *outOfRange = ec == std::errc::result_out_of_range;
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return x;
}

// The value of option `name` as a finite real; throws OptionError naming the option otherwise
// ("'TEXT' is not a finite number").
double realValue(const std::string& name, const std::string& text);

}  // namespace quendrix::cli
