// The files of the test board: the fabrication set (Gerber X2 layers, Excellon with attributes,
// the Gerber job file) and the KiCad footprint and board.
#include "artwork/board_files.h"

#include <algorithm>
#include <cmath>

#include "cli/svg_elements.h"

namespace quendrix::artwork {

namespace {

using cli::format;

// ---- Gerber ------------------------------------------------------------------------------------

std::string point(double x, double y, Units u) {
  return format("X%lldY%lld", std::llround(x * u.scale() * 1e6), std::llround(y * u.scale() * 1e6));
}

// The head of a layer of the set: what made it, that every file of the set shares its
// coordinates, the layer's function and polarity, the format.
std::string gerberHead(const std::string& summary, const std::string& baseName, const std::string& function,
                       const std::string& polarity, Units u) {
  std::string g;
  g += "G04 quendrix-layout: " + summary + "*\n";
  g += "%TF.GenerationSoftware,Quendrix,quendrix-layout,1.0*%\n";
  g += "%TF.SameCoordinates," + baseName + "*%\n";
  g += "%TF.Part,Single*%\n";
  g += "%TF.FileFunction," + function + "*%\n";
  g += "%TF.FilePolarity," + polarity + "*%\n";
  g += u.mm ? "%FSLAX46Y46*%\n%MOMM*%\n" : "%FSLAX36Y36*%\n%MOIN*%\n";
  g += "%LPD*%\n";
  return g;
}

std::string region(const std::vector<Point>& polygon, Units u) {
  std::string g = "G36*\n";
  g += point(polygon.front().x, polygon.front().y, u) + "D02*\n";
  for (std::size_t i = 1; i < polygon.size(); ++i) g += point(polygon[i].x, polygon[i].y, u) + "D01*\n";
  g += point(polygon.front().x, polygon.front().y, u) + "D01*\n";
  g += "G37*\n";
  return g;
}

std::vector<Point> corners(const Rect& r) { return {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}; }

Rect grown(const Rect& r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// The ground planes reach the edges less the pullback, as the feed lines do.
Rect planeOf(const Board& b, const BoardRule& rule) { return grown(b.edges, -rule.pullback); }

// Via pads flashed with aperture D10.
std::string viaPads(const std::vector<Point>& vias, double pad, Units u) {
  std::string g = "%TA.AperFunction,ViaPad*%\n";
  g += format("%%ADD10C,%.6f*%%\n", pad * u.scale());
  g += "%TD*%\nD10*\n";
  for (const Point& v : vias) g += point(v.x, v.y, u) + "D03*\n";
  return g;
}

// The layer that carries the filter: its copper, and on the top of a microstrip board the
// launches' ground pads; the pads of every via that reaches the layer.
std::string filterLayer(const Layout& l, const Board& b, const std::string& head, const std::vector<Point>& vias,
                        Units u) {
  std::string g = head;
  g += "G01*\n";
  g += "%TA.AperFunction,Conductor*%\n";
  g += region(l.outline, u);
  g += "%TD*%\n";
  if (!b.stripline) {
    g += "%TA.AperFunction,ComponentPad*%\n";
    for (const Rect& r : b.launchPads) g += region(corners(r), u);
    g += "%TD*%\n";
    g += "%TA.AperFunction,Conductor*%\n";
    for (const std::vector<Point>& f : b.frame) g += region(f, u);
    g += "%TD*%\n";
  }
  g += viaPads(vias, l.viaRule.pad, u);
  g += "M02*\n";
  return g;
}

// A solid ground plane with the pads of the vias through it.
std::string planeLayer(const Layout& l, const Board& b, const BoardRule& rule, const std::string& head,
                       const std::vector<Point>& vias, Units u) {
  std::string g = head;
  g += "G01*\n";
  g += "%TA.AperFunction,Conductor*%\n";
  g += region(corners(planeOf(b, rule)), u);
  g += "%TD*%\n";
  g += viaPads(vias, l.viaRule.pad, u);
  g += "M02*\n";
  return g;
}

std::string outlineLayer(const Board& b, const std::string& head, Units u) {
  std::string g = head;
  g += "%TA.AperFunction,Profile*%\n";
  g += format("%%ADD10C,%.6f*%%\n", 0.1 / MM_PER_INCH * u.scale());
  g += "%TD*%\nD10*\nG01*\n";
  const std::vector<Point> c = corners(b.edges);
  g += point(c[0].x, c[0].y, u) + "D02*\n";
  for (std::size_t i = 1; i <= c.size(); ++i) g += point(c[i % c.size()].x, c[i % c.size()].y, u) + "D01*\n";
  g += "M02*\n";
  return g;
}

// The copper of the launches the solder mask leaves bare: in microstrip the ground pads; in
// stripline, whose top is ground, that ground across the port, for the connector's body.
std::vector<Rect> launchOpenings(const Board& b, const BoardRule& rule) {
  if (!b.stripline) return b.launchPads;
  const double across = b.feedWidth / 2 + rule.launchGap + rule.launchPad;
  return {{b.port1, -across, b.port1 + rule.launchPad, across}, {b.port2 - rule.launchPad, -across, b.port2, across}};
}

// Where the top solder mask leaves the copper bare: the launches always, in microstrip the
// ports' ends of the feed lines too, and the filter's copper unless it is covered; each grown by
// the mask's expansion.
std::vector<Rect> maskOpenings(const Board& b, const BoardRule& rule) {
  std::vector<Rect> open;
  if (!b.stripline) {
    if (!rule.maskCover) {
      open = b.strips;
    } else {
      open.push_back({b.port1, -b.feedWidth / 2, b.port1 + rule.launchPad, b.feedWidth / 2});
      open.push_back({b.port2 - rule.launchPad, -b.feedWidth / 2, b.port2, b.feedWidth / 2});
    }
  }
  const std::vector<Rect> launches = launchOpenings(b, rule);
  open.insert(open.end(), launches.begin(), launches.end());
  for (Rect& r : open) r = grown(r, rule.maskExpansion);
  return open;
}

std::string maskLayer(const Board& b, const BoardRule& rule, const std::string& head, Units u) {
  std::string g = head;
  // The openings are regions, which take no aperture; one is defined all the same, for readers
  // that take a file without any for the older format.
  g += format("%%ADD10C,%.6f*%%\n", 0.1 / MM_PER_INCH * u.scale());
  g += "G01*\n";
  for (const Rect& r : maskOpenings(b, rule)) g += region(corners(r), u);
  g += "M02*\n";
  return g;
}

std::string boardDrill(const Layout& l, const std::vector<Point>& holes, const std::string& summary, int layers,
                       Units u) {
  std::string d;
  d += "M48\n";
  d += "; quendrix-layout: " + summary + "\n";
  d += "; plated through holes: the vias that short the stubs, the launches' and the fence's, all to ground\n";
  d += "; #@! TF.GenerationSoftware,Quendrix,quendrix-layout,1.0\n";
  d += format("; #@! TF.FileFunction,Plated,1,%d,PTH\n", layers);
  d += "; #@! TF.FilePolarity,Positive\n";
  d += u.mm ? "METRIC\n" : "INCH\n";
  d += "; #@! TA.AperFunction,Plated,PTH,ViaDrill\n";
  d += format("T1C%.6f\n", l.viaRule.drill * u.scale());
  d += "%\n";
  d += "G90\n";
  d += "G05\n";
  d += "T1\n";
  for (const Point& v : holes) d += format("X%.6fY%.6f\n", v.x * u.scale(), v.y * u.scale());
  d += "M30\n";
  return d;
}

// A number of millimetres as JSON writes it.
std::string mm(double inches) { return format("%.4f", inches * MM_PER_INCH); }

// The dielectrics between the copper layers, inches: H in microstrip; in stripline the two
// halves of B less the strip's thickness, so that the grounds lie B apart.
std::vector<double> dielectrics(const Construction& c) {
  const double h = static_cast<double>(c.height), t = static_cast<double>(c.thick);
  if (c.medium == Medium::stripline) return {(h - t) / 2, (h - t) / 2};
  return {h};
}

std::string jobFile(const Board& b, const Construction& c, const std::vector<BoardFile>& layers,
                    const std::string& baseName, const std::string& created) {
  const std::vector<double> d = dielectrics(c);
  const double t = static_cast<double>(c.thick);
  double thickness = t * static_cast<double>(d.size() + 1);
  for (const double x : d) thickness += x;
  const int copper = static_cast<int>(d.size()) + 1;
  std::string j = "{\n";
  j += "  \"Header\": {\n";
  j += "    \"GenerationSoftware\": {\"Vendor\": \"Quendrix\", \"Application\": \"quendrix-layout\", "
       "\"Version\": \"1.0\"},\n";
  j += "    \"CreationDate\": \"" + created + "\"\n";
  j += "  },\n";
  j += "  \"GeneralSpecs\": {\n";
  j += "    \"ProjectId\": {\"Name\": \"" + baseName + "\", \"Revision\": \"1\"},\n";
  j += "    \"Size\": {\"X\": " + mm(b.edges.x1 - b.edges.x0) + ", \"Y\": " + mm(b.edges.y1 - b.edges.y0) + "},\n";
  j += format("    \"LayerNumber\": %d,\n", copper);
  j += "    \"BoardThickness\": " + mm(thickness) + ",\n";
  j += "    \"Finish\": \"None\",\n";
  j += "    \"ImpedanceControlled\": true,\n";
  j += "    \"PlatedThrough\": true\n";
  j += "  },\n";
  j += "  \"FilesAttributes\": [\n";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    j += "    {\"Path\": \"" + baseName + layers[i].suffix + "\", \"FileFunction\": \"" + layers[i].function +
         "\", \"FilePolarity\": \"" + layers[i].polarity + "\"}" + (i + 1 < layers.size() ? ",\n" : "\n");
  }
  j += "  ],\n";
  j += "  \"MaterialStackup\": [\n";
  j += "    {\"Type\": \"SolderMask\", \"Name\": \"Top solder mask\"},\n";
  const std::string weight = format("%.2f oz", copperOunces(t));
  for (int layer = 1; layer <= copper; ++layer) {
    j += format("    {\"Type\": \"Copper\", \"Name\": \"L%d copper, %s\", \"Thickness\": %s},\n", layer, weight.c_str(),
                mm(t).c_str());
    if (layer < copper) {
      j += format("    {\"Type\": \"Dielectric\", \"Name\": \"Dielectric %d\", \"Material\": \"Er %g laminate\", "
                  "\"DielectricConstant\": %g, \"Thickness\": %s},\n",
                  layer, static_cast<double>(c.er), static_cast<double>(c.er),
                  mm(d[static_cast<std::size_t>(layer - 1)]).c_str());
    }
  }
  j += "    {\"Type\": \"SolderMask\", \"Name\": \"Bottom, none\", \"Thickness\": 0}\n";
  j += "  ]\n";
  j += "}\n";
  return j;
}

// ---- KiCad -------------------------------------------------------------------------------------

// A KiCad coordinate: millimetres, y down.
std::string xy(double x, double y) { return format("(xy %.6f %.6f)", x * MM_PER_INCH, -y * MM_PER_INCH + 0.0); }
std::string at(double x, double y) { return format("(at %.6f %.6f)", x * MM_PER_INCH, -y * MM_PER_INCH + 0.0); }
std::string kmm(double inches) { return format("%.6f", inches * MM_PER_INCH); }

std::string pts(const std::vector<Point>& polygon) {
  std::string s = "(pts";
  for (std::size_t i = 0; i < polygon.size(); ++i) s += (i % 4 == 0 ? "\n      " : " ") + xy(polygon[i].x, polygon[i].y);
  return s + ")";
}

// Quotes a name for an S-expression.
std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') q += '\\';
    q += ch;
  }
  return q + "\"";
}

