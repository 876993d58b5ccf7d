// The picture of the full-wave check: |S21| and |S11| in dB of the circuit and of the simulated
// board together, one plot a method (or the line check), with the band edges and the skirt marked.
#pragma once

#include <string>
#include <vector>

#include "fullwave/check.h"

namespace quendrix::em {

// One plot of the picture: what a folder of the check holds.
struct EmPlotPanel {
  fullwave::EmSetup setup;
  std::vector<fullwave::Sample> circuit, board;
};

// The SVG page of the panels, one below the other in the order given.
std::string emPlot(const std::vector<EmPlotPanel>& panels);

}  // namespace quendrix::em
