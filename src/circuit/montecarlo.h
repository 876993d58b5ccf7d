// The Monte-Carlo tolerance study of a built filter: many boards, each the physical circuit of the
// design with its substrate, copper and strips moved within the manufacturing tolerances, each
// analysed through the same line models as the nominal circuit, and measured against a mask.
//
// A board perturbs the circuit that was built, not the design: the widths and lengths are those
// the dimensional synthesis gave, and each strip is analysed again with the drawn er, h, t, width
// and length (msimp and mszo in microstrip; slzo and a TEM line in stripline).
//
// Draws are reproducible and independent of the order boards are analysed in: draw k of board i
// is a function of (seed, i, k) alone (a counter-based generator), so any number of threads gives
// the same numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/study.h"

namespace quendrix::circuit {

// The tolerances of a board. Each moves its quantity uniformly within ± the tolerance, or, with
// `normal`, normally with the tolerance as three standard deviations (draws cut at six).
struct Tolerances {
  double er = 0;      // relative: er·(1 + draw)
  double h = 0;       // inches, one draw per board (stripline: the ground-plane spacing)
  double t = 0;       // inches, one draw per board
  double w = 0;       // inches: the etch, one draw per board common to every strip ...
  bool wLocal = false;  // ... plus, when set, one more draw of the same size per strip
  double length = 0;  // inches, one draw per strip
  bool normal = false;
  // The largest excursion a draw can make, as a multiple of its tolerance: 1 uniform, 2 normal.
  double reach() const { return normal ? 2.0 : 1.0; }
};

// The mask a board must meet: a loss of at most maxLoss dB from flow to fhigh, and at
// least `attenuation` dB at the skirt frequency.
struct Mask {
  double maxLoss = 0;
  double skirt = 0, attenuation = 0;  // MHz, dB
};

// The quantities a board's draws stand for, in the order they are drawn.
enum class Quantity { ER, H, T, W, LENGTH };
inline constexpr Quantity QUANTITIES[] = {Quantity::ER, Quantity::H, Quantity::T, Quantity::W, Quantity::LENGTH};
const char* quantityName(Quantity q);  // "er", "h", "t", "w", "length"

// The draws of one board: the substrate's and the etch's, and per strip (in circuit order) the
// local etch (0 unless wLocal) and the length change; inches, er relative.
struct BoardDraws {
  double er = 0, h = 0, t = 0, w = 0;
  std::vector<double> wLocal, length;
};

// Board `board`'s draws for a circuit of `strips` strips under the tolerances tol, from `seed`.
BoardDraws drawBoard(const Tolerances& tol, std::uint64_t seed, std::uint64_t board, std::size_t strips);

// The circuit of a board as made (perturbed by its draws): every strip of the built circuit `nominal` analysed again in the
// construction c moved by the draws (the circuit's terminations and losses kept).
Circuit perturbedCircuit(const Circuit& nominal, const Construction& c, const BoardDraws& d);

// The losses of a board across flow..fhigh (MHz), dB: sampled as the passband figures sample
// them (bandFigures), every sampled maximum refined by successive parabolic interpolation, which
// takes a few evaluations where a golden-section search takes twenty, to far within 0.001 dB of
// the figures' largest loss. With a finite stopAbove only whether the loss exceeds it is wanted:
// the search ends as soon as it does (its edge losses are then 0), and a sampled maximum too far
// below it to reach it is not refined.
struct BoardBand {
  double largestLoss = 0, lossLow = 0, lossHigh = 0;
};
BoardBand boardBand(const Circuit& c, double flow, double fhigh, double stopAbove);

// What one board of one method gives against the mask. A crossing that does not exist within
// the search (the loss never reaches the mask's level near that band edge) is NaN.
struct BoardFigures {
  double largestLoss = 0;          // dB over flow..fhigh, refined to its maximum
  double lossLow = 0, lossHigh = 0;  // dB at flow and fhigh
  double skirtAttenuation = 0;     // dB at the mask's skirt frequency
  double crossLow = 0, crossHigh = 0;  // MHz: where the loss crosses maxLoss near flow and fhigh
  bool pass = false;
};
BoardFigures boardFigures(const Circuit& c, const FilterSpec& fs, const Mask& mask);

// Whether a board passes, as boardFigures says, without the figures the mask does not need.
bool boardPasses(const Circuit& c, const FilterSpec& fs, const Mask& mask);

// The frequency near the band edge `edge` (MHz) where the insertion loss crosses `level` dB:
// outward of the edge when the loss is below the level there, inward when above; NaN when none
// is found within half the bandwidth of the edge (or above 0 MHz).
double maskCrossing(const Circuit& c, double edge, double bandwidth, bool lowEdge, double level);

// The 5, 50 and 95 % points of the finite values (linear interpolation between order
// statistics), and how many values were finite.
struct Percentiles {
  double p5 = 0, p50 = 0, p95 = 0;
  std::size_t count = 0;
};
Percentiles percentiles(std::vector<double> values);

// The Wilson score interval of a proportion `pass` of `n` at 95 % (z = 1.959964).
struct Interval {
  double low = 0, high = 0;
};
Interval wilsonInterval(std::size_t pass, std::size_t n);

// The envelope of |S21| (dB) over the boards at every frequency of the sweep: extremes and the
// 5, 50 and 95 % points.
struct Envelope {
  std::vector<double> low, p5, p50, p95, high;
};

// What was asked for besides the response request.
struct MonteCarloRequest {
  int boards = 0;  // 0: no study
  Tolerances tol;
  bool maxLossGiven = false;
  double maxLoss = 0;  // dB, when given
  // The mask's skirt frequency (MHz) and attenuation (dB) when --skirt and --attenuation came
  // with --n (then they do not derive N); 0 when not given so.
  double maskSkirt = 0, maskAttenuation = 0;
  std::uint64_t seed = 1;
  int threads = 0;  // 0: every core
  std::string samples;  // CSV file, empty for none
};

// The study of one method.
struct MethodStudy {
  std::vector<BoardFigures> boards;
  BoardFigures nominal;
  std::size_t passed = 0;
  Interval yield;  // Wilson 95 %
  // Per quantity of QUANTITIES: the yield with that tolerance alone (the same boards' draws with
  // every other tolerance at 0); negative where that tolerance is 0 and was not studied.
  double aloneYield[5] = {-1, -1, -1, -1, -1};
  Envelope envelope;  // over the study's sweep, when asked for
};

struct MonteCarloStudy {
  MonteCarloRequest request;
  Mask mask;
  std::vector<std::string> stripNames;  // per strip of the circuits: "stub1", "line1_2", ...
  std::vector<BoardDraws> draws;        // per board
  std::vector<MethodStudy> methods;     // in the order of Study::circuits
  int threadsUsed = 0;
};

// The mask of the study: maxLoss as given, else the design's ripple (after the synthesis: a
// Butterworth design's 3 dB) plus DEFAULT_LOSS_MARGIN; the skirt frequency and attenuation given
// for the mask, else those of the design when it derived N from them, else those of the
// defaults d.
inline constexpr double DEFAULT_LOSS_MARGIN = 0.5;
Mask studyMask(const Study& s, const MonteCarloRequest& mc, const Defaults& d);
// A mask no board can be measured against: its skirt frequency at or below 0, inside the
// passband or above MAX_MASK_SKIRT, or no attenuation there. byDefault: the value came from the
// defaults file.
//
// The skirt is bounded as a sweep is: far above f0 the lines are thousands of wavelengths long,
// their electrical length loses its precision, the dispersion formulas are far outside their
// range, and the attenuation read there (300 dB at 1e30 MHz) is invented.
inline constexpr double MAX_MASK_SKIRT = 1e6;  // MHz
struct MaskFault {
  enum class Kind { SKIRT_IN_PASSBAND, SKIRT_TOO_HIGH, NO_ATTENUATION };
  Kind kind = Kind::SKIRT_IN_PASSBAND;
  double value = 0;  // the skirt frequency (MHz) or the attenuation (dB)
  bool byDefault = false;
};
std::optional<MaskFault> maskFault(const Study& s, const MonteCarloRequest& mc, const Defaults& d);

// A tolerance that can make a board the line models do not take: er below 1, a negative strip
// thickness, a substrate no thicker than its strip, or a strip of no width or length.
struct ReachFault {
  Quantity quantity = Quantity::ER;
  double tolerance = 0;  // as given
  double nominal = 0;    // er, t, h (inches), or the strip's width or length (inches)
  Method method = Method::MATTHAEI;  // W and LENGTH: the strip's method and name ("stub1")
  std::string strip;
};
// The first such fault of the tolerances on the nominal study s (the construction first, then
// each strip of each method in circuit order), or none.
std::optional<ReachFault> reachFault(const Study& s, const Tolerances& tol);

// Runs the study over the nominal Study s (a physical one, whose tolerances have no ReachFault),
// with or without the envelope of its sweep.
MonteCarloStudy runMonteCarlo(const Study& s, const MonteCarloRequest& mc, const Mask& mask, bool envelope);

}  // namespace quendrix::circuit