const char* stripLayer(const Board& b) { return b.stripline ? "In1.Cu" : "F.Cu"; }

// The ports' pads: on the feed line's end, as wide as the line and half as long.
Rect portPad(const Board& b, bool second) {
  const double w = b.feedWidth;
  return second ? Rect{b.port2 - w / 2, -w / 2, b.port2, w / 2} : Rect{b.port1, -w / 2, b.port1 + w / 2, w / 2};
}

std::string footprintBody(const Layout& l, const Board& b, const BoardRule& rule, const std::string& name,
                          const std::string& summary, bool onBoard) {
  const char* layer = stripLayer(b);
  std::string f;
  f += "  (descr " + quoted("quendrix-layout: " + summary) + ")\n";
  f += "  (tags \"net tie\")\n";
  f += "  (attr through_hole)\n";
  double top = 0;
  for (const Point& p : l.outline) top = std::max(top, p.y);
  f += "  (fp_text reference \"F1\" " + at(0, top + 1.5 / MM_PER_INCH) +
       " (layer \"F.SilkS\")\n    (effects (font (size 1 1) (thickness 0.15))))\n";
  f += "  (fp_text value " + quoted(name) + " " + at(0, -top - 1.5 / MM_PER_INCH) +
       " (layer \"F.Fab\")\n    (effects (font (size 1 1) (thickness 0.15))))\n";
  f += "  (fp_poly " + pts(l.outline) + "\n    (layer " + quoted(layer) + ") (width 0) (fill solid))\n";
  // The solder mask leaves the filter's copper bare (the usual practice for RF copper) unless it
  // covers it: the opening is the outline, its stroke the mask's expansion on either side.
  if (!b.stripline && !rule.maskCover)
    f += "  (fp_poly " + pts(l.outline) + "\n    (layer \"F.Mask\") (width " + kmm(2 * rule.maskExpansion) +
         ") (fill solid))\n";
  f += "  (fp_poly " + pts(l.outline) + "\n    (layer \"F.Fab\") (width 0.1) (fill none))\n";
  f += "  (fp_poly " + pts(l.outline) + "\n    (layer \"F.CrtYd\") (width 0.05) (fill none))\n";
  for (const bool second : {false, true}) {
    const Rect r = portPad(b, second);
    f += "  (pad \"" + std::string(second ? "2" : "1") + "\" smd rect " + at((r.x0 + r.x1) / 2, 0) + " (size " +
         kmm(r.x1 - r.x0) + " " + kmm(r.y1 - r.y0) + ") (layers " + quoted(layer) +
         (b.stripline ? "" : " \"F.Mask\"") + ")";
    if (onBoard) f += second ? " (net 3 \"PORT2\")" : " (net 2 \"PORT1\")";
    f += ")\n";
  }
  for (const Point& v : l.vias) {
    f += "  (pad \"3\" thru_hole circle " + at(v.x, v.y) + " (size " + kmm(l.viaRule.pad) + " " + kmm(l.viaRule.pad) +
         ") (drill " + kmm(l.viaRule.drill) + ") (layers \"*.Cu\")";
    if (onBoard) f += " (net 1 \"GND\")";
    f += ")\n";
  }
  return f;
}

