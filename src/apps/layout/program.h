// quendrix-layout as a whole: its own options, the design options of quendrix-response, the
// layouts and their files.
#pragma once

#include <string>
#include <vector>

namespace quendrix::layout {

std::string layoutHelp();

// Runs the program on its arguments (without the program name) and gives the exit status: 0, or
// 2 after a one-line message on standard error with nothing written. Every file is written under
// a temporary name beside its own and renamed into place once all of them and the table are out.
int layoutMain(const std::vector<std::string>& args);

}  // namespace quendrix::layout
