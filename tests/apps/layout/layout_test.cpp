// quendrix-layout run as built: its files read back and checked against the design as the
// dimensional step makes it, its table, and the designs it refuses with nothing written.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <sstream>

#include "circuit/circuit.h"
#include "cli/defaults.h"
#include "response/options.h"
#include "artwork/geometry.h"
#include "artwork_files.h"
#include "program_runs.h"

namespace quendrix::artwork {


namespace {

using circuit::testing::Folder;
using circuit::testing::readFile;
using circuit::testing::run;
using testing::Pt;

// The strips of one method as the dimensional step makes them at full precision: row by row
// (Cristal stub, Matthaei stub, Cristal line, Matthaei line) and then the system line, with one
// search state, from the design options alone (built-in defaults, as in the test's empty folder).
struct Expected {
  std::vector<double> stubW, stubL, lineW, lineL;
  double feedW = 0, feedL = 0;
};
Expected expectedDesign(const std::vector<std::string>& designArgs, Method m) {
  const response::Request r = response::parseRequest(designArgs, cli::builtInDefaults());
  const ElectricalDesign ed = electricalSynthesis(r.fs);
  WidthSearchState searches;
  const float qwave = quarterWave(r.fs.f0);
  Expected e;
  for (std::int32_t k = 1; k <= r.fs.n; ++k) {
    const bool hasLine = k < r.fs.n;
    RowImpedances z{ed.zsc2(k), ed.zsm2(k)};
    if (hasLine) {
      z.lineCristal = ed.zlc(k);
      z.lineMatthaei = ed.zlm(k);
    }
    const DimensionalRow row = dimensionalRow(r.c, r.fs.f0, qwave, z, hasLine, searches);
    const bool mt = m == Method::MATTHAEI;
    e.stubW.push_back((mt ? row.stubMatthaei : row.stubCristal).w);
    e.stubL.push_back(mt ? row.qwsm : row.qwsc);
    if (!hasLine) continue;
    e.lineW.push_back((mt ? row.lineMatthaei : row.lineCristal).w);
    e.lineL.push_back(mt ? row.qwlm : row.qwlc);
  }
  const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
  e.feedW = system.w;
  e.feedL = stripLength(qwave, system.eff);
  return e;
}

struct Case {
  const char* what;
  std::vector<std::string> design;  // quendrix-response's options
  std::vector<std::string> layout;  // quendrix-layout's own
  ViaRule vias;                     // inches
  std::optional<double> feed;       // inches
  std::vector<Method> methods;
};

const std::vector<Method> BOTH{Method::MATTHAEI, Method::CRISTAL};

std::vector<Case> cases() {
  return {
      {"the worked example in microstrip", {"--microstrip"}, {}, DEFAULT_VIAS, std::nullopt, BOTH},
      {"the worked example in stripline, in millimetres", {"--stripline"}, {"--mm"}, DEFAULT_VIAS, std::nullopt, BOTH},
      {"an even Butterworth design on a high-permittivity substrate, vias in millimetres",
       {"--microstrip", "--response", "butterworth", "--n", "4", "--h", "0.025", "--er", "10.2"},
       {"--mm", "--via-drill", "0.3", "--via-pad", "0.6", "--via-pitch=0.7"},
       {0.3 / 25.4, 0.6 / 25.4, 0.7 / 25.4}, std::nullopt, BOTH},
      {"six sections, Cristal alone, a feed length and a pitch in inches",
       {"--stripline", "--n", "6", "--bw", "600"},
       {"--method", "cristal", "--feed-length", "0.4", "--via-pitch", "0.05"},
       {DEFAULT_VIAS.drill, DEFAULT_VIAS.pad, 0.05}, 0.4, {Method::CRISTAL}},
  };
}

std::string methodFile(const std::string& prefix, Method m, const char* ext) {
  return prefix + (m == Method::MATTHAEI ? "-matthaei." : "-cristal.") + ext;
}

// The copper's top edges (y > 0) from left to right, of a closed rectilinear outline given without
// its closing point. Every edge must be horizontal or vertical and of some length.
struct Edge {
  double x0, x1, y;
};
std::vector<Edge> topEdges(const std::vector<Pt>& outline) {
  std::vector<Edge> tops;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Pt& a = outline[i];
    const Pt& b = outline[(i + 1) % outline.size()];
    const bool horizontal = a.y == b.y, vertical = a.x == b.x;
    EXPECT_NE(horizontal, vertical) << "edge " << i << " from (" << a.x << ", " << a.y << ")";
    if (horizontal && a.y > 0) tops.push_back({std::min(a.x, b.x), std::max(a.x, b.x), a.y});
  }
  std::sort(tops.begin(), tops.end(), [](const Edge& p, const Edge& q) { return p.x0 < q.x0; });
  return tops;
}

// Reads the dimensions back from an outline and compares them with the design, within tol
// inches. Gives the stubs' centre lines.
std::vector<double> checkOutline(const std::vector<Pt>& outline, const Expected& e, const Case& c, double tol,
                                 const std::string& where) {
  const std::vector<Edge> tops = topEdges(outline);
  const std::size_t n = e.stubW.size();
  EXPECT_EQ(tops.size(), 2 * n + 1) << where << ": feed, stub, line, ..., stub, feed";
  if (tops.size() != 2 * n + 1) return {};
  std::vector<double> centres;
  for (std::size_t k = 0; k < n; ++k) {
    const Edge& stub = tops[2 * k + 1];
    centres.push_back((stub.x0 + stub.x1) / 2);
    EXPECT_NEAR(stub.x1 - stub.x0, e.stubW[k], tol) << where << " stub " << k + 1 << " width";
    // The copper reaches half a pad beyond the via row, the stub's short circuit.
    EXPECT_NEAR(stub.y - c.vias.pad / 2, e.stubL[k], tol) << where << " stub " << k + 1 << " length";
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    EXPECT_NEAR(2 * tops[2 * k + 2].y, e.lineW[k], tol) << where << " line " << k + 1 << " width";
    EXPECT_NEAR(centres[k + 1] - centres[k], e.lineL[k], tol) << where << " line " << k + 1 << " length";
  }
  const double feed = c.feed ? *c.feed : e.feedL;
  EXPECT_NEAR(2 * tops.front().y, e.feedW, tol) << where << " feed 1 width";
  EXPECT_NEAR(2 * tops.back().y, e.feedW, tol) << where << " feed 2 width";
  EXPECT_NEAR(centres.front() - tops.front().x0, feed, tol) << where << " feed 1 length";
  EXPECT_NEAR(tops.back().x1 - centres.back(), feed, tol) << where << " feed 2 length";
  // The board's origin is half way between the ports.
  EXPECT_NEAR(tops.front().x0 + tops.back().x1, 0.0, tol) << where;
  return centres;
}

// The vias: at each stub end a row spanning the whole width (outer pads flush with the edges),
// evenly spaced no further apart than the pitch unless that would bring two holes within 0.25 mm
// of laminate (then as many as keep them that far apart, one centred where two would not fit),
// and no via elsewhere.
void checkVias(const std::vector<Pt>& vias, const std::vector<double>& centres, const Expected& e, const Case& c,
               double tol, const std::string& where) {
  const double closest = c.vias.drill + 0.25 / 25.4;  // between two holes' centres
  std::size_t found = 0;
  for (std::size_t k = 0; k < centres.size(); ++k) {
    for (const double side : {1.0, -1.0}) {
      std::vector<double> xs;
      for (const Pt& v : vias) {
        if (std::abs(v.y - side * e.stubL[k]) <= tol && std::abs(v.x - centres[k]) <= e.stubW[k] / 2) xs.push_back(v.x);
      }
      std::sort(xs.begin(), xs.end());
      found += xs.size();
      const std::string stub = where + " stub " + std::to_string(k + 1) + (side > 0 ? " top" : " bottom");
      const double spread = e.stubW[k] - c.vias.pad;  // between the outer centres
      ASSERT_GE(xs.size(), 1u) << stub;
      if (xs.size() == 1) {
        EXPECT_NEAR(xs.front(), centres[k], tol) << stub << ": one via, centred";
        EXPECT_LT(spread, closest + tol) << stub << ": one via where two would fit";
        continue;
      }
      EXPECT_NEAR(xs.front(), centres[k] - e.stubW[k] / 2 + c.vias.pad / 2, tol) << stub;
      EXPECT_NEAR(xs.back(), centres[k] + e.stubW[k] / 2 - c.vias.pad / 2, tol) << stub;
      const double n = static_cast<double>(xs.size());
      const double spacing = (xs.back() - xs.front()) / (n - 1);
      EXPECT_GE(spacing, closest - tol) << stub << ": holes within 0.25 mm of each other";
      if (spacing > c.vias.pitch + tol) {
        EXPECT_LT(spread / n, closest + tol) << stub << ": one more via would have kept the pitch";
      } else {
        EXPECT_GT(spacing, c.vias.pitch * (n - 2) / (n - 1) - tol) << stub << ": no more vias than needed";
      }
      for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], spacing, tol) << stub;
    }
  }
  EXPECT_EQ(found, vias.size()) << where << ": every via is at a stub's end";
}

