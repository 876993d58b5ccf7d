// quendrix-em: runs the full-wave simulations quendrix-layout --openems wrote, and compares them
// with the circuit.
#pragma once

#include <string>
#include <vector>

namespace quendrix::em {

std::string emHelp();
// The whole program: its arguments (without the program's name) in, its exit status out.
int emMain(const std::vector<std::string>& args);

}  // namespace quendrix::em
