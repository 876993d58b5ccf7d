// The compensation by a full-wave result (--compensate-em): per method, the junction model fitted
// to the simulation of an earlier artwork of the design, and the drawing tuned from it.
#pragma once

#include <string>
#include <vector>

#include "artwork/geometry.h"
#include "layout/options.h"

namespace quendrix::layout {

struct FullWaveDrawing {
  std::vector<artwork::Layout> layouts;  // one per method asked for, in their order
  std::string report;  // two lines a method on the fit and the tuning, for standard output
};
// Throws OptionError for a result that cannot be read or belongs to another design, and for a
// board with a strip that cannot be realized.
FullWaveDrawing drawByFullWave(const LayoutOptions& o);

}  // namespace quendrix::layout
