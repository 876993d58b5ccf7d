// The command line of quendrix-response: options, their checks, and the defaults they fall back
// on (Quendrix.DEF in the working folder, else built-in values equal to the shipped file).
#pragma once

#include <string>
#include <vector>

#include "analysis/losses.h"
#include "design/records.h"

namespace quendrix::analysis {

// The termination of port 2 (port 1 is always in z0): z0, the terminations both methods' mirror-
// symmetric networks are made for; the design's required load impedance g(N+1)·z0 of the
// electrical report; or a resistance given in ohms.
enum class PortLoad { Z0, REQUIRED, OHMS };

// What was asked for: the complete electrical data (band values derived, n entered or
// derived from the skirt attenuation), an optional construction and its losses, port 2's load
// and the sweep.
struct Request {
  FilterSpec fs;
  bool physical = false;
  Construction c;
  PortLoad load = PortLoad::Z0;
  float loadOhms = 0;  // PortLoad::OHMS: the resistance, ohms
  Losses losses;       // of the construction's strips: none unless asked for
  double from = 0, to = 0;  // MHz
  int points = 0;
  std::string touchstone;  // prefix of the Touchstone files, empty for none
  std::string svg;         // plot file, empty for none
};

// A bad option or value: the option's name ("--f0") and what is wrong with it.
struct OptionError {
  std::string option, what;
};

// The values of the shipped Quendrix.DEF.
Defaults builtInDefaults();

// Whether --help is among the arguments; it wins over everything else.
bool helpRequested(const std::vector<std::string>& args);
std::string helpText();
// A program's help on standard output: its exit status, 0, or 2 when it could not be written.
int printHelp(const std::string& help);

// Whether the option `name` ("--f0") takes a value, for a program that hands the options it does
// not know itself on to parseRequest.
bool takesValue(const std::string& name);

// The value of option `name` as a finite real, as typed (an optional sign, digits, point,
// exponent); throws OptionError naming the option otherwise.
double realValue(const std::string& name, const std::string& text);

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

}  // namespace quendrix::analysis
