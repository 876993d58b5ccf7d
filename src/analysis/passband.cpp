// Figures of merit of a filter circuit from its response.
#include "analysis/passband.h"

#include <cmath>
#include <numbers>

namespace quendrix::analysis {

// Both losses are negated dB values, so a larger number means more loss: the insertion loss comes
// from S21 and the return loss from |S11|.
Losses losses(const Circuit& c, double f, double z1, double z2) {
  const SParameters s = analyse(c, f, z1, z2);
  return Losses{-reportedDb(s.s21Db), -reportedDb(magnitudeDb(s.s11))};
}

namespace {

// The largest value of g over [a, b], starting from the bracket's best sample fBest (value
// gBest): a golden-section search, which keeps the best point it has seen.
template <typename G>
void refineMaximum(const G& g, double a, double b, double& fBest, double& gBest) {
  // The inverse golden ratio, about 0.618. Each step shrinks the bracket by this factor and reuses
  // one interior point, so a step costs a single evaluation.
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  double g1 = g(x1), g2 = g(x2);
  // The search stops after 60 steps, when 0.618^60 is about 3e-13, or sooner once the bracket is
  // narrower than 1e-9 of the magnitude of its ends.
  for (int i = 0; i < 60 && b - a > 1e-9 * (std::fabs(a) + std::fabs(b)); ++i) {
    // Keeps the side whose interior point has the larger value.
    if (g1 >= g2) {
      b = x2;
      x2 = x1;
      g2 = g1;
      x1 = b - r * (b - a);
      g1 = g(x1);
    } else {
      a = x1;
      x1 = x2;
      g1 = g2;
      x2 = a + r * (b - a);
      g2 = g(x2);
    }
  }
  // The best point is replaced only by a larger value, so the result is never worse than the
  // starting sample.
  if (g1 > gBest) {
    gBest = g1;
    fBest = x1;
  }
  if (g2 > gBest) {
    gBest = g2;
    fBest = x2;
  }
}

}  // namespace

// Samples BAND_SAMPLES + 1 evenly spaced points, with the last one set to exactly fhigh so
// rounding cannot leave it short. It finds the largest insertion loss and the smallest return
// loss, then refines each between the neighbouring samples.
BandFigures bandFigures(const Circuit& c, double flow, double fhigh, double z1, double z2) {
  BandFigures b;
  const double step = (fhigh - flow) / BAND_SAMPLES;
  int iLoss = 0, iReturn = 0;
  double largest = -1.0, smallestReturn = 0.0;
  for (int i = 0; i <= BAND_SAMPLES; ++i) {
    const double f = i == BAND_SAMPLES ? fhigh : flow + step * i;
    const Losses l = losses(c, f, z1, z2);
    if (i == 0) b.lossLow = l.insertion;
    if (i == BAND_SAMPLES) b.lossHigh = l.insertion;
    // The strict comparison keeps the first sample when several have the same value.
    if (i == 0 || l.insertion > largest) {
      largest = l.insertion;
      iLoss = i;
    }
    if (i == 0 || l.ret < smallestReturn) {
      smallestReturn = l.ret;
      iReturn = i;
    }
  }
  // Brackets a sample by its two neighbours, cut off at the band edges. For example, i = 0 gives
  // [flow, flow + step].
  const auto bracket = [&](int i, double& a, double& e) {
    a = i == 0 ? flow : flow + step * (i - 1);
    e = i == BAND_SAMPLES ? fhigh : flow + step * (i + 1);
  };
  double a = 0, e = 0;
  b.largestLoss = largest;
  b.atLargest = iLoss == BAND_SAMPLES ? fhigh : flow + step * iLoss;
  bracket(iLoss, a, e);
  refineMaximum([&](double f) { return losses(c, f, z1, z2).insertion; }, a, e, b.atLargest, b.largestLoss);
  // The smallest return loss is found by maximising its negative, then negated back on the line
  // after the search.
  double negReturn = -smallestReturn;
  b.atSmallestReturn = iReturn == BAND_SAMPLES ? fhigh : flow + step * iReturn;
  bracket(iReturn, a, e);
  refineMaximum([&](double f) { return -losses(c, f, z1, z2).ret; }, a, e, b.atSmallestReturn, negReturn);
  b.smallestReturnLoss = -negReturn;
  return b;
}

// For each stub, finds the frequency where its electrical length reaches pi. It returns the lowest
// such frequency over all stubs, or 0 when no stub reaches pi by 1000·f0.
double firstTransmissionZero(const Circuit& c, double f0) {
  constexpr double pi = std::numbers::pi;
  double first = 0.0;
  for (const Element& e : c.elements) {
    if (!e.stub) continue;
    // The electrical length grows with the frequency: bracket the half wave from f0 up, then
    // bisect.
    double lo = f0, hi = f0;
    // Grows hi by a factor of 1.25 until the stub reaches pi. For example, if pi is reached at
    // 2.2·f0, the bracket ends as [1.953·f0, 2.441·f0].
    while (lineState(e, hi).theta < pi) {
      lo = hi;
      hi *= 1.25;
      if (hi > 1000.0 * f0) break;
    }
    // A stub that is still below pi at the cap is skipped.
    if (lineState(e, hi).theta < pi) continue;
    // Bisects until the bracket is within 1e-12 of hi, or for at most 200 steps. hi always stays
    // at or above the crossing.
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
      const double mid = 0.5 * (lo + hi);
      (lineState(e, mid).theta < pi ? lo : hi) = mid;
    }
    if (first == 0.0 || hi < first) first = hi;
  }
  return first;
}

}  // namespace quendrix::analysis
