// The options of the Monte-Carlo tolerance study, taken off the command line before the response
// options are parsed, and their part of --help.
#pragma once

#include <string>
#include <vector>

#include "circuit/montecarlo.h"
#include "response/options.h"

namespace quendrix::response {

// The program speaks the circuit model's terms throughout.
using namespace quendrix::circuit;

struct MonteCarloOptions {
  std::vector<std::string> rest;  // every other argument, in its order, for parseRequest
  MonteCarloRequest mc;
};

// The study's options out of args (the values of the response options left where they are).
// Throws OptionError for the first of them at fault, or for one given without --monte-carlo.
MonteCarloOptions takeMonteCarloOptions(const std::vector<std::string>& args);

// The study needs a construction: throws OptionError when --monte-carlo comes with ideal lines.
void checkMonteCarloRequest(const MonteCarloRequest& mc, const Request& r);

// The study's mask and tolerances judged on the nominal study s: throws OptionError for a mask no
// board can be measured against, then for a tolerance that can make a board the line models do
// not take.
void checkStudy(const Study& s, const MonteCarloRequest& mc, const Defaults& d);

// The part of --help on the study.
std::string monteCarloHelp();

// The most boards a study may have, and the most board-frequencies an envelope may hold.
inline constexpr int MAX_BOARDS = 1000000;
inline constexpr double MAX_ENVELOPE_VALUES = 2e7;

}  // namespace quendrix::response
