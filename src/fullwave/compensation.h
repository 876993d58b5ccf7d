// The junction compensation's model at work: the circuit of a board whose strips are shortened by
// their shares of the junctions (see Junction in geometry.h), the shares fitted to a full-wave
// result of that board, and the drawing tuned from it for the match over the band.
#pragma once

#include <vector>

#include "circuit/circuit.h"
#include "fullwave/em_result.h"
#include "artwork/geometry.h"

namespace quendrix::fullwave {

// The full-wave check works on the artwork as drawn.
using namespace quendrix::artwork;

// The circuit a layout was drawn for, between its ports: the design's physical circuit of the
// layout's method (no junctions) with its feed lines, each `system` wide, at both ends.
circuit::Circuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                               WidthSearchState& searches);

// The circuit of the board as the junction model sees it: `board` (the designed circuit from
// boardCircuit) with every stub and line at its drawn length in layout l less its share of the
// junctions by `shares`, and less its own extra shortening where `shares` gives one; a microstrip
// strip drawn at another width than designed is analysed at the drawn one.
circuit::Circuit junctionCircuit(const circuit::Circuit& board, const Layout& l, const Junction& shares);

// The misfit between a circuit and full-wave samples: the rms difference of |S21| and of |S11|
// over 0.5·f0 to 1.5·f0, where the filter's band and its skirts lie.
double misfit(const circuit::Circuit& c, const std::vector<Sample>& em, double f0);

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
JunctionFit fitJunction(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0);

// The compensation a full-wave result draws next, tuned for the match over the band. The fitted
// junction model (each strip's own shortening, `fitted`) predicts the board as drawn to within its
// misfit; what it still misses at each frequency, the full-wave S11 less the model's, is carried
// over to strips drawn near the present ones. The strips (the mirror images alike) are then drawn
// longer or shorter, and with `widths` wider or narrower, so that the largest |S11| from flow to
// fhigh, model plus remainder, comes below `target` (and the largest loss below the loss of such a
// mismatch, as far as the board's radiation lets it), each change from the present drawing costing
// a little, so that a board already matched stays as it is. On the skirts (where the designed
// circuit loses 3 to 20 dB) the attenuation is held to within 1 dB of the design's. Earlier
// simulations of the same design, drawn otherwise, correct the model's response to a change of
// the drawing (Broyden's update), so that the passes converge where the model's sensitivities
// are not the board's. This takes up what the junctions do
// beyond a shortening, what dispersion and the physical c do to the designed circuit itself, and
// the band's edges, where a Tchebyscheff response's |S11| climbs steeply from its ripple.
struct BandTuning {
  Junction compensation;  // the lengths to draw (stubExtra, lineExtra), and the widths with `widths`
  // Over the band, the largest |S11| and the smallest |S21|: full-wave as drawn now, and as the
  // model plus remainder predicts them for the tuned drawing.
  double worstNow = 0, transmittedNow = 1;
  double worstTuned = 0, transmittedTuned = 1;
};
struct TuningGoal {
  double flow = 0, fhigh = 0;  // the band, MHz
  double target = 0;           // the largest |S11| aimed at over the band
  bool widths = false;         // the widths tuned too, or the drawn ones kept
};
// An earlier simulation of the same design drawn otherwise: the layout drawn, and its result.
struct EarlierPass {
  Layout layout;
  std::vector<Sample> samples;
};
BandTuning tuneForBand(const circuit::Circuit& board, const Layout& l, const Junction& fitted,
                       const std::vector<Sample>& em, const TuningGoal& goal,
                       const std::vector<EarlierPass>& earlier = {});

}  // namespace quendrix::fullwave
