// quendrix-response as a whole: defaults, options, study, files and table.
#pragma once

#include <string>
#include <vector>

#include "circuit/study.h"
#include "design/records.h"

namespace quendrix::response {

// The program speaks the circuit model's terms throughout.
using namespace quendrix::circuit;

// Runs the program on its arguments (without the program name) and gives the exit status: 0, or
// 2 after a one-line message on standard error. Every target is checked first (see placement.h);
// the files that replace others are written under temporary names beside their final ones; the
// table goes to standard output; the devices and FIFOs are written; and only then are the
// temporaries renamed into place. Any failure removes the temporaries and renames nothing.
int responseMain(const std::vector<std::string>& args);

}  // namespace quendrix::response
