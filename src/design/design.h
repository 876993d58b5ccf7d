// The computations of a design that the console dialogue, the frequency analysis and the tools
// share: the band values, the number of sections from a skirt attenuation and the skirt a design
// is judged at, the electrical synthesis without its report, the dimensional pass (every strip's
// width and quarter-wave length) and the names of the strips. They print nothing, keep nothing
// between calls, and return their results; the one value carried from strip to strip is in a
// state object the caller owns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/records.h"
#include "lines/lines.h"
#include "lines/width_memo.h"

namespace quendrix {

// Percentage bandwidth, band edges and the electrical length of the quarter-wave stubs and lines
// at the lower band edge, radians. Each is formed in double from f0 and bw (MHz) and rounded once
// to float.
struct BandValues {
  float percent = 0, flow = 0, fhigh = 0, theta1 = 0;
};
BandValues bandValues(float f0, float bw);

// The number of sections for the attenuation a1 (dB) at the skirt frequency f1, by nsectn's
// bandpass mapping over the band flow..fhigh with the ripple (dB) of the response. fc is the
// band edge on the skirt's side; a2 the attenuation n sections give at f1. ok is false when no
// order reaches the attenuation; n and a2 are then 0.
struct SkirtOrder {
  float fc = 0;
  std::int32_t n = 0;
  float a2 = 0;
  bool ok = false;
};
SkirtOrder sectionsFromSkirt(float ripple, float a1, float f1, float flow, float fhigh, Response response);

// The skirt of record, where a design's attenuation is judged: the design's own skirt frequency
// and attenuation when its number of sections was derived from them, else the defaults file's.
struct Skirt {
  float f1 = 0, a1 = 0;
};
Skirt skirtOfRecord(const FilterSpec& fs, const Defaults& d);

// The electrical synthesis in its steps, in the order the electrical step runs them.
// Prototype: a design holding ya = 1/z0, the prototype g for fs.n sections and h = 1.
ElectricalDesign electricalPrototype(const FilterSpec& fs);
// The ripple the reports state once the prototype is made: 3 dB, the band-edge level, for a
// Butterworth response; the ripple asked for otherwise.
float statedRipple(const FilterSpec& fs);
// Matthaei's stub and line admittances into ysm, ylm; Cristal's into ysc, ylc.
void matthaeiAdmittances(const FilterSpec& fs, ElectricalDesign& ed);
void cristalAdmittances(const FilterSpec& fs, ElectricalDesign& ed);
// Row k of n: the impedances of the admittances, and each stub position built as two equal
// stubs (zsm2, zsc2). The lines of row k are converted only when k < n.
void impedanceRow(ElectricalDesign& ed, std::int32_t k, std::int32_t n);
// The load resistance the design needs: g(n+1) z0.
float loadImpedance(const FilterSpec& fs, const ElectricalDesign& ed);
// All of the above for a complete FilterSpec: the admittances, the impedances and zload (the
// ripple is the caller's to restate, see statedRipple).
ElectricalDesign electricalSynthesis(const FilterSpec& fs);

// A stub or line whose impedance the network arithmetic cannot take: not finite, or zero. The
// impedances are z0 times those of the design normalized to 1 ohm: when that one is usable, it is
// z0 that pushed them out of single precision (z0AtFault); otherwise the band (a bandwidth close
// to 2*f0 gives stubs of no impedance).
struct ImpedanceFault {
  Method method = Method::MATTHAEI;
  bool stub = false;   // stub k, or line k,k+1
  std::int32_t k = 0;
  bool z0AtFault = false;
};
// The first such stub or line of method m, in the order of the circuit (stub 1, line 1,2, stub 2,
// ...), or none.
std::optional<ImpedanceFault> impedanceFault(const FilterSpec& fs, const ElectricalDesign& ed, Method m);

// A stub or line of method m whose impedance is negative (and finite): Cristal's equations give
// such strips for a wide band. The network arithmetic takes them as they are, but no line has a
// negative characteristic impedance: that design can be analysed, never built.
struct NegativeImpedance {
  Method method = Method::CRISTAL;
  bool stub = false;  // stub k, or line k,k+1
  std::int32_t k = 0;
  float z = 0;  // ohms
};
// The first such stub or line of method m, in the order of the circuit, and how many there are.
struct NegativeImpedances {
  NegativeImpedance first;
  int count = 0;
};
std::optional<NegativeImpedances> negativeImpedances(const FilterSpec& fs, const ElectricalDesign& ed, Method m);

// What the width searches of a run carry from one strip to the next: the last microstrip
// analysis, zero at the start and replaced only by a search that analysed a width. Its owner
// keeps it across designs and passes (the conversation for the whole run). With it, the
// microstrip searches already made on the substrate, which a search asked again hands back
// as it ended (bit for bit what the search gives: a symmetric design asks for most impedances
// twice).
struct WidthSearchState {
  MicrostripAnalysis lastMicrostrip{};
  MicrostripWidthMemo microstripWidths;
};

// The conducting cover every microstrip strip is analysed under, inches above the substrate. More
// than 100 substrate heights away a cover has no effect in the microstrip model, so on any
// substrate thinner than 0.1 inch the strips are those of an open microstrip.
inline constexpr float MICROSTRIP_COVER_HEIGHT = 10.0f;

// A quarter of the free-space wavelength at f0 (MHz), inches.
float quarterWave(float f0);

// One strip synthesized for an impedance in a construction.
struct Strip {
  float w = 0;    // width, inches; the last width tried when unrealizable
  float eff = 0;  // the effective permittivity its quarter-wave length takes
  float z = 0;    // stripline: the impedance the search reached (the wanted one when its
                  // estimate was refused); microstrip: the wanted impedance
  bool realizable = false;
};
// The width for the impedance z at f0 (MHz): slwb in stripline (eff = er); mswh at 0.001·f0 GHz
// under MICROSTRIP_COVER_HEIGHT in microstrip (eff the dispersive one at f0 of the last
// microstrip analysis, see WidthSearchState).
Strip synthesizeStrip(const Construction& c, float f0, float z, WidthSearchState& state);
// The quarter-wave length of a strip of effective permittivity eff, inches.
float stripLength(float qwave, float eff);

// The impedances wanted for row k: the two-stub impedances of stub k and, when the row has one,
// the impedances of line k,k+1, per method.
struct RowImpedances {
  float stubCristal = 0, stubMatthaei = 0, lineCristal = 0, lineMatthaei = 0;
};
// Row k: the strips in the order Cristal stub, Matthaei stub, then (hasLine) Cristal line and
// Matthaei line, the impedances they were synthesized for, and their quarter-wave lengths.
struct DimensionalRow {
  Strip stubCristal, stubMatthaei, lineCristal, lineMatthaei;
  bool hasLine = false;
  RowImpedances wanted;
  float qwsc = 0, qwsm = 0, qwlc = 0, qwlm = 0;
};
DimensionalRow dimensionalRow(const Construction& c, float f0, float qwave, const RowImpedances& wanted, bool hasLine,
                              WidthSearchState& state);

// One dimensional pass over a synthesized design (ed holding impedances in ohms) in the
// construction c: rows 1..n (stub k of zsc2(k) and zsm2(k), line k,k+1 of zlc(k) and zlm(k)), then
// the strip of the system impedance z0, the feed lines'. Every strip is searched for in this one
// order with the one state, as the conversation's dimensional report has always done it, so a
// strip whose microstrip estimate is refused takes the permittivity of the strip searched before
// it in this order. Unrealizable strips are kept as searched; the caller decides what they end.
struct DimensionalPass {
  float qwave = 0;                   // quarterWave(f0), inches
  std::vector<DimensionalRow> rows;  // row k at index k-1
  Strip system;                      // for z0
};
DimensionalPass dimensionalPass(const FilterSpec& fs, const ElectricalDesign& ed, const Construction& c,
                                WidthSearchState& state);

// The name of a strip of the filter in messages: "stub 3" (stub k), "line 3,4" (line k,k+1).
std::string stripName(bool stub, std::int32_t k);

}  // namespace quendrix