std::string kicadRect(const Rect& r, const char* layer, const char* width) {
  return "  (gr_rect (start " + kmm(r.x0) + " " + kmm(-r.y1) + ") (end " + kmm(r.x1) + " " + kmm(-r.y0) +
         ") (layer " + quoted(layer) + ") (width " + width + ") (fill none))\n";
}

std::string groundZone(const std::vector<Point>& polygon, const char* layer) {
  return "  (zone (net 1) (net_name \"GND\") (layer " + quoted(layer) +
         ") (hatch edge 0.508)\n    (connect_pads yes (clearance 0))\n    (min_thickness 0.2)\n"
         "    (fill yes (thermal_gap 0.5) (thermal_bridge_width 0.5))\n    (polygon " +
         pts(polygon) + "))\n";
}
std::string groundZone(const Rect& r, const char* layer) { return groundZone(corners(r), layer); }

// KiCad's copper layers from the top, and the dielectrics between them, inches. KiCad takes an
// even number of copper layers: a stripline board (ground, strip, ground) is given a fourth,
// In2.Cu, left empty (etched bare), and the dielectrics on either side of it are set so that the
// grounds still lie B apart.
struct KicadStack {
  std::vector<const char*> copper;
  std::vector<double> dielectrics;
};

KicadStack kicadStack(const Construction& c) {
  if (c.medium != Medium::stripline) return {{"F.Cu", "B.Cu"}, dielectrics(c)};
  const double h = static_cast<double>(c.height), t = static_cast<double>(c.thick);
  const double half = (h - t) / 2;
  return {{"F.Cu", "In1.Cu", "In2.Cu", "B.Cu"}, {half, (half - t) / 2, (half - t) / 2}};
}

