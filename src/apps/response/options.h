// The command line of quendrix-response: options, their checks, and the defaults they fall back
// on (Quendrix.DEF in the working folder, else built-in values equal to the shipped file).
#pragma once

#include <string>
#include <vector>

#include "circuit/study.h"
#include "cli/options.h"
#include "design/records.h"

namespace quendrix::response {

// The program speaks the circuit model's terms throughout.
using namespace quendrix::circuit;

using cli::OptionError;

// What quendrix-response was asked for: the study, and the files it writes.
struct Request : circuit::StudyRequest {
  std::string touchstone;  // prefix of the Touchstone files, empty for none
  std::string svg;         // plot file, empty for none
};

std::string helpText();

// The options parseRequest knows, in their groups.
std::vector<cli::KnownOption> requestOptions();

// The request from the arguments (without the program name) over the defaults d. Throws
// OptionError for the first option at fault.
Request parseRequest(const std::vector<std::string>& args, const Defaults& d);

// The default sweep: 0 to 2·f0, one whole period of the ideal response (it repeats every 2·f0),
// in 401 points (so that f0 and, for round band edges, flow and fhigh fall on sweep points).
inline constexpr int DEFAULT_POINTS = 401;
inline constexpr int MAX_POINTS = 100001;
// The highest frequency a sweep may reach, MHz (1 THz): far above any stub filter, and within the
// table's frequency column (%12.4f) and the exact range of the sweep's arithmetic.
inline constexpr double MAX_FREQUENCY = 1e6;
// The least resistivity of lossy conductors, relative to copper's: their loss is a thousandth of
// copper's (it goes as the square root), and far below it the skin depth overflows.
inline constexpr double MIN_RHO = 1e-6;

}  // namespace quendrix::response
