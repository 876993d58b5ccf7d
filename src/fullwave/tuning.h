// The drawing tuned from a fitted junction model for the match over the band, and its steps: the
// drawing's values, the model at them, the points where the board is judged with what the model
// misses there, what earlier passes teach (Broyden's update), the prediction for a drawing, the
// cost minimized, and the compensation that draws the result.
#pragma once

#include <cstddef>
#include <vector>

#include "fullwave/compensation.h"

namespace quendrix::fullwave {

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

// ---- The steps of tuneForBand.

// The values of a drawing that the tuning moves, y, a value per mirror pair p of n = pairs.count:
// y[p] the strip's length in the model less its designed length (the length drawn in layout `of`
// less the fitted shortening, less the designed length), then y[n + p] its width drawn less its
// designed width.
std::vector<double> drawingValues(const Layout& of, const MirrorPairs& pairs, const Junction& fitted);

// The fitted shortening of pair p (its first strip's in `fitted`; 0 where it gives none).
double fittedShortening(const Junction& fitted, const MirrorPairs& pairs, std::size_t p);

// The model at y: the designed board (boardCircuit) with each strip y[p] longer and y[n + p] wider.
circuit::Circuit modelAt(const circuit::Circuit& board, const MirrorPairs& pairs, const std::vector<double>& y);

// A frequency at which the board is judged: in the band by its S11, where the board also radiates
// (the power neither reflected nor transmitted, which a small change of the strips leaves as it
// is); on the skirts, where the designed circuit loses from 3 to 20 dB (within 0.5·f0 to 1.5·f0),
// by its S21, whose magnitude may exceed the design's by 1 dB at most, so that the match is not
// bought by a wider band.
struct TuningPoint {
  double f = 0;
  bool skirt = false;
  Complex simulated;  // the full-wave value (S11 in the band, S21 on a skirt)
  Complex rest;       // the remainder: the full-wave value less the model's as drawn
  double radiated = 0;  // in the band: 1 - |S11|² - |S21|², full-wave, at least 0
  double limit = 0;     // on a skirt: the largest |S21| allowed
  std::vector<Complex> slope;  // the model's error per change of y, learnt from earlier passes
};

// Over the band flow..fhigh, the full-wave result's largest |S11| and smallest |S21|.
struct BandFigures {
  double worstS11 = 0, transmitted = 1;
};
BandFigures simulatedBand(const std::vector<Sample>& em, const TuningGoal& goal);

// The points where the board is judged, in the order of the samples, each with the remainder
// carried to a new drawing: what the model as drawn (`asDrawn`, the model at the present drawing)
// misses of the full-wave samples. `values` is the count of the drawing's values (2·pairs.count),
// the length of each point's slope (all 0).
std::vector<TuningPoint> tuningPoints(const circuit::Circuit& board, const circuit::Circuit& asDrawn,
                                      const std::vector<Sample>& em, const TuningGoal& goal, std::size_t values);

// What an earlier pass of the design teaches (Broyden's update, as aggressive space mapping does
// it): at each point the earlier result gives, the full-wave change from the present drawing
// (`start`) to the earlier one (`then`), less the model's change, is the model's error along that
// step; each point's slope is corrected by it (broydenUpdate), so that the prediction for the
// earlier drawing gives the earlier result. A pass drawn as the present one teaches nothing.
void learnFromEarlier(std::vector<TuningPoint>& points, const circuit::Circuit& board, const MirrorPairs& pairs,
                      const std::vector<double>& start, const std::vector<double>& then,
                      const std::vector<Sample>& earlier);

// The value a point's judged S-parameter is predicted to take with drawing y: the model's
// (`model`, the model at y) plus the remainder plus the slope times the change from `start`.
Complex predictedValue(const TuningPoint& p, const circuit::Circuit& model, const std::vector<double>& y,
                       const std::vector<double>& start);

// The prediction for drawing y: over the band the largest |S11| and the smallest |S21| (the power
// neither reflected nor radiated), and the most a skirt's |S21| exceeds its limit (0 for none).
struct Prediction {
  double worstS11 = 0, transmitted = 1, over = 0;
};
Prediction predict(const circuit::Circuit& board, const MirrorPairs& pairs, const std::vector<TuningPoint>& points,
                   const std::vector<double>& start, const std::vector<double>& y);

// The change of the drawing that costs as much as 0.001 of |S11|: 0.1 mm.
inline constexpr double CHANGE_UNIT = 0.1 / MM_PER_INCH;

// What the tuning minimizes for the tuned values x (the first x.size() of the drawing's values,
// the others kept at start's) with the prediction p for that drawing: the worse of the largest
// |S11| and the |S11| that would lose as much as the band's largest loss (the board radiates, so
// its loss exceeds its mismatch), down to the target; plus the skirts' excess; plus the changes
// from start, 0.001 for each CHANGE_UNIT squared: Σ ((x - start)/CHANGE_UNIT)².
double tuningCost(const Prediction& p, const std::vector<double>& x, const std::vector<double>& start,
                  double target);

// The drawing's values with the first x.size() of start replaced by x.
std::vector<double> withTuned(const std::vector<double>& start, const std::vector<double>& x);

// The tuned drawing: the first `unknowns` of the drawing's values (the lengths, or the lengths and
// the widths) moved from start by the simplex search of tuningCost, from a simplex 0.4 mm across
// down to one of a micrometre; the others as at start.
std::vector<double> tunedDrawing(const circuit::Circuit& board, const MirrorPairs& pairs,
                                 const std::vector<TuningPoint>& points, const std::vector<double>& start,
                                 std::size_t unknowns, double target);

// The compensation that draws y: each strip's extra length y[p] plus its fitted shortening (drawn
// = designed + y + the shortening), the mirror images alike; the widths designed + y[n + p] where
// any of them differs from the designed one.
Junction compensationFor(const std::vector<double>& y, const MirrorPairs& pairs, const Junction& fitted);

}  // namespace quendrix::fullwave
