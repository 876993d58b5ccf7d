// The drawing tuned for the band, in its steps.
#include "fullwave/tuning.h"

#include <algorithm>
#include <cmath>

#include "circuit/response.h"
#include "fullwave/optimiser.h"

namespace quendrix::fullwave {

namespace {

// S11 in the band, S21 on the skirts.
Complex judged(const circuit::SParameters& s, bool skirt) { return skirt ? s.s21 : s.s11; }

// The S-parameters of a circuit at f, both ports referenced to its source's impedance.
circuit::SParameters at(const circuit::Circuit& c, double f) { return circuit::analyse(c, f, c.zSource, c.zSource); }

// The first strip of pair p in a layout.
const DrawnStrip& strip(const Layout& of, const MirrorPairs& pairs, std::size_t p) {
  // Pair p is represented by its first strip; the drawn values of its mirror strip are not read
  // here.
  return pairs.stub(p) ? of.stubs[pairs.first(p)] : of.lines[pairs.first(p)];
}

}  // namespace

// A pair whose first index lies past the fitted vector counts as unshortened, 0.
double fittedShortening(const Junction& fitted, const MirrorPairs& pairs, std::size_t p) {
  const std::vector<double>& v = pairs.stub(p) ? fitted.stubExtra : fitted.lineExtra;
  return pairs.first(p) < v.size() ? v[pairs.first(p)] : 0.0;
}

// y holds n length offsets and then n width offsets, each drawn less designed. A length is also
// less its fitted shortening, so 30.0 drawn, 1.2 shortening and 28.5 designed give 0.3.
std::vector<double> drawingValues(const Layout& of, const MirrorPairs& pairs, const Junction& fitted) {
  const std::size_t n = pairs.count;
  std::vector<double> y(2 * n);
  for (std::size_t p = 0; p < n; ++p) {
    const DrawnStrip& s = strip(of, pairs, p);
    y[p] = s.length - fittedShortening(fitted, pairs, p) - s.designed;
    y[n + p] = s.width - s.designedWidth;
  }
  return y;
}

circuit::Circuit modelAt(const circuit::Circuit& board, const MirrorPairs& pairs, const std::vector<double>& y) {
  const std::size_t n = pairs.count;
  circuit::Circuit c = board;
  for (circuit::Element& e : c.elements) {
    if (e.k < 1) continue;  // a feed line
    // k counts from 1, and both strips of a mirror pair map to the same p, so they move together.
    const std::size_t p = pairs.of(e.stub, static_cast<std::size_t>(e.k) - 1);
    e.length += y[p];
    setWidth(e, e.w + y[n + p]);
  }
  return c;
}

BandFigures simulatedBand(const std::vector<Sample>& em, const TuningGoal& goal) {
  BandFigures b;
  for (const Sample& s : em) {
    if (s.f >= goal.flow - 1e-6 && s.f <= goal.fhigh + 1e-6) {
      b.worstS11 = std::max(b.worstS11, std::abs(s.s11));
      b.transmitted = std::min(b.transmitted, std::abs(s.s21));
    }
  }
  return b;
}

std::vector<TuningPoint> tuningPoints(const circuit::Circuit& board, const circuit::Circuit& asDrawn,
                                      const std::vector<Sample>& em, const TuningGoal& goal, std::size_t values) {
  std::vector<TuningPoint> points;
  for (const Sample& s : em) {
    const bool inBand = s.f >= goal.flow - 1e-6 && s.f <= goal.fhigh + 1e-6;
    // Each point starts with a zero slope holding one entry per drawing value; in band it judges
    // S11, and on the skirts S21.
    TuningPoint p{s.f, !inBand, inBand ? s.s11 : s.s21, {}, 0, 0, std::vector<Complex>(values)};
    if (inBand) {
      // This is the power the simulation neither reflected nor transmitted, floored at 0; predict
      // keeps it fixed while the drawing changes.
      p.radiated = std::max(0.0, 1.0 - std::norm(s.s11) - std::norm(s.s21));
    } else {
      // Skirt points count only from 0.5·f0 to 1.5·f0, where the designed |S21| lies between -20
      // and -3 dB. Their limit is 1 dB above it, so a designed 0.316 (-10 dB) may reach 0.355.
      if (s.f < 0.5 * board.f0 || s.f > 1.5 * board.f0) continue;
      const double designed = std::abs(at(board, s.f).s21);
      if (designed > std::pow(10.0, -3.0 / 20) || designed < std::pow(10.0, -20.0 / 20)) continue;
      p.limit = designed * std::pow(10.0, 1.0 / 20);
    }
    // rest is what the model as drawn misses at f, so with a zero slope predictedValue gives back
    // the simulated value at start.
    p.rest = p.simulated - judged(at(asDrawn, s.f), p.skirt);
    points.push_back(std::move(p));
  }
  return points;
}

void learnFromEarlier(std::vector<TuningPoint>& points, const circuit::Circuit& board, const MirrorPairs& pairs,
                      const std::vector<double>& start, const std::vector<double>& then,
                      const std::vector<Sample>& earlier) {
  // This is the step from the current drawing to the earlier pass's; a pass drawn the same teaches
  // nothing and returns below.
  std::vector<double> step(then.size());
  double norm2 = 0;
  for (std::size_t q = 0; q < step.size(); ++q) {
    step[q] = then[q] - start[q];
    norm2 += step[q] * step[q];
  }
  if (!(norm2 > 0)) return;
  const circuit::Circuit there = modelAt(board, pairs, then);
  for (TuningPoint& p : points) {
    const auto sample =
        std::find_if(earlier.begin(), earlier.end(), [&](const Sample& c) { return std::abs(c.f - p.f) < 1e-6; });
    if (sample == earlier.end()) continue;
    const Complex emChange = (p.skirt ? sample->s21 : sample->s11) - p.simulated;
    // The model's value as drawn is the simulated one less the remainder.
    const Complex modelChange = judged(at(there, p.f), p.skirt) - (p.simulated - p.rest);
    // Afterwards modelChange + slope·step equals emChange, so a prediction at the earlier drawing
    // gives back that pass's simulated value. Several passes update in the order given.
    broydenUpdate(p.slope, step, modelChange, emChange);
  }
}

Complex predictedValue(const TuningPoint& p, const circuit::Circuit& model, const std::vector<double>& y,
                       const std::vector<double>& start) {
  Complex v = judged(at(model, p.f), p.skirt) + p.rest;
  for (std::size_t q = 0; q < y.size(); ++q) v += p.slope[q] * (y[q] - start[q]);
  return v;
}

Prediction predict(const circuit::Circuit& board, const MirrorPairs& pairs, const std::vector<TuningPoint>& points,
                   const std::vector<double>& start, const std::vector<double>& y) {
  const circuit::Circuit c = modelAt(board, pairs, y);
  Prediction r;
  for (const TuningPoint& p : points) {
    const Complex v = predictedValue(p, c, y, start);
    if (p.skirt) {
      r.over = std::max(r.over, std::abs(v) - p.limit);
    } else {
      r.worstS11 = std::max(r.worstS11, std::abs(v));
      // Transmission is inferred from S11, with the radiated share taken as fixed: |S11| = 0.2 and
      // radiated 0.01 give sqrt(0.95) ≈ 0.975.
      r.transmitted = std::min(r.transmitted, std::sqrt(std::max(0.0, 1.0 - std::norm(v) - p.radiated)));
    }
  }
  return r;
}

double tuningCost(const Prediction& p, const std::vector<double>& x, const std::vector<double>& start,
                  double target) {
  double changes = 0;
  for (std::size_t q = 0; q < x.size(); ++q)
    changes += ((x[q] - start[q]) / CHANGE_UNIT) * ((x[q] - start[q]) / CHANGE_UNIT);
  const double lost = std::sqrt(std::max(0.0, 1.0 - p.transmitted * p.transmitted));
  // Worst S11 and lost amplitude are floored at target, so below it only the skirt excess and the
  // change penalty still pull. One value moved 2 CHANGE_UNITs adds 0.004.
  return std::max({p.worstS11, lost, target}) + p.over + 0.001 * changes;
}

std::vector<double> withTuned(const std::vector<double>& start, const std::vector<double>& x) {
  std::vector<double> y = start;
  // x covers the first x.size() values; the rest keep start, such as the width offsets when widths
  // are not tuned.
  std::copy(x.begin(), x.end(), y.begin());
  return y;
}

std::vector<double> tunedDrawing(const circuit::Circuit& board, const MirrorPairs& pairs,
                                 const std::vector<TuningPoint>& points, const std::vector<double>& start,
                                 std::size_t unknowns, double target) {
  const Cost cost = [&](const std::vector<double>& x) {
    return tuningCost(predict(board, pairs, points, start, withTuned(start, x)), x, start, target);
  };
  SimplexRules rules;
  rules.size = 4 * CHANGE_UNIT;
  // Simplex sizes of 4, 2, 1, … 0.015625 CHANGE_UNIT are tried, nine in all, before the halving
  // passes 0.01.
  rules.smallest = 0.01 * CHANGE_UNIT;
  const std::vector<double> first(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(unknowns));
  return withTuned(start, simplexSearch(cost, first, rules));
}

Junction compensationFor(const std::vector<double>& y, const MirrorPairs& pairs, const Junction& fitted) {
  const std::size_t n = pairs.count;
  Junction j;
  j.stubExtra.assign(pairs.stubs, 0.0);
  j.lineExtra.assign(pairs.lines, 0.0);
  // The widening vectors are filled only when some width offset is nonzero; otherwise they stay as
  // a default Junction holds them.
  const bool widened = std::any_of(y.begin() + static_cast<std::ptrdiff_t>(n), y.end(), [](double w) { return w != 0; });
  if (widened) {
    j.stubWiden.assign(pairs.stubs, 0.0);
    j.lineWiden.assign(pairs.lines, 0.0);
  }
  for (std::size_t p = 0; p < n; ++p) {
    const bool stub = pairs.stub(p);
    for (const std::size_t k : {pairs.first(p), pairs.mirror(p)}) {
      (stub ? j.stubExtra : j.lineExtra)[k] = y[p] + fittedShortening(fitted, pairs, p);
      if (widened) (stub ? j.stubWiden : j.lineWiden)[k] = y[n + p];
    }
  }
  return j;
}

BandTuning tuneForBand(const circuit::Circuit& board, const Layout& l, const Junction& fitted,
                       const std::vector<Sample>& em, const TuningGoal& goal, const std::vector<EarlierPass>& earlier) {
  // The tuning starts from the board as simulated.
  const MirrorPairs pairs(l);
  const std::vector<double> start = drawingValues(l, pairs, fitted);
  // The model as drawn at start gives each point its remainder, and it must exist before the
  // earlier passes are learned from, since learning reads rest.
  std::vector<TuningPoint> points = tuningPoints(board, modelAt(board, pairs, start), em, goal, start.size());
  for (const EarlierPass& e : earlier)
    learnFromEarlier(points, board, pairs, start, drawingValues(e.layout, pairs, fitted), e.samples);
  // Without goal.widths only the n length offsets are tuned, and the widths stay as drawn.
  const std::size_t unknowns = goal.widths ? start.size() : pairs.count;
  const std::vector<double> y = tunedDrawing(board, pairs, points, start, unknowns, goal.target);

  BandTuning t;
  const BandFigures now = simulatedBand(em, goal);
  t.worstNow = now.worstS11;
  t.transmittedNow = now.transmitted;
  const Prediction tuned = predict(board, pairs, points, start, y);
  t.worstTuned = tuned.worstS11;
  t.transmittedTuned = tuned.transmitted;
  t.compensation = compensationFor(y, pairs, fitted);
  return t;
}

}  // namespace quendrix::fullwave
