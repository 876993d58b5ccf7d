// The response of a design's circuits, its band figures, and what a study is built from.
#pragma once

#include "circuit/study.h"
#include "design.h"

namespace quendrix::python {

// What the analyses share: the construction (None: ideal lines), port 2's load and the losses.
struct AnalysisArgs {
  py::object construction = py::none();
  py::object load = py::none();
  double tand = 0, rho = 0;
  py::object roughness = py::none(), roughnessIn = py::none();
};

// The design's circuits for the analysis asked for, built by the routines quendrix-response
// runs (its sweep not used); a fault raises in the tool's words.
circuit::Study circuitsOf(const PyDesign& d, const AnalysisArgs& a);

void bindAnalysis(py::module_& m);

}  // namespace quendrix::python
