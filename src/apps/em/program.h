// quendrix-em: runs the full-wave simulations quendrix-layout --openems wrote, and compares them
// with the circuit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendrix::em {

std::string emHelp();

// The command line: the folder, --report, --python and --svg.
struct EmArguments {
  bool report = false;
  std::optional<std::string> python;  // --python, when given (never empty)
  std::optional<std::string> svg;     // --svg, when given (never empty)
  std::string dir;                    // the folder (never empty)
};
// The arguments (without the program's name, --help handled before) read; throws cli::OptionError
// for the first one at fault, or when no folder is given.
EmArguments parseEmArguments(const std::vector<std::string>& args);
// The whole program: its arguments (without the program's name) in, its exit status out.
int emMain(const std::vector<std::string>& args);

}  // namespace quendrix::em
