// Attenuation constants of microstrip and stripline: skin effect, Hammerstad and Bekkadal's
// roughness, Hammerstad and Jensen's microstrip losses, Wheeler's incremental-inductance rule for
// stripline in Pozar's closed forms.
#include "circuit/losses.h"

#include <cmath>
#include <numbers>

#include "circuit/circuit.h"

namespace quendrix::circuit {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double c = SPEED_OF_LIGHT;
}  // namespace

double conductivity(double rho) { return 1.0 / (rho * COPPER_RESISTIVITY); }

double skinDepth(double f, double sigma) { return 1.0 / std::sqrt(pi * f * MU0 * sigma); }

double surfaceResistance(double f, double sigma) { return 1.0 / (sigma * skinDepth(f, sigma)); }

double roughnessFactor(double roughness, double skin) {
  const double ratio = roughness / skin;
  return 1.0 + (2.0 / pi) * std::atan(1.4 * ratio * ratio);
}

double microstripConductorLoss(double rsRough, double z0, double zoAir, double w) {
  const double k = std::exp(-1.2 * std::pow(zoAir / ETA0, 0.7));  // current distribution factor
  return k * rsRough / (z0 * w);
}

double microstripDielectricLoss(double f, double er, double eff, double tanDelta) {
  if (er == 1.0) return 0.0;  // air: no dielectric to lose in
  return pi * (f / c) * (er / std::sqrt(eff)) * ((eff - 1.0) / (er - 1.0)) * tanDelta;
}

double striplineConductorLoss(double rsRough, double er, double z0, double b, double t, double w) {
  if (!(t > 0.0)) return 0.0;  // the closed forms hold for a strip of some thickness only
  if (std::sqrt(er) * z0 < 120.0) {
    // Wide strip.
    const double a = 1.0 + 2.0 * w / (b - t) + (1.0 / pi) * ((b + t) / (b - t)) * std::log((2.0 * b - t) / t);
    return 2.7e-3 * rsRough * er * z0 / (30.0 * pi * (b - t)) * a;
  }
  // Narrow strip.
  const double bb = 1.0 + (b / (0.5 * w + 0.7 * t)) *
                              (0.5 + 0.414 * t / w + (1.0 / (2.0 * pi)) * std::log(4.0 * pi * w / t));
  return 0.16 * rsRough / (z0 * b) * bb;
}

double striplineDielectricLoss(double f, double er, double tanDelta) { return pi * std::sqrt(er) * f * tanDelta / c; }

}  // namespace quendrix::circuit
