// The circuit of a designed filter, ideal or in a construction.
#include "circuit/circuit.h"

#include <cmath>
#include <numbers>

#include "lines/lines.h"

namespace quendrix::circuit {

namespace {

// The electrical length (radians) of a strip of length inches in a medium of effective
// permittivity eff at f (MHz): 2·pi·length·sqrt(eff)·f/c, length in metres and f in Hz.
double stripTheta(double length, double eff, double f) {
  // Inches go to metres and MHz to Hz inside the one expression; with eff = 1 at 3000 MHz, a strip
  // about 0.984 in long (a quarter of about 0.1 m) comes out near pi/2.
  return 2.0 * std::numbers::pi * (length * METRES_PER_INCH) * std::sqrt(eff) * (f * 1e6) / SPEED_OF_LIGHT;
}

// The attenuation constants of a strip at f (Hz), Np/m, where its effective permittivity is eff
// and one strip's impedance z0. Lengths go from inches to metres here.
Attenuation stripAttenuation(const Element& e, double f, double eff, double z0) {
  Attenuation a;
  const Losses& l = e.losses;
  const bool microstrip = e.model == LineModel::MICROSTRIP;
  // Conductor loss is computed only when losses.conductors() holds; the roughness, given in
  // inches, is taken to metres before it is set against the skin depth delta.
  if (l.conductors()) {
    const double sigma = conductivity(l.rho);
    const double delta = skinDepth(f, sigma);
    const double rs = surfaceResistance(f, sigma) * roughnessFactor(l.roughness * METRES_PER_INCH, delta);
    const double w = e.w * METRES_PER_INCH;
    // Microstrip uses the static impedances zo and zoa that stripElement stored; stripline uses
    // the one-strip impedance z0 and the cross-section height, thickness and width.
    a.conductor = microstrip ? microstripConductorLoss(rs, e.zo, e.zoa, w)
                             : striplineConductorLoss(rs, e.er, z0, e.h * METRES_PER_INCH, e.t * METRES_PER_INCH, w);
  }
  // A loss tangent of 0 skips the dielectric term altogether.
  if (l.tanDelta != 0) {
    a.dielectric = microstrip ? microstripDielectricLoss(f, e.msEr, eff, l.tanDelta)
                              : striplineDielectricLoss(f, e.er, l.tanDelta);
  }
  return a;
}

// Takes f in MHz and returns the total attenuation, in nepers, over the element's whole length.
double lossAlong(const Element& e, double f, double eff, double z0) {
  const Attenuation a = stripAttenuation(e, f * 1e6, eff, z0);
  return (a.conductor + a.dielectric) * (e.length * METRES_PER_INCH);
}

}  // namespace

LineState lineState(const Element& e, double f) {
  // Stubs carry strips = 2 (one on each side of the through line), so the impedance seen is
  // halved; IDEAL ignores it and uses z as given.
  const double parallel = e.strips;
  switch (e.model) {
    case LineModel::IDEAL:
      // The ideal line is a quarter wave at f0, its angle scaling with f: at f = 2·f0 it is pi.
      return LineState{e.z, (std::numbers::pi / 2.0) * f / e.f0};
    case LineModel::TEM: {
      LineState s{e.z / parallel, stripTheta(e.length, e.er, f)};
      // The TEM line's effective permittivity is er itself, and its loss is taken on the one
      // strip's impedance e.z, not the parallel value.
      if (e.losses.any()) s.loss = lossAlong(e, f, e.er, e.z);
      return s;
    }
    case LineModel::MICROSTRIP: {
      // Kirschning-Jansen dispersion of eff and Jansen-Kirschning of the impedance at f (GHz).
      const float fGhz = 0.001f * static_cast<float>(f);
      const MicrostripDispersed d = mszo(e.ef, e.msEr, fGhz, e.h, e.w, e.zo);
      LineState s{d.zof / parallel, stripTheta(e.length, static_cast<double>(d.eff), f)};
      if (e.losses.any()) s.loss = lossAlong(e, f, static_cast<double>(d.eff), static_cast<double>(d.zof));
      return s;
    }
  }
  // Reached only for a model value outside the switch; it returns a default LineState.
  return {};
}

Attenuation attenuationConstants(const Element& e, double f) {
  // Here too f is in MHz; ideal or lossless elements give a default Attenuation.
  if (e.model == LineModel::IDEAL || !e.losses.any()) return {};
  if (e.model == LineModel::TEM) return stripAttenuation(e, f * 1e6, e.er, e.z);
  const MicrostripDispersed d = mszo(e.ef, e.msEr, 0.001f * static_cast<float>(f), e.h, e.w, e.zo);
  return stripAttenuation(e, f * 1e6, static_cast<double>(d.eff), static_cast<double>(d.zof));
}

namespace {

// Any method other than MATTHAEI takes the Cristal arrays.
const PoleArray& stubsOf(const ElectricalDesign& ed, Method m) { return m == Method::MATTHAEI ? ed.zsm : ed.zsc; }

const PoleArray& linesOf(const ElectricalDesign& ed, Method m) { return m == Method::MATTHAEI ? ed.zlm : ed.zlc; }

Circuit emptyCircuit(const FilterSpec& fs, Method m) {
  Circuit c;
  c.method = m;
  c.f0 = fs.f0;
  c.zSource = fs.z0;
  c.zLoad = fs.z0;
  return c;
}

}  // namespace

RowStrip rowStrip(const DimensionalRow& row, Method m, bool stub) {
  const bool matthaei = m == Method::MATTHAEI;
  // Picks, by method and by stub or line, the row's strip, its quarter-wave length and the
  // impedance it was wanted for.
  if (stub) {
    return matthaei ? RowStrip{row.stubMatthaei, row.qwsm, row.wanted.stubMatthaei}
                    : RowStrip{row.stubCristal, row.qwsc, row.wanted.stubCristal};
  }
  return matthaei ? RowStrip{row.lineMatthaei, row.qwlm, row.wanted.lineMatthaei}
                  : RowStrip{row.lineCristal, row.qwlc, row.wanted.lineCristal};
}

Element stripElement(const Construction& con, const Strip& s, double length, bool stub, std::int32_t k) {
  Element e;
  e.stub = stub;
  e.k = k;
  e.strips = stub ? 2 : 1;
  e.length = length;
  // Every medium other than stripline is modelled as microstrip, its static impedance and
  // permittivity computed once here by msimp.
  if (con.medium != Medium::stripline) {
    e.model = LineModel::MICROSTRIP;
    e.msEr = con.er;
    e.h = con.height;
    e.t = con.thick;
    e.w = s.w;
    const MicrostripStatic st = msimp(con.er, con.height, MICROSTRIP_COVER_HEIGHT, con.thick, s.w);
    e.ef = st.ef;
    e.zo = st.zo;
    e.zoa = st.zoa;
  } else {
    e.model = LineModel::TEM;
    e.z = s.z;  // the impedance slwb reached for the width
    e.er = con.er;
    // The strip's cross-section, for its conductor loss.
    e.h = con.height;
    e.t = con.thick;
    e.w = s.w;
  }
  return e;
}

Circuit idealCircuit(const FilterSpec& fs, const ElectricalDesign& ed, Method m) {
  Circuit c = emptyCircuit(fs, m);
  const PoleArray& stubs = stubsOf(ed, m);
  const PoleArray& lines = linesOf(ed, m);
  // Alternates stub k and line k,k+1, stopping after stub n, so n stubs and n-1 lines.
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    Element stub;
    stub.stub = true;
    stub.k = k;
    stub.z = stubs(k);
    stub.f0 = fs.f0;
    c.elements.push_back(stub);
    if (k == fs.n) break;
    Element line;
    line.k = k;
    line.z = lines(k);
    line.f0 = fs.f0;
    c.elements.push_back(line);
  }
  return c;
}