// The mirror image about the board's centre (x -> -x) of every point is a point of the set.
void checkSymmetric(const std::vector<Pt>& points, double tol, const std::string& where) {
  for (const Pt& p : points) {
    const bool mirrored = std::any_of(points.begin(), points.end(), [&](const Pt& q) {
      return std::abs(q.x + p.x) <= tol && std::abs(q.y - p.y) <= tol;
    });
    EXPECT_TRUE(mirrored) << where << ": (" << p.x << ", " << p.y << ") has no mirror image";
  }
}

TEST(LayoutFiles, ReadBackTheDesignWithVias) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Folder f;
    std::vector<std::string> args = c.design;
    args.insert(args.end(), c.layout.begin(), c.layout.end());
    args.insert(args.end(), {"--prefix", "bpf"});
    const auto r = run(f, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const bool mm = std::find(c.layout.begin(), c.layout.end(), "--mm") != c.layout.end();
    std::set<std::string> names;
    for (const Method m : c.methods) {
      for (const char* ext : {"gbr", "drl", "dxf", "svg"}) names.insert(methodFile("bpf", m, ext));
    }
    EXPECT_EQ(f.files(), names);

    for (const Method m : c.methods) {
      const std::string method = circuit::methodName(m);
      const Expected e = expectedDesign(c.design, m);

      // DXF: one closed polyline of copper at full precision, the holes as circles.
      const testing::Dxf dxf = testing::readDxf(readFile(f.dir / methodFile("bpf", m, "dxf")), mm ? 25.4 : 1.0);
      EXPECT_TRUE(dxf.ended);
      ASSERT_EQ(dxf.polylines.size(), 1u) << method;
      EXPECT_EQ(dxf.polylines[0].layer, "COPPER");
      EXPECT_TRUE(dxf.polylines[0].closed) << method;
      const std::vector<Pt>& outline = dxf.polylines[0].vertices;
      const std::vector<double> centres = checkOutline(outline, e, c, 1e-9, method + " DXF");
      std::vector<Pt> holes;
      for (const auto& circle : dxf.circles) {
        EXPECT_EQ(circle.layer, "VIAS");
        EXPECT_NEAR(circle.radius, c.vias.drill / 2, 1e-9);
        holes.push_back(circle.centre);
      }
      checkVias(holes, centres, e, c, 1e-9, method + " DXF");
      checkSymmetric(outline, 1e-6, method + " DXF outline");
      checkSymmetric(holes, 1e-6, method + " DXF vias");

      // Gerber: one dark region, closed, coordinates to a millionth of the unit; the via pads
      // flashed with one round aperture at the drill file's hits.
      const double tol = 1e-6 + 1e-12;
      const testing::Gerber g = testing::readGerber(readFile(f.dir / methodFile("bpf", m, "gbr")));
      EXPECT_TRUE(g.ended);
      EXPECT_EQ(g.mm, mm);
      EXPECT_NE(std::find(g.attributes.begin(), g.attributes.end(),
                          c.design[0] == "--stripline" ? "%TF.FileFunction,Copper,L2,Inr*%" : "%TF.FileFunction,Copper,L1,Top*%"),
                g.attributes.end());
      ASSERT_EQ(g.regions.size(), 1u);
      std::vector<Pt> region = g.regions[0];
      ASSERT_GE(region.size(), 5u);
      EXPECT_EQ(region.front().x, region.back().x) << "the region is closed";
      EXPECT_EQ(region.front().y, region.back().y) << "the region is closed";
      region.pop_back();
      const std::vector<double> gCentres = checkOutline(region, e, c, tol, method + " Gerber");
      ASSERT_EQ(g.circles.size(), 1u);
      const auto [aperture, pad] = *g.circles.begin();
      EXPECT_NEAR(pad, c.vias.pad, tol);
      std::vector<Pt> pads;
      for (const auto& [a, p] : g.flashes) {
        EXPECT_EQ(a, aperture);
        pads.push_back(p);
      }
      checkVias(pads, gCentres, e, c, tol, method + " Gerber");

      // Excellon: one plated tool of the drill, its hits where the pads are.
      const testing::Drill d = testing::readDrill(readFile(f.dir / methodFile("bpf", m, "drl")));
      EXPECT_TRUE(d.ended);
      ASSERT_EQ(d.tools.size(), 1u);
      EXPECT_NEAR(d.tools.begin()->second, c.vias.drill, tol);
      ASSERT_EQ(d.hits.size(), pads.size());
      for (std::size_t i = 0; i < pads.size(); ++i) {
        EXPECT_NEAR(d.hits[i].second.x, pads[i].x, tol);
        EXPECT_NEAR(d.hits[i].second.y, pads[i].y, tol);
      }

      // The preview marks stub 1's dimensions with the design's values.
      const std::string svg = readFile(f.dir / methodFile("bpf", m, "svg"));
      char width[64];
      std::snprintf(width, sizeof width, mm ? "stub 1 width %.4f mm" : "stub 1 width %.5f in", e.stubW[0] * (mm ? 25.4 : 1));
      EXPECT_NE(svg.find(width), std::string::npos) << width;
      EXPECT_EQ(svg.substr(0, 4), "<svg");
      EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
  }
}

