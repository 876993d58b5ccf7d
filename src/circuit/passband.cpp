// Figures of merit of a filter circuit from its response.
#include "circuit/passband.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace quendrix::circuit {

PortLosses portLosses(const Circuit& c, double f, double z1, double z2) {
  const SParameters s = analyse(c, f, z1, z2);
  // The network is passive: |S21| and |S11| are at most 1, and a loss below 0 dB (a magnitude a
  // rounding above 1, printed as -0.0000) is 0 dB.
  return PortLosses{std::fmax(0.0, -reportedDb(s.s21Db)), std::fmax(0.0, -reportedDb(magnitudeDb(s.s11)))};
}

namespace {

// The golden-section steps that refine a maximum: the bracket, two sample intervals wide, shrinks
// to 0.618^GOLDEN_STEPS of it (1e-4), where a lobe of eight samples is flat to 1e-8 of its height.
constexpr int GOLDEN_STEPS = 20;

// The frequency in [a, b] at which g is largest near an interior maximum, by golden sections.
template <typename G>
double goldenMaximum(const G& g, double a, double b) {
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  double g1 = g(x1), g2 = g(x2);
  for (int i = 0; i < GOLDEN_STEPS; ++i) {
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
  return g1 >= g2 ? x1 : x2;
}

}  // namespace

BandFigures bandFigures(const Circuit& c, double flow, double fhigh, double z1, double z2) {
  int stubs = 0;
  bool lossy = false;
  for (const Element& e : c.elements) {
    stubs += e.stub ? 1 : 0;
    lossy = lossy || e.losses.any();
  }
  const int intervals = SAMPLES_PER_LOBE * (stubs + 1);
  const double step = (fhigh - flow) / intervals;
  const auto at = [&](int i) { return i == intervals ? fhigh : flow + step * i; };

  std::vector<PortLosses> sample(static_cast<std::size_t>(intervals) + 1);
  for (int i = 0; i <= intervals; ++i) sample[static_cast<std::size_t>(i)] = portLosses(c, at(i), z1, z2);

  BandFigures b;
  b.lossLow = sample.front().insertion;
  b.lossHigh = sample.back().insertion;
  b.largestLoss = -1.0;
  b.smallestReturnLoss = sample.front().ret + 1.0;
  const auto consider = [&](double f, const PortLosses& l) {
    if (l.insertion > b.largestLoss) {
      b.largestLoss = l.insertion;
      b.atLargest = f;
    }
    if (l.ret < b.smallestReturnLoss) {
      b.smallestReturnLoss = l.ret;
      b.atSmallestReturn = f;
    }
  };
  const auto insertion = [&](double f) { return portLosses(c, f, z1, z2).insertion; };
  for (int i = 0; i <= intervals; ++i) {
    const PortLosses& l = sample[static_cast<std::size_t>(i)];
    consider(at(i), l);
    const bool aboveLeft = i == 0 || l.insertion >= sample[static_cast<std::size_t>(i - 1)].insertion;
    const bool aboveRight = i == intervals || l.insertion >= sample[static_cast<std::size_t>(i + 1)].insertion;
    if (!aboveLeft || !aboveRight) continue;
    const double f = goldenMaximum(insertion, at(i == 0 ? 0 : i - 1), at(i == intervals ? i : i + 1));
    consider(f, portLosses(c, f, z1, z2));
  }
  if (!lossy) return b;

  // With losses |S11|^2 + |S21|^2 < 1, and the reflection peaks no longer lie where the loss is
  // largest: every sampled local minimum of the return loss is refined as well.
  const auto reflection = [&](double f) { return -portLosses(c, f, z1, z2).ret; };
  for (int i = 0; i <= intervals; ++i) {
    const PortLosses& l = sample[static_cast<std::size_t>(i)];
    const bool belowLeft = i == 0 || l.ret <= sample[static_cast<std::size_t>(i - 1)].ret;
    const bool belowRight = i == intervals || l.ret <= sample[static_cast<std::size_t>(i + 1)].ret;
    if (!belowLeft || !belowRight) continue;
    const double f = goldenMaximum(reflection, at(i == 0 ? 0 : i - 1), at(i == intervals ? i : i + 1));
    consider(f, portLosses(c, f, z1, z2));
  }
  return b;
}

double firstTransmissionZero(const Circuit& c, double f0) {
  constexpr double pi = std::numbers::pi;
  double first = 0.0;
  for (const Element& e : c.elements) {
    if (!e.stub) continue;
    // The electrical length grows with the frequency: bracket the half wave from f0 up, then
    // bisect.
    double lo = f0, hi = f0;
    while (lineState(e, hi).theta < pi) {
      lo = hi;
      hi *= 1.25;
      if (hi > 1000.0 * f0) break;
    }
    if (lineState(e, hi).theta < pi) continue;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
      const double mid = 0.5 * (lo + hi);
      (lineState(e, mid).theta < pi ? lo : hi) = mid;
    }
    if (first == 0.0 || hi < first) first = hi;
  }
  return first;
}

}  // namespace quendrix::circuit