Circuit physicalCircuit(const FilterSpec& fs, const ElectricalDesign& ed, const Construction& con, Method m,
                        StripFault& fault, WidthSearchState& searches) {
  // Runs a full dimensional pass on each call, threading the caller's search state through it.
  return dimensionedCircuit(fs, con, dimensionalPass(fs, ed, con, searches).rows, m, fault);
}

Circuit dimensionedCircuit(const FilterSpec& fs, const Construction& con, const std::vector<DimensionalRow>& rows,
                           Method m, StripFault& fault) {
  // The fault is reset first, so a complete circuit never comes back beside an earlier fault; the
  // first unrealizable strip returns an empty circuit with the fault filled in.
  fault = StripFault{};
  Circuit c = emptyCircuit(fs, m);
  // Stub k, then line k,k+1: the order of the elements from port 1.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto k = static_cast<std::int32_t>(i + 1);
    for (const bool stub : {true, false}) {
      if (!stub && !rows[i].hasLine) break;
      const RowStrip s = rowStrip(rows[i], m, stub);
      if (!s.strip.realizable) {
        fault = StripFault{true, stripName(stub, k), s.wanted, stub, k};
        return emptyCircuit(fs, m);
      }
      c.elements.push_back(stripElement(con, s.strip, s.length, stub, k));
    }
  }
  return c;
}

Circuit withLosses(Circuit c, const Losses& losses) {
  if (!losses.any()) return c;
  for (Element& e : c.elements) {
    // Ideal elements never take losses, since lineState's IDEAL case has no loss term.
    if (e.model != LineModel::IDEAL) e.losses = losses;
  }
  return c;
}

bool conductorLossNeedsThickness(const Construction& c, const Losses& losses) {
  // Only stripline needs a thickness for conductor loss; the negated test also flags a thickness
  // that is NaN.
  return c.medium == Medium::stripline && losses.conductors() && !(c.thick > 0);
}

}  // namespace quendrix::circuit
