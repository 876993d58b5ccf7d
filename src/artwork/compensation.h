// The junction compensation's model at work: the circuit of a board whose strips are shortened by
// their shares of the junctions (see Junction in geometry.h), and the shares fitted to a
// full-wave result of that board.
#pragma once

#include <vector>

#include "analysis/circuit.h"
#include "artwork/em_result.h"
#include "artwork/geometry.h"

namespace quendrix::artwork {

// The circuit a layout was drawn for, between its ports: the design's physical circuit of the
// layout's method (no junctions) with its feed lines, each `system` wide, at both ends.
analysis::Circuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                               WidthSearchState& searches);

// The circuit of the board as the junction model sees it: `board` (the designed circuit from
// boardCircuit) with every stub and line at its drawn length in layout l less its share of the
// junctions by `shares`, and less its own extra shortening where `shares` gives one.
analysis::Circuit junctionCircuit(const analysis::Circuit& board, const Layout& l, const Junction& shares);

// The misfit between a circuit and full-wave samples: the rms difference of |S21| and of |S11|
// over 0.5·f0 to 1.5·f0, where the filter's band and its skirts lie.
double misfit(const analysis::Circuit& c, const std::vector<Sample>& em, double f0);

// The shares that make the junction model of layout l fit the full-wave samples best: a search
// over stub and line shares from -0.5 to 2, by tenths and then by hundredths around the best.
// Then, from the shares' shortening, each strip's own (the mirror images alike), by a
// coordinate search: the lengths a compensation by the full-wave result draws.
struct JunctionFit {
  Junction shares;   // the two shares alone
  Junction lengths;  // each strip's shortening (stubExtra, lineExtra), no shares
  double misfitDrawn = 0;  // with the strips at their drawn lengths (no junction effect)
  double misfitFitted = 0, misfitLengths = 0;  // with the shares; with each strip's own
};
JunctionFit fitJunction(const analysis::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0);

}  // namespace quendrix::artwork
