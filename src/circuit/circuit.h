// The circuit of a designed stub filter, per method: from port 1 to port 2, short-circuited shunt
// stub 1, connecting line 1,2, stub 2, ..., stub n, between a source resistance z0 and a load
// resistance at port 2, z0 unless the caller puts another one there. Either ideal commensurate TEM lines, a quarter wave long at f0, or the strips
// of a construction with their own widths and quarter-wave lengths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "circuit/losses.h"
#include "design/design.h"

namespace quendrix::circuit {

// The two methods of the design (see design/records.h), by the names the circuit model has always
// used for them.
using quendrix::Method;
using quendrix::METHODS;
using quendrix::methodName;

// How an element's impedance and electrical length follow the frequency.
enum class LineModel {
  IDEAL,       // impedance z, electrical length (pi/2)·f/f0
  TEM,         // a strip of length L in a homogeneous dielectric er (stripline): no dispersion
  MICROSTRIP,  // a microstrip strip: zof(f) and eff(f) of the microstrip model at every f
};

struct Element {
  bool stub = false;  // a short-circuited shunt stub, or a connecting line in series
  std::int32_t k = 0; // stub k, or line k,k+1
  LineModel model = LineModel::IDEAL;
  double z = 0;       // IDEAL: the element's impedance; TEM: one strip's impedance, ohms
  std::int32_t strips = 1;  // strips in parallel: each stub position is built as two stubs
  double f0 = 0;      // IDEAL: the frequency at which the element is a quarter wave, MHz
  double length = 0;  // TEM, MICROSTRIP: strip length, inches
  double er = 1;      // TEM: dielectric constant
  // MICROSTRIP: the substrate, the strip, and its static analysis (msimp under the design's cover,
  // MICROSTRIP_COVER_HEIGHT).
  float msEr = 1, h = 0, t = 0, w = 0, ef = 1, zo = 0;
  // TEM and MICROSTRIP, for the losses: h (stripline: the ground-plane spacing B), t and w above,
  // inches; MICROSTRIP: zoa, the static impedance of the strip with air as dielectric (msimp).
  float zoa = 0;
  // TEM and MICROSTRIP: what the strip loses; none by default, and an IDEAL line never does.
  Losses losses;
};

struct Circuit {
  Method method = Method::MATTHAEI;
  double f0 = 0;       // centre frequency of the design, MHz
  double zSource = 0;  // port 1's termination: z0, ohms
  // Port 2's termination, ohms: z0 as made (both methods give mirror-symmetric networks, made
  // for equal terminations); the caller may put another load there, such as the design's
  // required load impedance ed.zload = g(N+1)·z0.
  double zLoad = 0;
  std::vector<Element> elements;
};

// The speed of light in vacuum, m/s (exact by the definition of the metre). The analysis takes
// the electrical length of a strip from it; the design keeps its 300 m free-space wavelength at
// 1 MHz (freeSpaceWavelength) for the lengths it reports, so a strip built to those lengths is a
// quarter wave at f0·c/(3e8 m/s), 0.069 % below f0, and the analysis shows that shift.
inline constexpr double SPEED_OF_LIGHT = 299792458.0;
// Strip lengths are in inches.
inline constexpr double METRES_PER_INCH = 0.0254;

// Impedance (ohms), electrical length (radians) and attenuation (nepers) of an element at f
// (MHz): IDEAL (pi/2)·f/f0; TEM and MICROSTRIP 2·pi·length·sqrt(eff(f))·f/c, with eff = er for
// TEM. The attenuation is alpha·length with alpha = alpha_c + alpha_d of the strip's losses
// (see losses.h); exactly 0 for a lossless element. The propagation constant along the element is
// loss + j·theta, with z real (low-loss lines).
struct LineState {
  double z = 0, theta = 0;
  double loss = 0;
};
LineState lineState(const Element& e, double f);

// The attenuation constants of a strip at f (MHz), Np/m: conductor (rough) and dielectric, both
// 0 for an IDEAL element or one without losses.
struct Attenuation {
  double conductor = 0, dielectric = 0;
};
Attenuation attenuationConstants(const Element& e, double f);

// The ideal circuit of a synthesized design (ed holding impedances in ohms): stub k of the
// single-stub impedance zsm(k) (zsc(k)), line k,k+1 of zlm(k) (zlc(k)).
Circuit idealCircuit(const FilterSpec& fs, const ElectricalDesign& ed, Method m);

// Method m's strip of a dimensional row: stub k (stub) or line k,k+1, with its quarter-wave length
// and the impedance it was synthesized for.
struct RowStrip {
  Strip strip;
  float length = 0;  // inches
  float wanted = 0;  // ohms
};
RowStrip rowStrip(const DimensionalRow& row, Method m, bool stub);

// The physical circuit in the construction c: method m's strips of the dimensional pass of the
// design (each stub position as two stubs of zsm2(k) in parallel, the lines of zlm(k)), each with
// its quarter-wave length at f0 from its own effective permittivity. The first strip of the
// circuit that cannot be realized is named in fault ("stub 3", "line 2,3"), with an empty circuit
// returned.
struct StripFault {
  bool any = false;
  std::string strip;
  float z = 0;  // the impedance wanted, ohms
  bool stub = false;  // the strip named: stub k, or line k,k+1
  std::int32_t k = 0;
};
// The pass's width searches carry their state in searches, which the caller keeps for the design.
Circuit physicalCircuit(const FilterSpec& fs, const ElectricalDesign& ed, const Construction& c, Method m,
                        StripFault& fault, WidthSearchState& searches);

// The element of one synthesized strip of the construction c, `length` inches long: a stub
// (built as two such strips in parallel) or a connecting line. Microstrip: the strip's static
// analysis (msimp under MICROSTRIP_COVER_HEIGHT) for the model's dispersion; stripline: a TEM line
// of the impedance the search reached.
Element stripElement(const Construction& c, const Strip& s, double length, bool stub, std::int32_t k);

// The circuit of method m built from the rows of a dimensional pass as they were reported: every
// stub and line with the width and the quarter-wave length the pass gave it, between z0 and z0.
// The first strip the pass could not realize is named in fault with the impedance it was
// synthesized for, and an empty circuit returned.
Circuit dimensionedCircuit(const FilterSpec& fs, const Construction& c, const std::vector<DimensionalRow>& rows,
                           Method m, StripFault& fault);

// The circuit with every strip losing as `losses` says (the ideal lines of an idealCircuit stay
// lossless). With no losses at all the circuit is returned as it is.
Circuit withLosses(Circuit c, const Losses& losses);

// Whether the conductor loss asked for cannot be had in the construction: a stripline strip of no
// thickness, for which the loss formulas give no figure. Its conductors are then lossless.
bool conductorLossNeedsThickness(const Construction& c, const Losses& losses);

}  // namespace quendrix::circuit