// --table prints every strip drawn, at full precision, and the files are written with it.
TEST(LayoutTable, ListsTheStripsDrawn) {
  Folder f;
  const auto r = run(f, {"--microstrip", "--table", "--method", "matthaei"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.files(), std::set<std::string>{});
  const Expected e = expectedDesign({"--microstrip"}, Method::MATTHAEI);
  std::istringstream in(r.out);
  std::string line;
  std::vector<std::pair<std::string, std::pair<double, double>>> rows;
  while (std::getline(in, line)) {
    if (line[0] == '#') continue;
    std::istringstream fields(line);
    std::string method, kind, k;
    double w = 0, len = 0;
    fields >> method >> kind >> k >> w >> len;
    EXPECT_EQ(method, "Matthaei");
    rows.push_back({kind + " " + k, {w, len}});
  }
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows.front().first, "feed 1");
  EXPECT_NEAR(rows.front().second.first, e.feedW, 1e-8);
  EXPECT_NEAR(rows.front().second.second, e.feedL, 1e-8);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rows[1 + 2 * k].first, "stub " + std::to_string(k + 1));
    EXPECT_NEAR(rows[1 + 2 * k].second.first, e.stubW[k], 1e-8);
    EXPECT_NEAR(rows[1 + 2 * k].second.second, e.stubL[k], 1e-8);
    if (k == 4) break;
    EXPECT_EQ(rows[2 + 2 * k].first, "line " + std::to_string(k + 1) + "," + std::to_string(k + 2));
    EXPECT_NEAR(rows[2 + 2 * k].second.first, e.lineW[k], 1e-8);
    EXPECT_NEAR(rows[2 + 2 * k].second.second, e.lineL[k], 1e-8);
  }
  EXPECT_EQ(rows.back().first, "feed 2");
}