double stackThickness(const KicadStack& k, const Construction& c) {
  double thickness = static_cast<double>(c.thick) * static_cast<double>(k.copper.size());
  for (const double x : k.dielectrics) thickness += x;
  return thickness;
}

std::string stackup(const KicadStack& k, const Construction& c) {
  const std::string t = kmm(static_cast<double>(c.thick));
  std::string s = "    (stackup\n";
  s += "      (layer \"F.Mask\" (type \"Top Solder Mask\") (thickness 0.01))\n";
  for (std::size_t i = 0; i < k.copper.size(); ++i) {
    s += "      (layer " + quoted(k.copper[i]) + " (type \"copper\") (thickness " + t + "))\n";
    if (i < k.dielectrics.size())
      s += format("      (layer \"dielectric %zu\" (type \"%s\") (thickness %s) (material \"Er %g laminate\") "
                  "(epsilon_r %g) (loss_tangent 0))\n",
                  i + 1, i % 2 == 0 ? "core" : "prepreg", kmm(k.dielectrics[i]).c_str(), static_cast<double>(c.er),
                  static_cast<double>(c.er));
  }
  s += "      (layer \"B.Mask\" (type \"Bottom Solder Mask\") (thickness 0.01))\n";
  s += "      (copper_finish \"None\")\n      (dielectric_constraints no)\n    )\n";
  return s;
}

}  // namespace

