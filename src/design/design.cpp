// The computations of a design shared by the console dialogue, the frequency analysis and the tools.
#include "design/design.h"

#include <cmath>

#include "synthesis/synthesis.h"

namespace quendrix {

namespace {

// Results are rounded to float when stored; the intermediate results of one formula are held in
// double, so each derived value is rounded once.
float stored(double x) { return static_cast<float>(x); }

}  // namespace

BandValues bandValues(float f0In, float bwIn) {
  const double f0 = f0In;
  const double bw = bwIn;
  BandValues b;
  b.percent = stored(bw * 100.0 / f0);
  b.flow = stored(f0 - bw * 0.5);
  b.fhigh = stored(bw * 0.5 + f0);
  b.theta1 = stored((static_cast<double>(pi) * 0.5) * (1.0 - (bw * 0.5) / f0));
  return b;
}

SkirtOrder sectionsFromSkirt(float ripple, float a1, float f1, float flow, float fhigh, Response response) {
  SkirtOrder o;
  o.fc = f1 > fhigh ? fhigh : flow;
  const int ides = 3;  // the bandpass mapping
  const SectionCount count = nsectn(ripple, a1, o.fc, f1, fhigh, flow, ides, responseType(response));
  // A request that cannot be met gives n = 0 and a2 = 0.
  o.n = count.n;
  o.a2 = count.a2;
  o.ok = count.ok;
  return o;
}

Skirt skirtOfRecord(const FilterSpec& fs, const Defaults& d) {
  return fs.nFromSkirt ? Skirt{fs.f1, fs.a1} : Skirt{d.f1def, d.a1def};
}

ElectricalDesign electricalPrototype(const FilterSpec& fs) {
  ElectricalDesign ed;
  ed.ya = 1 / fs.z0;
  pev(ed.g, fs.n, fs.ripple, responseType(fs.response));
  ed.h = 1.0f;
  return ed;
}

float statedRipple(const FilterSpec& fs) { return fs.response == Response::butterworth ? 3.0f : fs.ripple; }

void matthaeiAdmittances(const FilterSpec& fs, ElectricalDesign& ed) {
  matia2(fs.n, fs.theta1, ed.h, ed.g, ed.ya, ed.ysm, ed.ylm);
}

void cristalAdmittances(const FilterSpec& fs, ElectricalDesign& ed) {
  crstl3(fs.n, fs.theta1, ed.h, ed.g, ed.ya, ed.ysc, ed.ylc);
}

void impedanceRow(ElectricalDesign& ed, std::int32_t k, std::int32_t n) {
  ed.zsm(k) = 1 / ed.ysm(k);
  ed.zsc(k) = 1 / ed.ysc(k);
  ed.zsm2(k) = 2 * ed.zsm(k);
  ed.zsc2(k) = 2 * ed.zsc(k);
  if (k == n) return;
  ed.zlm(k) = 1 / ed.ylm(k);
  ed.zlc(k) = 1 / ed.ylc(k);
}

float loadImpedance(const FilterSpec& fs, const ElectricalDesign& ed) { return ed.g(fs.n + 1) * fs.z0; }

ElectricalDesign electricalSynthesis(const FilterSpec& fs) {
  ElectricalDesign ed = electricalPrototype(fs);
  matthaeiAdmittances(fs, ed);
  cristalAdmittances(fs, ed);
  for (std::int32_t k = 1; k <= fs.n; ++k) impedanceRow(ed, k, fs.n);
  ed.zload = loadImpedance(fs, ed);
  return ed;
}

namespace {

// The first unusable stub or line of method m in the order of the circuit, without z0AtFault.
std::optional<ImpedanceFault> firstUnusable(const FilterSpec& fs, const ElectricalDesign& ed, Method m) {
  const bool matthaei = m == Method::MATTHAEI;
  const auto unusable = [](float z) {
    const double x = z;
    return !std::isfinite(x) || x == 0.0;
  };
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    if (unusable(matthaei ? ed.zsm(k) : ed.zsc(k))) return ImpedanceFault{m, true, k, false};
    if (k == fs.n) break;
    if (unusable(matthaei ? ed.zlm(k) : ed.zlc(k))) return ImpedanceFault{m, false, k, false};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImpedanceFault> impedanceFault(const FilterSpec& fs, const ElectricalDesign& ed, Method m) {
  std::optional<ImpedanceFault> fault = firstUnusable(fs, ed, m);
  if (!fault) return fault;
  FilterSpec normalized = fs;
  normalized.z0 = 1.0f;
  fault->z0AtFault = !firstUnusable(normalized, electricalSynthesis(normalized), m);
  return fault;
}

std::optional<NegativeImpedances> negativeImpedances(const FilterSpec& fs, const ElectricalDesign& ed, Method m) {
  const bool matthaei = m == Method::MATTHAEI;
  std::optional<NegativeImpedances> found;
  const auto look = [&](bool stub, std::int32_t k, float z) {
    if (!(z < 0.0f)) return;
    if (!found) found = NegativeImpedances{NegativeImpedance{m, stub, k, z}, 0};
    ++found->count;
  };
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    look(true, k, matthaei ? ed.zsm(k) : ed.zsc(k));
    if (k < fs.n) look(false, k, matthaei ? ed.zlm(k) : ed.zlc(k));
  }
  return found;
}

float quarterWave(float f0) { return freeSpaceWavelength * 0.25f / f0; }

Strip synthesizeStrip(const Construction& c, float f0, float z, WidthSearchState& state) {
  Strip s;
  if (c.medium == Medium::stripline) {
    const StriplineWidth sl = slwb(c.height, c.er, c.thick, z);
    s.w = sl.w;
    s.eff = c.er;
    s.z = sl.zo;
    s.realizable = sl.realizable;
    return s;
  }
  const float f = 0.001f * f0;  // GHz
  const MicrostripWidth ms = state.microstripWidths.find(c.er, f, c.height, MICROSTRIP_COVER_HEIGHT, c.thick, z);
  // Carried forward on purpose: a width whose estimate was refused before any analysis leaves the
  // previous analysed strip's analysis in force (zero before the first), so its length takes
  // that strip's permittivity; which strip that is follows the order of dimensionalPass.
  if (ms.last) state.lastMicrostrip = *ms.last;
  s.w = ms.w;
  s.eff = state.lastMicrostrip.dispersed.eff;
  s.z = z;
  s.realizable = ms.realizable;
  return s;
}

float stripLength(float qwave, float eff) { return qwave / std::sqrt(eff); }

DimensionalRow dimensionalRow(const Construction& c, float f0, float qwave, const RowImpedances& wanted, bool hasLine,
                              WidthSearchState& state) {
  DimensionalRow row;
  row.hasLine = hasLine;
  row.wanted = wanted;
  // Stubs, Cristal first; each strip's length takes the effective permittivity of its own strip.
  row.stubCristal = synthesizeStrip(c, f0, wanted.stubCristal, state);
  row.stubMatthaei = synthesizeStrip(c, f0, wanted.stubMatthaei, state);
  if (hasLine) {
    row.lineCristal = synthesizeStrip(c, f0, wanted.lineCristal, state);
    row.lineMatthaei = synthesizeStrip(c, f0, wanted.lineMatthaei, state);
    row.qwlc = stripLength(qwave, row.lineCristal.eff);
    row.qwlm = stripLength(qwave, row.lineMatthaei.eff);
  }
  row.qwsc = stripLength(qwave, row.stubCristal.eff);
  row.qwsm = stripLength(qwave, row.stubMatthaei.eff);
  return row;
}

DimensionalPass dimensionalPass(const FilterSpec& fs, const ElectricalDesign& ed, const Construction& c,
                                WidthSearchState& state) {
  DimensionalPass pass;
  pass.qwave = quarterWave(fs.f0);
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    const bool hasLine = k <= fs.n - 1;
    RowImpedances wanted{ed.zsc2(k), ed.zsm2(k)};
    if (hasLine) {
      wanted.lineCristal = ed.zlc(k);
      wanted.lineMatthaei = ed.zlm(k);
    }
    pass.rows.push_back(dimensionalRow(c, fs.f0, pass.qwave, wanted, hasLine, state));
  }
  pass.system = synthesizeStrip(c, fs.f0, fs.z0, state);
  return pass;
}

std::string stripName(bool stub, std::int32_t k) {
  return stub ? "stub " + std::to_string(k) : "line " + std::to_string(k) + "," + std::to_string(k + 1);
}

}  // namespace quendrix
