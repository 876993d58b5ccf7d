// What the command lines of the tools share: the error that names an option, --help, and the
// reading of option values.
#pragma once

#include <string>
#include <vector>

namespace quendrix::cli {

// A bad option or value: the option's name ("--f0") and what is wrong with it.
struct OptionError {
  std::string option, what;
};

// Whether --help is among the arguments; it wins over everything else.
bool helpRequested(const std::vector<std::string>& args);
// A program's help on standard output: its exit status, 0, or 2 when it could not be written.
int printHelp(const std::string& help);

// The value of option `name` as a finite real, as typed (an optional sign, digits, point,
// exponent); throws OptionError naming the option otherwise.
double realValue(const std::string& name, const std::string& text);

}  // namespace quendrix::cli