double copperOunces(double thick) { return thick / 0.0014; }

std::vector<BoardFile> fabricationSet(const Layout& l, const Board& b, const BoardRule& rule, const Construction& c,
                                      const std::string& summary, const std::string& baseName, Units u,
                                      const std::string& created) {
  const std::vector<Point> holes = boardHoles(l, b);
  const int layers = b.stripline ? 3 : 2;
  std::vector<BoardFile> set;
  auto head = [&](const std::string& function, const std::string& polarity) {
    return gerberHead(summary, baseName, function, polarity, u);
  };
  if (b.stripline) {
    set.push_back({"-top.gbr", planeLayer(l, b, rule, head("Copper,L1,Top,Plane", "Positive"), holes, u),
                   "Copper,L1,Top,Plane", "Positive"});
    set.push_back({"-inner.gbr", filterLayer(l, b, head("Copper,L2,Inr,Signal", "Positive"), l.vias, u),
                   "Copper,L2,Inr,Signal", "Positive"});
    set.push_back({"-bottom.gbr", planeLayer(l, b, rule, head("Copper,L3,Bot,Plane", "Positive"), holes, u),
                   "Copper,L3,Bot,Plane", "Positive"});
  } else {
    set.push_back({"-top.gbr", filterLayer(l, b, head("Copper,L1,Top,Mixed", "Positive"), holes, u),
                   "Copper,L1,Top,Mixed", "Positive"});
    set.push_back({"-bottom.gbr", planeLayer(l, b, rule, head("Copper,L2,Bot,Plane", "Positive"), holes, u),
                   "Copper,L2,Bot,Plane", "Positive"});
  }
  set.push_back({"-mask.gbr", maskLayer(b, rule, head("Soldermask,Top", "Negative"), u), "Soldermask,Top", "Negative"});
  set.push_back({"-outline.gbr", outlineLayer(b, head("Profile,NP", "Positive"), u), "Profile,NP", "Positive"});
  const std::string drillFunction = format("Plated,1,%d,PTH", layers);
  set.push_back({"-board.drl", boardDrill(l, holes, summary, layers, u), drillFunction, "Positive"});
  set.push_back({".gbrjob", jobFile(b, c, set, baseName, created), "", ""});
  return set;
}

std::string kicadFootprint(const Layout& l, const Board& b, const BoardRule& rule, const std::string& name,
                           const std::string& summary) {
  std::string f = "(footprint " + quoted(name) + " (version 20211014) (generator quendrix-layout)\n";
  f += "  (layer \"F.Cu\")\n";
  f += footprintBody(l, b, rule, name, summary, false);
  f += ")\n";
  return f;
}

