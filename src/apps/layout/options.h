// The command line of quendrix-layout: its own options, the design and construction options it
// shares with quendrix-response, their checks, and --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "artwork/board.h"
#include "artwork/geometry.h"
#include "design/records.h"
#include "circuit/study.h"
#include "fullwave/em.h"

namespace quendrix::layout {

// What was asked for, checked: the artwork to draw, the design it is drawn from, and the outputs.
struct LayoutOptions {
  artwork::LayoutRequest lr;  // design, construction, vias, feed lines, methods, shares given
  circuit::StudyRequest r;    // the design and construction as parsed (its load and sweep unused)
  Defaults defaults;
  FilterSpec stated;  // the design as the files state it: a Butterworth ripple reads 3 dB
  std::string prefix, emFolder;  // empty: not asked for
  bool board = false, kicad = false;  // the fabrication set, the KiCad footprint and board
  artwork::BoardRule boardRule = artwork::DEFAULT_BOARD;
  bool mm = false, table = false, emLine = false, compensate = false, tuneWidths = false;
  fullwave::EmSettings em;  // the full-wave grid and run: --em-coarse, --em-whole, --em-grid
  std::optional<std::string> sharesText, fitFolder;
  std::vector<std::string> earlier;  // --earlier-em, in their order
};

// The options from the arguments (without the program name), with the defaults file read. Throws
// OptionError for the first option at fault, in the order the checks are listed in --help.
LayoutOptions parseLayoutOptions(const std::vector<std::string>& args);

std::string layoutHelp();

// A length given in inches, as the messages show it: "0.5 mm" with mm, else "0.02 inch".
std::string lengthSaid(double inches, bool mm);

}  // namespace quendrix::layout