// What cannot be built or asked is refused with one line naming the option at fault and status
// 2, and no file is written or replaced.
TEST(LayoutRefusals, OneLineAndNothingWritten) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // the start of the line
  } cases[] = {
      {{"--microstrip", "--z0", "1000"},
       "--microstrip: Matthaei stub 1 (547.110 ohms) needs an unrealizable strip width"},
      {{"--microstrip", "--z0", "400", "--method", "cristal"},
       "--microstrip: Cristal line 1,2 (481.704 ohms) needs an unrealizable strip width"},
      {{"--microstrip", "--z0", "3e38"}, "--z0: the Cristal design has no finite impedance for line 1,2 with z0 = 3e+38"},
      // On a substrate twice as thick the low-impedance stubs 2 and 3 grow wider than the line
      // between their centre lines (0.9535 + 0.9425)/2 - 0.7047 = 0.2433 inch.
      {{"--microstrip", "--h", "0.06"},
       "--microstrip: Matthaei stubs 2 and 3 overlap by 0.2432564 inch (widths 0.9535276 inch and 0.9424583 inch, "
       "0.7047366 inch apart): a thinner substrate (--h) narrows them"},
      {{"--stripline", "--h", "0.5", "--method", "cristal", "--mm"}, "--stripline: Cristal stubs 1 and 2 overlap by "},
      {{"--microstrip", "--via-pad", "0.2", "--via-pitch", "0.2"},
       "--via-pad: 0.2000000 inch is wider than the end of Cristal stub 2 (0.1472132 inch): give a --via-pad (and "
       "--via-drill) at most that wide"},
      {{"--microstrip", "--feed-length", "0.1"}, "--feed-length: 0.1000000 inch ends inside the Matthaei end stubs"},
      {{}, "--microstrip/--stripline: one is needed: an ideal design has no artwork"},
      {{"--microstrip", "--touchstone", "x"}, "--touchstone: is not an option of quendrix-layout"},
      {{"--microstrip", "--tand", "0.001"}, "--tand: is not an option of quendrix-layout: a loss of quendrix-response"},
      {{"--microstrip", "--from=100"}, "--from: is not an option of quendrix-layout"},
      {{"--microstrip", "--method", "both2"}, "--method: 'both2' is none of matthaei, cristal and both"},
      {{"--microstrip", "--mm", "--via-pad", "0.3"}, "--via-pad: 0.3 mm must be wider than the drill (0.4 mm)"},
      {{"--microstrip", "--mm", "--via-pitch", "0.5"}, "--via-pitch: 0.5 mm must be at least the pad (0.8 mm)"},
      {{"--microstrip", "--via-drill", "-1"}, "--via-drill: -1 must be greater than 0"},
      {{"--microstrip", "--mm=1"}, "--mm: takes no value"},
      {{"--microstrip", "--f0", "-3"}, "--f0: -3 must be greater than 0"},
      {{"--stripline", "--microstrip"}, "--stripline: cannot be combined with --microstrip"},
      {{"--microstrip", "--wobble"}, "--wobble: unknown option"},
      {{"--microstrip", "--prefix", "missing-folder/bpf"}, "--prefix: "},
      // Sizes bounded before they reach a file, a grid or a loop; no folder of --openems is left.
      {{"--microstrip", "--feed-length", "999"},
       "--feed-length: the Matthaei ports lie 1000.42 inch from the board's centre, beyond the 39.3701 inch the "
       "artwork allows"},
      {{"--microstrip", "--feed-length", "1e9", "--openems", "D"}, "--feed-length: the Matthaei ports lie 1e+09 inch"},
      {{"--microstrip", "--f0", "1", "--bw", "0.3"}, "--f0: the Matthaei copper reaches 4259.8 inch"},
      {{"--microstrip", "--via-drill", "2e-12", "--via-pad", "3e-12", "--via-pitch", "4e-12"},
       "--via-drill: 2e-12 inch is below the smallest drill, 0.000393701 inch"},
      {{"--microstrip", "--mm", "--h", "0.8", "--f0", "120", "--bw", "36", "--n", "3", "--feed-length", "120",
        "--via-drill", "0.01", "--via-pad", "0.011", "--via-pitch", "0.011"},
       "--via-pitch: puts 1042 vias across the end of Matthaei stub 2 (270.910886 mm), more than the 1000 a row "
       "may hold"},
      {{"--microstrip", "--f0", "20000", "--bw", "6000", "--h", "0.0047", "--via-pad", "0.003", "--via-drill", "0.002",
        "--via-pitch", "0.004", "--feed-length", "38", "--openems", "D"},
       "--openems: the matthaei simulation would need 176810050 cells, more than the 100000000 a simulation may have"},
      // The full-wave grid given outright: keys known, each once, within its bounds.
      {{"--microstrip", "--table", "--em-grid", "edge=0.2"},
       "--em-grid: is an option of the full-wave check: give --openems DIR"},
      {{"--microstrip", "--openems", "D", "--em-grid", "edge=0.2,cells=3"},
       "--em-grid: 'edge=0.2,cells=3' is not KEY=VALUE,... (keys edge, wavelength, substrate, margin, ringdown)"},
      {{"--microstrip", "--openems", "D", "--em-grid", "edge=0.2,,margin=5"}, "--em-grid: 'edge=0.2,,margin=5' is not"},
      {{"--microstrip", "--openems", "D", "--em-grid", "margin=5,margin=6"},
       "--em-grid: 'margin=5,margin=6' gives margin twice"},
      {{"--microstrip", "--openems", "D", "--em-grid", "edge=0.001"},
       "--em-grid: 'edge=0.001': the cell at the copper's edges is from 0.01 to 5 mm"},
      {{"--microstrip", "--openems", "D", "--em-grid", "substrate=2.5"},
       "--em-grid: 'substrate=2.5': the cells across the substrate are a whole number from 1 to 20"},
      {{"--microstrip", "--openems", "D", "--em-grid", "wavelength=nan"},
       "--em-grid: 'wavelength=nan': the cells a wavelength are from 10 to 200"},
      {{"--microstrip", "--openems", "D", "--em-grid", "ringdown=1e400"},
       "--em-grid: 'ringdown=1e400': the ring-down is from 10 to 120 dB"},
      {{"--microstrip", "--openems", "D", "--em-grid", "edge=0.01,wavelength=200,substrate=20,margin=200"},
       "--openems: the matthaei simulation would need"},
      // The test board: its options only with it, a margin too narrow for the fence, launches
      // that would reach the end stubs, a stripline too thin for KiCad's fourth layer.
      {{"--microstrip", "--fence-pitch", "3"}, "--fence-pitch: is an option of the test board: give --board or --kicad"},
      {{"--microstrip", "--board", "--board-margin", "1", "--mm"},
       "--board-margin: 1 mm leaves no room for the via fence and its gap to the Matthaei copper: give at least 2.65 mm"},
      {{"--microstrip", "--kicad", "--feed-length", "0.2"},
       "--feed-length: the Matthaei launches reach 0.137795 inch from the ports, within their gap of the end stubs "
       "(0.0925519 inch away): give a longer --feed-length"},
      {{"--microstrip", "--board", "--mm", "--fence-inset", "0.3"},
       "--fence-inset: 0.3 mm puts the fence's pads beyond the ground planes: give at least 0.65 mm"},
      {{"--stripline", "--h", "0.004", "--kicad"},
       "--kicad: a stripline board in KiCad has a fourth copper layer, left empty between the strip and the lower "
       "ground: B must exceed 3 T"},
      // --openems removes the results in its folders: not those the compensation reads.
      {{"--microstrip", "--compensate-em", "D", "--openems", "D"},
       "--openems: 'D' is the folder --compensate-em reads: writing the set-up there would remove the result fitted"},
      {{"--microstrip", "--compensate-em", "E", "--earlier-em", "D", "--openems", "D"},
       "--openems: 'D' is a folder --earlier-em reads"},
  };
  for (const auto& c : cases) {
    Folder f;
    f.write("bpf-matthaei.gbr", "earlier\n");
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "--prefix") == args.end()) args.insert(args.end(), {"--prefix", "bpf"});
    args.push_back("--table");
    const auto r = run(f, args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind("quendrix-layout: " + c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(f.files(), std::set<std::string>{"bpf-matthaei.gbr"}) << c.message;
    EXPECT_EQ(readFile(f.dir / "bpf-matthaei.gbr"), "earlier\n") << c.message;
  }
  // Nothing to write at all.
  Folder f;
  const auto r = run(f, {"--microstrip"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quendrix-layout: --prefix: is needed (or --table or --openems): nothing to write\n");
}

// A run refused once the full-wave folders are made (here by a --prefix file that is a folder)
// takes away the folders it made, and leaves an earlier folder and its result as they were.
TEST(LayoutRefusals, AFullWaveFolderMadeForARefusedRunIsRemoved) {
  Folder f;
  std::filesystem::create_directory(f.dir / "bpf-cristal.gbr");
  std::filesystem::create_directories(f.dir / "old/matthaei");
  f.write("old/matthaei/em-result.txt", "earlier\n");
  for (const char* dir : {"new", "old"}) {
    const auto r = run(f, {"--microstrip", "--prefix", "bpf", "--openems", dir});
    EXPECT_EQ(r.status, 2) << dir;
    EXPECT_EQ(r.err.rfind("quendrix-layout: --prefix: ", 0), 0u) << r.err;
    EXPECT_EQ(f.files(), (std::set<std::string>{"bpf-cristal.gbr", "old", "old/matthaei", "old/matthaei/em-result.txt"}))
        << dir;
  }
}

// A full-wave result that cannot be fitted, or a set-up that draws no board, is refused with
// nothing written; so is an earlier pass that shares none of the result's frequencies in the band.
TEST(LayoutCompensateEm, RefusesAResultItCannotFit) {
  Folder f;
  ASSERT_EQ(run(f, {"--microstrip", "--method", "cristal", "--openems", "em"}).status, 0);
  // The circuit's response (MHz, dB and degrees) as the engine's result would give it.
  struct Sample {
    double f;
    std::complex<double> s11, s21;
  };
  std::vector<Sample> samples;
  std::istringstream touchstone(readFile(f.dir / "em/cristal/circuit.s2p"));
  for (std::string line; std::getline(touchstone, line);) {
    if (line.empty() || line[0] == '!' || line[0] == '#') continue;
    std::istringstream w(line);
    double fMHz, db11, deg11, db21, deg21;
    w >> fMHz >> db11 >> deg11 >> db21 >> deg21;
    auto value = [](double db, double deg) { return std::polar(std::pow(10.0, db / 20), deg * M_PI / 180); };
    samples.push_back({fMHz, value(db11, deg11), value(db21, deg21)});
  }
  ASSERT_EQ(samples.size(), 800u);
  const std::string setup = readFile(f.dir / "em/cristal/em-setup.txt");
  // The result file of every `step`th sample, its frequency scaled and shifted, its S scaled.
  auto result = [&](std::size_t step, double fScale, double sScale, double fShift = 0) {
    std::string t = "# cells 7\n# seconds 1.0\n";
    char buf[200];
    for (std::size_t i = 0; i < samples.size(); i += step) {
      const Sample& s = samples[i];
      std::snprintf(buf, sizeof buf, "%.6f %.12e %.12e %.12e %.12e\n", s.f * fScale + fShift, s.s11.real() * sScale,
                    s.s11.imag() * sScale, s.s21.real() * sScale, s.s21.imag() * sScale);
      t += buf;
    }
    return t;
  };
  const std::string good = result(1, 1, 1);
  std::string huge = good;
  const std::size_t at = huge.find("\n1500.000000 ") + 1;
  huge.replace(at, huge.find('\n', at) - at, "1500.000000 1e300 0 0 0");
  const struct {
    std::string result, setup;
    std::vector<std::string> more;
    std::string message;
  } cases[] = {
      {result(1, 1e-3, 1), setup, {},
       "--compensate-em: em/cristal/em-result.txt spans 0.0075 to 6 MHz: the fit needs 1500 to 4500 MHz"},
      {result(80, 1, 1), setup, {},
       "--compensate-em: em/cristal/em-result.txt has no sample for 600 MHz from 1207.5 MHz on: the fit needs one at "
       "least every 75 MHz from 1500 to 4500 MHz"},
      {result(1, 1, 10), setup, {}, "--compensate-em: em/cristal/em-result.txt gives |S| = "},
      {huge, setup, {}, "--compensate-em: em/cristal/em-result.txt gives |S| = 1e+300 at 1500 MHz, above the 1.05"},
      {good, setup + "extra-stub-1 -1\n", {},
       "--compensate-em: em/cristal/em-setup.txt draws no board: Cristal stub 1 would be drawn -0."},
      {good, setup, {"--earlier-em", "off"},
       "--earlier-em: off/cristal/em-result.txt has no sample at 2550 MHz, where the result it teaches the tuning "
       "about has one in the band"},
  };
  std::filesystem::create_directories(f.dir / "off/cristal");
  f.write("off/cristal/em-setup.txt", setup);
  f.write("off/cristal/em-result.txt", result(1, 1, 1, 1.0));
  for (const auto& c : cases) {
    f.write("em/cristal/em-result.txt", c.result);
    f.write("em/cristal/em-setup.txt", c.setup);
    const std::set<std::string> before = f.files();
    std::vector<std::string> args{"--microstrip", "--method", "cristal", "--compensate-em", "em", "--prefix", "bpf",
                                  "--table"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const auto r = run(f, args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind("quendrix-layout: " + c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(f.files(), before) << c.message;
  }
  // A result that is no regular file, or larger than any the check writes, is not read.
  f.write("em/cristal/em-setup.txt", setup);
  f.write("em/cristal/em-result.txt", std::string(std::size_t{9} << 20, '#'));
  std::filesystem::remove(f.dir / "off/cristal/em-result.txt");
  ASSERT_EQ(::mkfifo((f.dir / "off/cristal/em-result.txt").c_str(), 0666), 0);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } unread[] = {
      {{"--compensate-em", "em"}, "--compensate-em: cannot read em/cristal/em-result.txt: it is larger than 8388608 bytes"},
      {{"--compensate-em", "off"}, "--compensate-em: cannot read off/cristal/em-result.txt: it is a FIFO, not a regular file"},
  };
  for (const auto& c : unread) {
    std::vector<std::string> args{"--microstrip", "--method", "cristal", "--prefix", "bpf", "--table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run(f, args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "quendrix-layout: " + c.message + "\n");
  }
  // The result as it should be is fitted.
  f.write("em/cristal/em-result.txt", good);
  f.write("em/cristal/em-setup.txt", setup);
  const auto r = run(f, {"--microstrip", "--method", "cristal", "--compensate-em", "em", "--table"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(LayoutHelp, DescribesTheSharedDesignOptionsAndNoOtherProgramsOnes) {
  Folder f;
  const auto r = run(f, {"--microstrip", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--f0 MHZ", "--attenuation DB", "--z0 OHMS", "--microstrip", "--stripline", "--h INCHES",
                             "--method NAME", "--prefix P", "--via-drill", "--via-pad", "--via-pitch", "--feed-length",
                             "--mm", "--table"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  for (const char* option : {"--touchstone", "--load", "--points", "--svg", "--tand", "--rho"})
    EXPECT_EQ(r.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace quendrix::artwork
