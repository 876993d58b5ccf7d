// What the Monte-Carlo tolerance study writes: its report for standard output, the CSV file of
// its boards and the SVG plot of its envelope, each built whole in memory.
#pragma once

#include <string>

#include "circuit/montecarlo.h"

namespace quendrix::response {

// The program speaks the circuit model's terms throughout.
using namespace quendrix::circuit;

// The report: comment lines (#) on the design, the tolerances and the mask, then per method the
// yield with its interval, the nominal value and the 5, 50 and 95 % points of each figure, and
// the yield with each tolerance alone.
std::string monteCarloReport(const Study& s, const MonteCarloStudy& mc);

// The CSV file: a header line, then one line a board: its number, its draws, and per method
// whether it passes and its figures (an empty field for a crossing that was not found).
std::string monteCarloSamples(const Study& s, const MonteCarloStudy& mc);

// The envelope of |S21| per method over the sweep of s, with the mask.
std::string monteCarloSvg(const Study& s, const MonteCarloStudy& mc);

}  // namespace quendrix::response
