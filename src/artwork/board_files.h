// The files of the test board, each built whole in memory: the fabrication set a board maker takes
// (every copper layer, the outline, the top solder mask, every plated hole and the job file that
// names them with the stack-up), and the filter for KiCad (a footprint and a test board).
#pragma once

#include <string>
#include <vector>

#include "artwork/board.h"
#include "artwork/files.h"

namespace quendrix::artwork {

// One file of the fabrication set: its name after the prefix and method ("-top.gbr"), its
// contents, and for the job file its function and polarity.
struct BoardFile {
  std::string suffix;
  std::string bytes;
  std::string function, polarity;  // empty: not a layer (the job file itself)
};

// The copper weight of a foil `thick` inches thick, ounces a square foot: 1 oz spreads to
// 0.0014 in (35 µm), the thickness the industry gives for it.
double copperOunces(double thick);

// The fabrication set of layout l on board b, files named PREFIX-M SUFFIX, in the unit u; the job
// file last. `created` is the job file's creation time (ISO 8601).
std::vector<BoardFile> fabricationSet(const Layout& l, const Board& b, const BoardRule& rule, const Construction& c,
                                      const std::string& summary, const std::string& baseName, Units u,
                                      const std::string& created);

// The footprint NAME of the filter (KiCad 6 format, mm, y down): the copper as a polygon, pads 1
// and 2 at the ports, every via a plated hole of pad 3 (ground), the outline of the copper on the
// fabrication and courtyard layers; tagged a net tie, for its copper joins the ports to ground.
std::string kicadFootprint(const Layout& l, const Board& b, const BoardRule& rule, const std::string& name,
                           const std::string& summary);

// A test board with that footprint (from library LIBRARY), the outline, ground on the bottom
// layer (and on the top in stripline), the launches and the fence, the nets PORT1, PORT2 and GND,
// and the stack-up of the construction.
std::string kicadBoard(const Layout& l, const Board& b, const BoardRule& rule, const Construction& c,
                       const std::string& library, const std::string& name, const std::string& summary);

// The project file beside that board (NAME.kicad_pro, KiCad 6), for its design rules: KiCad's
// defaults refuse holes below 0.3 mm, where the drawn vias may be smaller; the rules take the
// vias as drawn (drill, pad), holes MIN_HOLE_WEB apart, and the default net class's vias alike.
std::string kicadProject(const Layout& l, const std::string& name);

}  // namespace quendrix::artwork
