// The files of the artwork, each built whole in memory from a Layout: what a board maker takes
// (the copper as an extended Gerber file with attributes, the vias as an Excellon drill file),
// what PCB and EM tools import (DXF R12), a preview, and the table of the dimensions drawn.
#pragma once

#include <string>
#include <vector>

#include "artwork/geometry.h"

namespace quendrix::artwork {

// What the files say about the design: one line, e.g. "Matthaei, Tchebyscheff 0.100 dB, N = 5,
// f0 = 3000 MHz, BW = 900 MHz, z0 = 50 ohms, microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in".
std::string layoutSummary(const Layout& l, const FilterSpec& fs, const Construction& c);

// The units of the files: inches or millimetres; all coordinates share the origin of the layout.
struct Units {
  bool mm = false;
  double scale() const { return mm ? MM_PER_INCH : 1.0; }
  const char* name() const { return mm ? "mm" : "inch"; }
};

// The copper layer (the top layer in microstrip, the inner conductor layer in stripline): the
// outline as one dark region, the via pads flashed over it. Coordinates to 1e-6 of the unit.
std::string gerberFile(const Layout& l, const std::string& summary, const Construction& c, Units u);
// The plated holes of the vias, coordinates with a decimal point to 1e-6 of the unit.
std::string drillFile(const Layout& l, const std::string& summary, Units u);
// The copper outline as a closed polyline on layer COPPER, the holes as circles on layer VIAS,
// at full precision.
std::string dxfFile(const Layout& l, Units u);
// The outline and vias with the dimensions of stub 1 and line 1,2 marked.
std::string svgPreview(const Layout& l, const std::string& summary, Units u);
// The strips drawn, one a line: method, strip, width, length, where it stands, its impedance;
// for the stubs the vias of each end.
std::string dimensionTable(const std::vector<Layout>& layouts, const std::string& designLine, Units u);

// "matthaei" or "cristal": the method in the names of its files.
std::string methodFolder(Method m);
// PREFIX-matthaei.gbr and the like.
std::string fileName(const std::string& prefix, Method m, const char* extension);

}  // namespace quendrix::artwork