std::string kicadBoard(const Layout& l, const Board& b, const BoardRule& rule, const Construction& c,
                       const std::string& library, const std::string& name, const std::string& summary) {
  const KicadStack k = kicadStack(c);
  std::string p = "(kicad_pcb (version 20211014) (generator quendrix-layout)\n\n";
  p += "  (general\n    (thickness " + kmm(stackThickness(k, c)) + ")\n  )\n\n";
  p += "  (paper \"A4\")\n";
  p += "  (title_block\n    (title " + quoted(name) + ")\n    (comment 1 " + quoted(summary) + ")\n  )\n\n";
  p += "  (layers\n";
  for (std::size_t i = 0; i < k.copper.size(); ++i)
    p += format("    (%zu %s signal)\n", i + 1 == k.copper.size() ? 31 : i, quoted(k.copper[i]).c_str());
  p += "    (34 \"B.Paste\" user)\n    (35 \"F.Paste\" user)\n"
       "    (36 \"B.SilkS\" user \"B.Silkscreen\")\n    (37 \"F.SilkS\" user \"F.Silkscreen\")\n"
       "    (38 \"B.Mask\" user)\n    (39 \"F.Mask\" user)\n    (44 \"Edge.Cuts\" user)\n"
       "    (46 \"B.CrtYd\" user \"B.Courtyard\")\n    (47 \"F.CrtYd\" user \"F.Courtyard\")\n"
       "    (48 \"B.Fab\" user)\n    (49 \"F.Fab\" user)\n  )\n\n";
  p += "  (setup\n" + stackup(k, c) + "    (pad_to_mask_clearance " + kmm(rule.maskExpansion) + ")\n  )\n\n";
  p += "  (net 0 \"\")\n  (net 1 \"GND\")\n  (net 2 \"PORT1\")\n  (net 3 \"PORT2\")\n\n";
  p += "  (footprint " + quoted(library + ":" + name) + " (layer \"F.Cu\")\n    (at 0 0)\n";
  p += footprintBody(l, b, rule, name, summary, true);
  p += "  )\n\n";
  p += kicadRect(b.edges, "Edge.Cuts", "0.1");
  const Rect plane = planeOf(b, rule);
  p += groundZone(plane, "B.Cu");
  if (b.stripline) {
    p += groundZone(plane, "F.Cu");
  } else {
    for (const Rect& r : b.launchPads) p += groundZone(r, "F.Cu");
    for (const std::vector<Point>& f : b.frame) p += groundZone(f, "F.Cu");
  }
  // The mask bared over the launches, as the fabrication set's mask layer does it (the filter's
  // copper is bared by the footprint).
  for (const Rect& r : launchOpenings(b, rule))
    p += "  (gr_poly " + pts(corners(r)) + " (layer \"F.Mask\") (width " + kmm(2 * rule.maskExpansion) +
         ") (fill solid))\n";
  std::vector<Point> vias = b.launchVias;
  vias.insert(vias.end(), b.fence.begin(), b.fence.end());
  for (const Point& v : vias)
    p += "  (via " + at(v.x, v.y) + " (size " + kmm(l.viaRule.pad) + ") (drill " + kmm(l.viaRule.drill) +
         ") (layers \"F.Cu\" \"B.Cu\") (net 1))\n";
  p += ")\n";
  return p;
}

std::string kicadProject(const Layout& l, const std::string& name) {
  const std::string drill = kmm(l.viaRule.drill), pad = kmm(l.viaRule.pad);
  std::string j = "{\n";
  j += "  \"board\": {\n    \"design_settings\": {\n      \"rules\": {\n";
  j += "        \"min_through_hole_diameter\": " + drill + ",\n";
  j += "        \"min_via_diameter\": " + pad + ",\n";
  j += "        \"min_hole_to_hole\": " + kmm(MIN_HOLE_WEB) + "\n";
  j += "      }\n    }\n  },\n";
  j += "  \"meta\": {\"filename\": " + quoted(name + ".kicad_pro") + ", \"version\": 1},\n";
  j += "  \"net_settings\": {\n    \"classes\": [\n";
  j += "      {\"name\": \"Default\", \"clearance\": 0.2, \"track_width\": 0.25, \"via_diameter\": " + pad +
       ", \"via_drill\": " + drill +
       ", \"microvia_diameter\": 0.3, \"microvia_drill\": 0.1, \"diff_pair_gap\": 0.25, \"diff_pair_width\": 0.2, "
       "\"diff_pair_via_gap\": 0.25, \"wire_width\": 6, \"bus_width\": 12, \"line_style\": 0}\n";
  j += "    ],\n    \"meta\": {\"version\": 2}\n  }\n}\n";
  return j;
}

}  // namespace quendrix::artwork
