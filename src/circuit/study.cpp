// The design, its circuits and their response.
#include "circuit/study.h"

#include <cmath>
#include <cstdio>

namespace quendrix::circuit {

// Builds a design and its circuits, then their response. It synthesises the electrical design and
// builds one circuit per method: the ideal circuit, or the physical one with losses applied. The
// first impedance or strip fault ends the study, leaving the circuits and responses unbuilt.
// portTwoLoad chooses the port-2 termination that every circuit receives before the sweep.
double portTwoLoad(const StudyRequest& r, const FilterSpec& fs, const ElectricalDesign& ed) {
  switch (r.load) {
    case PortLoad::Z0: return fs.z0;
    case PortLoad::REQUIRED: return ed.zload;
    case PortLoad::OHMS: return r.loadOhms;
  }
  // Reached only when load holds none of the listed values.
  return fs.z0;
}

StudyResult runStudy(const StudyRequest& r) {
  StudyResult result;
  Study& s = result.study;
  s.request = r;
  s.fs = r.fs;
  s.ed = electricalSynthesis(s.fs);
  // Restated only after the synthesis, so the electrical design is made from the ripple as
  // requested.
  s.fs.ripple = statedRipple(s.fs);  // a Butterworth design is stated at its 3 dB edges
  WidthSearchState searches;         // the width searches of this design

  for (const Method m : METHODS) {
    if (const std::optional<ImpedanceFault> f = impedanceFault(r.fs, s.ed, m)) {
      result.fault = StudyFault{StudyFault::Kind::NO_FINITE_IMPEDANCE, m, *f, {}};
      return result;
    }
    Circuit ideal = idealCircuit(s.fs, s.ed, m);
    if (!r.physical) {
      s.circuits.push_back(ideal);
      continue;
    }
    StripFault fault;
    const Circuit physical = physicalCircuit(s.fs, s.ed, r.c, m, fault, searches);
    if (fault.any) {
      result.fault = StudyFault{StudyFault::Kind::UNREALIZABLE_STRIP, m, {}, fault};
      return result;
    }
    s.circuits.push_back(withLosses(physical, r.losses));
  }

  // Set after all circuits are built, replacing each circuit's own load termination.
  for (Circuit& c : s.circuits) c.zLoad = portTwoLoad(r, s.fs, s.ed);
  s.frequencies = sweepFrequencies(r.from, r.to, r.points);
  for (const Circuit& c : s.circuits) s.responses.push_back(response(c, s.frequencies));
  return result;
}

}  // namespace quendrix::circuit
