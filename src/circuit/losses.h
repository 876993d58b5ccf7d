// Conductor and dielectric losses of the strips, as attenuation constants in nepers per metre.
//
// Skin effect: delta = 1/sqrt(pi·f·mu0·sigma), Rs = 1/(sigma·delta).
// Surface roughness: Hammerstad and Bekkadal, Rs' = Rs·(1 + (2/pi)·atan(1.4·(Delta/delta)^2)).
// Microstrip: Hammerstad and Jensen (1980), conductor alpha_c = K·Rs'/(Z0·w) with the current
// distribution factor K = exp(-1.2·(Z0air/eta0)^0.7); dielectric
// alpha_d = pi·(f/c)·(er/sqrt(eff))·((eff - 1)/(er - 1))·tan_d.
// Stripline: Wheeler's incremental-inductance rule in the closed forms of Pozar (Microwave
// Engineering) for the conductor, alpha_d = pi·sqrt(er)·f·tan_d/c for the dielectric.
//
// SI units throughout: lengths in metres, f in Hz, resistances in ohms. Double precision.
#pragma once

#include <numbers>

namespace quendrix::circuit {

// What the strips lose, as asked for: none of it by default (lossless lines).
struct Losses {
  double tanDelta = 0;   // loss tangent of the dielectric
  double rho = 0;        // resistivity of the conductors relative to copper; 0: perfect conductors
  double roughness = 0;  // rms surface roughness of the conductors, inches
  bool any() const { return tanDelta != 0 || rho != 0 || roughness != 0; }
  bool conductors() const { return rho != 0; }
};

inline constexpr double MU0 = 4e-7 * std::numbers::pi;  // permeability of vacuum, H/m
inline constexpr double ETA0 = 376.73;                 // wave impedance of free space, ohms
inline constexpr double COPPER_RESISTIVITY = 1.72e-8;  // ohm·m (conductivity 5.8e7 S/m)

// Conductivity (S/m) of a conductor of resistivity rho times that of copper (rho > 0).
double conductivity(double rho);
// Skin depth, metres, at f (Hz) in a conductor of conductivity sigma (S/m).
double skinDepth(double f, double sigma);
// Surface resistance of a smooth conductor, ohms: 1/(sigma·delta).
double surfaceResistance(double f, double sigma);
// Hammerstad and Bekkadal's factor on Rs for an rms roughness (metres) against the skin depth:
// 1 for a smooth surface, approaching 2 for a rough one.
double roughnessFactor(double roughness, double skin);

// Microstrip conductor loss, Np/m: Rs' the rough surface resistance, z0 the static impedance,
// zoAir the impedance of the same strip with air as dielectric, w the strip width (metres).
double microstripConductorLoss(double rsRough, double z0, double zoAir, double w);
// Microstrip dielectric loss, Np/m, at f (Hz) on a substrate er where the line has the effective
// permittivity eff; none on air (er = 1).
double microstripDielectricLoss(double f, double er, double eff, double tanDelta);

// Stripline conductor loss, Np/m, of a strip of width w and thickness t between ground planes b
// apart (metres), impedance z0, in er. The closed forms need t > 0: with t = 0 there is no
// figure and the result is 0 (lossless conductors); the caller says so.
double striplineConductorLoss(double rsRough, double er, double z0, double b, double t, double w);
// Stripline dielectric loss, Np/m, at f (Hz).
double striplineDielectricLoss(double f, double er, double tanDelta);

// Nepers to decibels: 20·log10(e).
inline constexpr double DB_PER_NEPER = 8.6858896380650366;

}  // namespace quendrix::circuit
