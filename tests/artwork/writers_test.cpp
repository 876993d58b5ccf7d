// The artwork's file writers as units: each writer given a layout whose every coordinate is known,
// its text read back independently and compared with that layout, in inches and in millimetres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "artwork/board.h"
#include "artwork/board_files.h"
#include "artwork/files.h"
#include "artwork/geometry.h"
#include "artwork_files.h"
#include "design/design.h"
#include "file_readers.h"

namespace quendrix::artwork {
namespace {

// ---- The fixture -------------------------------------------------------------------------------

// Two stubs on a through line, inches. Every number is a sum of powers of two, so the coordinates
// below are exact and the numbers the files must print can be worked out by hand.
//
//   port 1 ---feed 1--- stub 1 ---line 1,2--- stub 2 ---feed 2--- port 2
//
// Stub 1 at x = -0.375, 0.25 wide, 0.625 long (to its via row); stub 2 at x = +0.375, 0.1875 wide,
// 0.5 long; line 1,2 0.0625 wide and 0.75 long between them; feeds 0.125 wide. Vias: 0.03125 drill
// in 0.0625 pads at most 0.125 apart: 3 across stub 1's end (its outer centres 0.1875 apart), 2
// across stub 2's (0.125 apart). The copper goes half a pad (0.03125) beyond each via row.
constexpr double FEED_W = 0.125, STUB1_W = 0.25, STUB2_W = 0.1875, LINE_W = 0.0625;
constexpr double STUB1_L = 0.625, STUB2_L = 0.5, LINE_L = 0.75, FEED_L = 0.5;
constexpr double STUB1_X = -0.375, STUB2_X = 0.375;
constexpr double DRILL = 0.03125, PAD = 0.0625, PITCH = 0.125;

// The layout with feeds `feed` long: the ports at -(0.375 + feed) and +(0.375 + feed).
Layout twoStubs(double feed = FEED_L) {
  Layout l;
  l.method = Method::CRISTAL;
  l.viaRule = {DRILL, PAD, PITCH};
  l.feedLength = feed;
  l.feed1 = {"feed 1", FEED_W, feed, feed, FEED_W, STUB1_X - feed, 50.0f};
  l.stubs = {{"stub 1", STUB1_W, STUB1_L, STUB1_L, STUB1_W, STUB1_X, 25.339f},
             {"stub 2", STUB2_W, STUB2_L, STUB2_L, STUB2_W, STUB2_X, 36.443f}};
  l.lines = {{"line 1,2", LINE_W, LINE_L, LINE_L, LINE_W, STUB1_X, 60.213f}};
  l.feed2 = {"feed 2", FEED_W, feed, feed, FEED_W, STUB2_X, 50.0f};
  // The top edge from port 1 to port 2, then its mirror image back.
  const double p1 = STUB1_X - feed, p2 = STUB2_X + feed;
  const double top1 = STUB1_L + PAD / 2, top2 = STUB2_L + PAD / 2;
  l.outline = {{p1, FEED_W / 2},
               {STUB1_X - STUB1_W / 2, FEED_W / 2},
               {STUB1_X - STUB1_W / 2, top1},
               {STUB1_X + STUB1_W / 2, top1},
               {STUB1_X + STUB1_W / 2, LINE_W / 2},
               {STUB2_X - STUB2_W / 2, LINE_W / 2},
               {STUB2_X - STUB2_W / 2, top2},
               {STUB2_X + STUB2_W / 2, top2},
               {STUB2_X + STUB2_W / 2, FEED_W / 2},
               {p2, FEED_W / 2}};
  for (std::size_t i = l.outline.size(); i-- > 0;) l.outline.push_back({l.outline[i].x, -l.outline[i].y});
  // Each stub's top row, then its bottom row.
  for (const double y : {STUB1_L, -STUB1_L})
    for (const double dx : {-0.09375, 0.0, 0.09375}) l.vias.push_back({STUB1_X + dx, y});
  for (const double y : {STUB2_L, -STUB2_L})
    for (const double dx : {-0.0625, 0.0625}) l.vias.push_back({STUB2_X + dx, y});
  l.viasPerStub = {3, 2};
  return l;
}

const std::string SUMMARY = "Cristal, two stubs drawn by hand";

// Both units, with what a file in each must say.
struct UnitCase {
  Units u;
  double scale;          // file units per inch
  const char* gerberFs;  // the format statement: integer and decimal digits
  const char* gerberMo;
  int gerberDigits;  // most digits a coordinate may have
  const char* drillUnit;
};
const UnitCase UNITS[] = {
    {Units{false}, 1.0, "%FSLAX36Y36*%", "%MOIN*%", 9, "INCH"},
    {Units{true}, 25.4, "%FSLAX46Y46*%", "%MOMM*%", 10, "METRIC"},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// ---- Gerber ------------------------------------------------------------------------------------

TEST(GerberFile, DeclaresItsFormatUnitsAndAttributes) {
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    const std::vector<std::string> g = linesOf(gerberFile(twoStubs(), SUMMARY, Construction{}, uc.u));
    ASSERT_FALSE(g.empty());
    // The format and unit come before the first operation; a file in one unit never states the other.
    const std::size_t fs = indexOf(g, uc.gerberFs), mo = indexOf(g, uc.gerberMo), region = indexOf(g, "G36*");
    ASSERT_LT(fs, g.size());
    ASSERT_LT(mo, g.size());
    EXPECT_LT(fs, region);
    EXPECT_LT(mo, region);
    EXPECT_EQ(std::count_if(g.begin(), g.end(), [](const std::string& s) { return s.rfind("%FS", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(g.begin(), g.end(), [](const std::string& s) { return s.rfind("%MO", 0) == 0; }), 1);
    // The summary in a comment; the file's own attributes.
    EXPECT_EQ(g.front(), "G04 quendrix-layout: " + SUMMARY + "*");
    for (const char* attribute : {"%TF.GenerationSoftware,Quendrix,quendrix-layout,1.0*%", "%TF.Part,Single*%",
                                  "%TF.FilePolarity,Positive*%", "%LPD*%"})
      EXPECT_TRUE(hasLine(g, attribute)) << attribute;
    // The via pad aperture carries its function, and so does the region; both are cleared after.
    const std::size_t viaPad = indexOf(g, "%TA.AperFunction,ViaPad*%"),
                      conductor = indexOf(g, "%TA.AperFunction,Conductor*%");
    std::size_t aperture = g.size();
    for (std::size_t i = 0; i < g.size(); ++i)
      if (g[i].rfind("%ADD10C,", 0) == 0) aperture = i;
    ASSERT_LT(aperture, g.size());
    EXPECT_LT(viaPad, aperture);
    EXPECT_EQ(g[aperture + 1], "%TD*%");
    EXPECT_LT(conductor, region);
    EXPECT_GT(conductor, aperture);
    const std::size_t regionEnd = indexOf(g, "G37*");
    ASSERT_LT(regionEnd + 1, g.size());
    EXPECT_EQ(g[regionEnd + 1], "%TD*%");
    EXPECT_EQ(g.back(), "M02*") << "the last line ends the file";
  }
  // The layer: the top copper in microstrip, the inner conductor of the three in stripline.
  const struct {
    Medium medium;
    const char* function;
  } layers[] = {{Medium::microstrip, "%TF.FileFunction,Copper,L1,Top*%"},
                {Medium::stripline, "%TF.FileFunction,Copper,L2,Inr*%"}};
  for (const auto& layer : layers) {
    const std::vector<std::string> g =
        linesOf(gerberFile(twoStubs(), SUMMARY, Construction{layer.medium, 0.031f, 2.2f, 0.0014f}, Units{}));
    EXPECT_TRUE(hasLine(g, layer.function)) << layer.function;
    EXPECT_EQ(
        std::count_if(g.begin(), g.end(), [](const std::string& s) { return s.rfind("%TF.FileFunction", 0) == 0; }), 1);
  }
}

// One dark region tracing the outline vertex by vertex and closed on its first point, one flash
// of the pad aperture at each via centre; every coordinate a whole number of millionths of the
// unit, without a decimal point, within the declared digits.
TEST(GerberFile, OneRegionOfTheOutlineAndOneFlashPerVia) {
  const Layout l = twoStubs();
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    const std::string text = gerberFile(l, SUMMARY, Construction{}, uc.u);
    const testing::Gerber g = testing::readGerber(text);
    EXPECT_EQ(g.mm, uc.u.mm);
    EXPECT_TRUE(g.ended);
    ASSERT_EQ(g.regions.size(), 1u);
    const std::vector<testing::Pt>& region = g.regions[0];
    ASSERT_EQ(region.size(), l.outline.size() + 1);
    const double tol = 0.5e-6 / uc.scale + 1e-12;  // half the last digit, in inches
    for (std::size_t i = 0; i <= l.outline.size(); ++i) {
      const Point& p = l.outline[i % l.outline.size()];
      EXPECT_NEAR(region[i].x, p.x, tol) << "vertex " << i;
      EXPECT_NEAR(region[i].y, p.y, tol) << "vertex " << i;
    }
    ASSERT_EQ(g.circles.size(), 1u);
    EXPECT_NEAR(g.circles.begin()->second, PAD, tol);
    ASSERT_EQ(g.flashes.size(), l.vias.size());
    for (std::size_t i = 0; i < l.vias.size(); ++i) {
      EXPECT_EQ(g.flashes[i].first, g.circles.begin()->first);
      EXPECT_NEAR(g.flashes[i].second.x, l.vias[i].x, tol) << "via " << i;
      EXPECT_NEAR(g.flashes[i].second.y, l.vias[i].y, tol) << "via " << i;
    }
    // Every coordinate: a sign and digits only.
    for (const std::string& line : linesOf(text)) {
      if (line.empty() || line[0] != 'X') continue;
      const std::size_t y = line.find('Y'), d = line.find('D');
      for (const std::string& v : {line.substr(1, y - 1), line.substr(y + 1, d - y - 1)}) {
        const std::string digits = v[0] == '-' ? v.substr(1) : v;
        EXPECT_FALSE(digits.empty()) << line;
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << line;
        EXPECT_LE(static_cast<int>(digits.size()), uc.gerberDigits) << line;
      }
    }
  }
  // The first vertex, port 1's top corner (-0.875, 0.0625) inches, by hand: in inches and in mm
  // (-22.225, 1.5875).
  EXPECT_NE(gerberFile(l, SUMMARY, Construction{}, Units{false}).find("\nX-875000Y62500D02*\n"), std::string::npos);
  EXPECT_NE(gerberFile(l, SUMMARY, Construction{}, Units{true}).find("\nX-22225000Y1587500D02*\n"), std::string::npos);
  EXPECT_NE(gerberFile(l, SUMMARY, Construction{}, Units{true}).find("\n%ADD10C,1.587500*%\n"), std::string::npos);
}

// ---- Excellon ----------------------------------------------------------------------------------

// The farthest copper and vias the artwork draws (MAX_BOARD_REACH from the centre, in x and in y)
// still fit the digits the file declares, in both units.
TEST(GerberFile, TheArtworksReachFitsTheDeclaredFormat) {
  Layout l = twoStubs();
  for (Point& p : l.outline) p = {std::copysign(MAX_BOARD_REACH, p.x), std::copysign(MAX_BOARD_REACH, p.y)};
  for (Point& v : l.vias) v = {-MAX_BOARD_REACH, MAX_BOARD_REACH};
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    int coordinates = 0;
    for (const std::string& line : linesOf(gerberFile(l, SUMMARY, Construction{}, uc.u))) {
      if (line.empty() || line[0] != 'X') continue;
      const std::size_t y = line.find('Y'), d = line.find('D');
      for (const std::string& v : {line.substr(1, y - 1), line.substr(y + 1, d - y - 1)}) {
        EXPECT_LE(static_cast<int>(v.size() - (v[0] == '-' ? 1 : 0)), uc.gerberDigits) << line;
        ++coordinates;
      }
    }
    EXPECT_EQ(coordinates, 2 * static_cast<int>(l.outline.size() + 1 + l.vias.size()));
  }
}

TEST(DrillFile, OneToolOfTheDrillAndOneHitPerViaAtItsCentre) {
  const Layout l = twoStubs();
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    const std::string text = drillFile(l, SUMMARY, uc.u);
    const std::vector<std::string> d = linesOf(text);
    ASSERT_GE(d.size(), 3u);
    // The header: from M48 to %, its unit and tool inside it; the holes said to be plated.
    EXPECT_EQ(d.front(), "M48");
    const std::size_t end = indexOf(d, "%");
    ASSERT_LT(end, d.size());
    EXPECT_LT(indexOf(d, uc.drillUnit), end);
    EXPECT_EQ(indexOf(d, "; quendrix-layout: " + SUMMARY), 1u);
    bool plated = false;
    for (std::size_t i = 0; i < end; ++i)
      plated = plated || (d[i][0] == ';' && d[i].find("plated") != std::string::npos);
    EXPECT_TRUE(plated);
    EXPECT_EQ(d.back(), "M30");

    const testing::Drill drill = testing::readDrill(text);
    EXPECT_EQ(drill.mm, uc.u.mm);
    EXPECT_TRUE(drill.ended);
    const double tol = 0.5e-6 / uc.scale + 1e-12;
    ASSERT_EQ(drill.tools.size(), 1u);
    EXPECT_NEAR(drill.tools.begin()->second, DRILL, tol);
    ASSERT_EQ(drill.hits.size(), l.vias.size());
    for (std::size_t i = 0; i < l.vias.size(); ++i) {
      EXPECT_EQ(drill.hits[i].first, drill.tools.begin()->first) << "the tool selected before the hits";
      EXPECT_NEAR(drill.hits[i].second.x, l.vias[i].x, tol) << "via " << i;
      EXPECT_NEAR(drill.hits[i].second.y, l.vias[i].y, tol) << "via " << i;
    }
  }
  // Stub 1's first via (-0.46875, 0.625) inches and the 0.03125 inch drill, by hand, in both units.
  const std::vector<std::string> inch = linesOf(drillFile(l, SUMMARY, Units{false}));
  EXPECT_TRUE(hasLine(inch, "T1C0.031250"));
  EXPECT_TRUE(hasLine(inch, "X-0.468750Y0.625000"));
  const std::vector<std::string> mm = linesOf(drillFile(l, SUMMARY, Units{true}));
  EXPECT_TRUE(hasLine(mm, "T1C0.793750"));
  EXPECT_TRUE(hasLine(mm, "X-11.906250Y15.875000"));
}

// ---- DXF ---------------------------------------------------------------------------------------

// The group codes and values of a DXF file.
std::vector<std::pair<int, std::string>> dxfPairs(const std::string& text) {
  const std::vector<std::string> lines = linesOf(text);
  EXPECT_EQ(lines.size() % 2, 0u) << "code and value lines in pairs";
  std::vector<std::pair<int, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    EXPECT_EQ(lines[i].find_first_not_of(" 0123456789"), std::string::npos) << "a group code: " << lines[i];
    pairs.emplace_back(std::stoi(lines[i]), lines[i + 1]);
  }
  return pairs;
}

TEST(DxfFile, SectionsAClosedCopperPolylineAndACirclePerVia) {
  const Layout l = twoStubs();
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    const std::string text = dxfFile(l, uc.u);
    const auto pairs = dxfPairs(text);
    ASSERT_GE(pairs.size(), 8u);
    // A header that names the R12 format, then the entities; each section ended; EOF last.
    using P = std::pair<int, std::string>;
    const std::vector<P> head(pairs.begin() + 1, pairs.begin() + 8);
    EXPECT_EQ(head, (std::vector<P>{{0, "SECTION"},
                                    {2, "HEADER"},
                                    {9, "$ACADVER"},
                                    {1, "AC1009"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"}}));
    EXPECT_EQ(pairs[0].first, 999);
    EXPECT_NE(pairs[0].second.find(std::string("units: ") + uc.u.name()), std::string::npos) << pairs[0].second;
    EXPECT_EQ(pairs[pairs.size() - 2], (P{0, "ENDSEC"}));
    EXPECT_EQ(pairs.back(), (P{0, "EOF"}));
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), P{0, "SECTION"}), 2);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), P{0, "ENDSEC"}), 2);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), P{0, "SEQEND"}), 1);

    // Read in the file's own unit: the numbers are at full precision, so they come back exactly.
    const testing::Dxf dxf = testing::readDxf(text, 1.0);
    EXPECT_TRUE(dxf.ended);
    ASSERT_EQ(dxf.polylines.size(), 1u);
    EXPECT_EQ(dxf.polylines[0].layer, "COPPER");
    EXPECT_TRUE(dxf.polylines[0].closed);
    const std::vector<testing::Pt>& v = dxf.polylines[0].vertices;
    ASSERT_EQ(v.size(), l.outline.size()) << "the closing vertex is the flag's, not repeated";
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].x, l.outline[i].x * uc.scale) << "vertex " << i;
      EXPECT_EQ(v[i].y, l.outline[i].y * uc.scale) << "vertex " << i;
    }
    ASSERT_EQ(dxf.circles.size(), l.vias.size());
    for (std::size_t i = 0; i < l.vias.size(); ++i) {
      EXPECT_EQ(dxf.circles[i].layer, "VIAS");
      EXPECT_EQ(dxf.circles[i].centre.x, l.vias[i].x * uc.scale) << "via " << i;
      EXPECT_EQ(dxf.circles[i].centre.y, l.vias[i].y * uc.scale) << "via " << i;
      EXPECT_EQ(dxf.circles[i].radius, DRILL / 2 * uc.scale) << "the drill's radius, not the pad's";
    }
  }
}

// ---- The preview -------------------------------------------------------------------------------

#ifdef QUENDRIX_HAVE_EXPAT
using circuit::testing::parseXml;
using circuit::testing::XmlDocument;
using circuit::testing::XmlElement;

double attribute(const XmlElement& e, const char* name) { return std::stod(e.attributes.at(name)); }

// The numbers of an SVG path's d attribute, as x, y pairs (the letters dropped).
std::vector<std::pair<double, double>> pathPoints(const std::string& d) {
  std::string numbers = d;
  for (char& ch : numbers)
    if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'e') ch = ' ';
  std::istringstream in(numbers);
  std::vector<std::pair<double, double>> xy;
  for (double x, y; in >> x >> y;) xy.emplace_back(x, y);
  return xy;
}

// The drawing's scale and placement, found from the copper path itself: the path's extremes are
// the ports and the highest and lowest copper. Maps drawing units back to inches.
struct Mapping {
  double x0 = 0, left = 0, centre = 0, k = 0;
  double x(double X) const { return x0 + (X - left) / k; }
  double y(double Y) const { return (centre - Y) / k; }
};

// The first number of a label after its words, e.g. 0.25 of "stub 1 width 0.25000 in".
double labelValue(const std::string& text, const std::string& words) { return std::stod(text.substr(words.size())); }

// The distance from a point to a segment.
double distanceTo(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double t = std::clamp(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Checks a preview of l in unit u against l itself; `where` names the case.
void checkPreview(const Layout& l, const std::string& summary, const Units& u, const std::string& where) {
  SCOPED_TRACE(where);
  const std::string svg = svgPreview(l, summary, u);
  const XmlDocument d = parseXml(svg);
  ASSERT_TRUE(d.wellFormed) << d.error;
  ASSERT_FALSE(d.elements.empty());
  const XmlElement& root = d.elements.front();
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  double v0 = 0, v1 = 0, W = 0, H = 0;
  ASSERT_EQ(std::sscanf(root.attributes.at("viewBox").c_str(), "%lf %lf %lf %lf", &v0, &v1, &W, &H), 4);
  EXPECT_EQ(v0, 0.0);
  EXPECT_EQ(v1, 0.0);
  EXPECT_EQ(attribute(root, "width"), W);
  EXPECT_EQ(attribute(root, "height"), H);

  // Every coordinate of every element lies in the view box.
  for (const XmlElement& e : d.elements) {
    for (const char* a : {"x", "x1", "x2", "cx"}) {
      if (!e.attributes.count(a)) continue;
      EXPECT_GE(attribute(e, a), 0.0) << e.name << " " << a << " " << e.text;
      EXPECT_LE(attribute(e, a), W) << e.name << " " << a << " " << e.text;
    }
    for (const char* a : {"y", "y1", "y2", "cy"}) {
      if (!e.attributes.count(a)) continue;
      EXPECT_GE(attribute(e, a), 0.0) << e.name << " " << a << " " << e.text;
      EXPECT_LE(attribute(e, a), H) << e.name << " " << a << " " << e.text;
    }
    if (e.attributes.count("d"))
      for (const auto& [x, y] : pathPoints(e.attributes.at("d"))) {
        EXPECT_TRUE(x >= 0 && x <= W && y >= 0 && y <= H) << "path point " << x << " " << y;
      }
  }

  // The title and the summary under the drawing.
  const auto title =
      std::find_if(d.elements.begin(), d.elements.end(), [](const XmlElement& e) { return e.name == "title"; });
  ASSERT_NE(title, d.elements.end());
  EXPECT_EQ(title->text, "quendrix-layout: " + summary);
  std::vector<const XmlElement*> texts;
  for (const XmlElement& e : d.elements)
    if (e.name == "text") texts.push_back(&e);
  // The summary under the drawing, cut into lines after its commas where it is too wide for one:
  // the lines, joined again, are the summary.
  {
    bool found = false;
    for (std::size_t i = 0; i < texts.size() && !found; ++i) {
      std::string joined = texts[i]->text;
      for (std::size_t j = i + 1; j < texts.size() && joined.size() < summary.size(); ++j) joined += " " + texts[j]->text;
      found = joined == summary;
    }
    EXPECT_TRUE(found) << "the summary under the drawing";
  }

  // The copper: one path, vertex for vertex the outline under one scale (the same along x and y),
  // the through line's centre line half way between its top and bottom.
  std::vector<std::pair<double, double>> path;
  for (const XmlElement& e : d.elements)
    if (e.name == "path") {
      EXPECT_TRUE(path.empty()) << "one copper path";
      path = pathPoints(e.attributes.at("d"));
    }
  ASSERT_EQ(path.size(), l.outline.size());
  double minX = path[0].first, maxX = minX, minY = path[0].second, maxY = minY;
  double x0 = l.outline[0].x, x1 = x0, top = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    minX = std::min(minX, path[i].first);
    maxX = std::max(maxX, path[i].first);
    minY = std::min(minY, path[i].second);
    maxY = std::max(maxY, path[i].second);
    x0 = std::min(x0, l.outline[i].x);
    x1 = std::max(x1, l.outline[i].x);
    top = std::max(top, l.outline[i].y);
  }
  const Mapping m{x0, minX, (minY + maxY) / 2, (maxX - minX) / (x1 - x0)};
  EXPECT_NEAR((maxY - minY) / (2 * top), m.k, 0.002 / top) << "one scale along x and y";
  const double tol = 0.0011 / m.k;  // three decimals of a drawing unit, in inches
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_NEAR(m.x(path[i].first), l.outline[i].x, tol) << "vertex " << i;
    EXPECT_NEAR(m.y(path[i].second), l.outline[i].y, tol) << "vertex " << i;
  }

  // A circle at each via: the drill to scale at least, and no wider than the pad (but for a dot
  // of a unit or so, where the pad itself would hardly show).
  std::vector<const XmlElement*> circles;
  for (const XmlElement& e : d.elements)
    if (e.name == "circle") circles.push_back(&e);
  ASSERT_EQ(circles.size(), l.vias.size());
  for (std::size_t i = 0; i < circles.size(); ++i) {
    EXPECT_NEAR(m.x(attribute(*circles[i], "cx")), l.vias[i].x, tol) << "via " << i;
    EXPECT_NEAR(m.y(attribute(*circles[i], "cy")), l.vias[i].y, tol) << "via " << i;
    EXPECT_GE(attribute(*circles[i], "r"), l.viaRule.drill / 2 * m.k - 0.0011) << "via " << i;
    EXPECT_LE(attribute(*circles[i], "r"), std::max(l.viaRule.pad / 2 * m.k, 1.0) + 0.0011) << "via " << i;
  }

  // The lines, in inches.
  struct Segment {
    double x1, y1, x2, y2;
    bool dashed;
    double X1, Y1, X2, Y2;  // as drawn
  };
  std::vector<Segment> segments;
  for (const XmlElement& e : d.elements) {
    if (e.name != "line") continue;
    const double X1 = attribute(e, "x1"), Y1 = attribute(e, "y1"), X2 = attribute(e, "x2"), Y2 = attribute(e, "y2");
    segments.push_back(
        {m.x(X1), m.y(Y1), m.x(X2), m.y(Y2), e.attributes.count("stroke-dasharray") > 0, X1, Y1, X2, Y2});
  }
  // A solid segment from (ax, ay) to (bx, by) in either direction (a coordinate given as NaN may
  // be anything).
  auto near = [&](double a, double b) { return std::isnan(b) || std::abs(a - b) <= tol; };
  auto find = [&](double ax, double ay, double bx, double by, bool dashed) -> const Segment* {
    for (const Segment& s : segments) {
      if (s.dashed != dashed) continue;
      if ((near(s.x1, ax) && near(s.y1, ay) && near(s.x2, bx) && near(s.y2, by)) ||
          (near(s.x2, ax) && near(s.y2, ay) && near(s.x1, bx) && near(s.y1, by)))
        return &s;
    }
    return nullptr;
  };
  const double any = std::numeric_limits<double>::quiet_NaN();

  // The through line's centre line, dashed from port to port.
  EXPECT_NE(find(x0, 0, x1, 0, true), nullptr) << "the through line's centre line";

  // A dimension: a solid line between the two points it measures, a tick across each end and a
  // label by it giving the measure in the unit asked for.
  const std::string unit = u.mm ? " mm" : " in";
  auto dimension = [&](const std::string& words, double value, double ax, double ay, double bx, double by) {
    SCOPED_TRACE(words);
    const Segment* s = find(ax, ay, bx, by, false);
    ASSERT_NE(s, nullptr) << "no dimension line between the points it measures";
    // A measure along x is drawn level, one along y upright.
    const bool horizontal = std::isnan(ay);
    if (horizontal) {
      EXPECT_EQ(s->Y1, s->Y2) << "level";
    } else {
      EXPECT_EQ(s->X1, s->X2) << "upright";
    }
    for (const auto& [ex, ey] : {std::pair{s->X1, s->Y1}, std::pair{s->X2, s->Y2}}) {
      const bool ticked = std::any_of(segments.begin(), segments.end(), [&](const Segment& t) {
        if (&t == s || t.dashed) return false;
        const bool across =
            horizontal ? t.X1 == t.X2 && std::abs(t.X1 - ex) < 0.002 : t.Y1 == t.Y2 && std::abs(t.Y1 - ey) < 0.002;
        return across && distanceTo(ex, ey, t.X1, t.Y1, t.X2, t.Y2) < 0.002;
      });
      EXPECT_TRUE(ticked) << "a tick at (" << ex << ", " << ey << ")";
    }
    const auto label = std::find_if(texts.begin(), texts.end(),
                                    [&](const XmlElement* t) { return t->text.rfind(words + " ", 0) == 0; });
    ASSERT_NE(label, texts.end()) << "no label";
    const std::string& text = (*label)->text;
    EXPECT_EQ(text.substr(text.size() - unit.size()), unit) << text;
    // The label's number: the value in the unit asked for, to its printed decimals (5 in inches,
    // 4 in mm).
    EXPECT_NEAR(labelValue(text, words + " "), value * u.scale(), (u.mm ? 0.5e-4 : 0.5e-5) + 1e-12) << text;
    EXPECT_LE(distanceTo(attribute(**label, "x"), attribute(**label, "y"), s->X1, s->Y1, s->X2, s->Y2), 20.0)
        << text << ": beside its line";
  };
  const DrawnStrip& stub = l.stubs.front();
  const DrawnStrip& line = l.lines.front();
  dimension("stub 1 width", stub.width, stub.x - stub.width / 2, any, stub.x + stub.width / 2, any);
  dimension("stub 1 length", stub.length, any, 0, any, stub.length);
  dimension("line 1,2 length", line.length, line.x, any, line.x + line.length, any);
  dimension("line 1,2 width", line.width, any, line.width / 2, any, -line.width / 2);
  // Where the lines stand: stub 1's width above the copper, its length beside stub 1 (left of it,
  // over feed 1 where the feed leaves room, else in the margin the drawing makes for it), line
  // 1,2's width across line 1,2 between the stubs, its length above.
  if (const Segment* s = find(stub.x - stub.width / 2, any, stub.x + stub.width / 2, any, false)) {
    EXPECT_GT(s->y1, top);
  }
  if (const Segment* s = find(any, 0, any, stub.length, false)) {
    EXPECT_LT(s->x1, stub.x - stub.width / 2);
    if (stub.x - stub.width / 2 - x0 > 20 / m.k) {
      EXPECT_GT(s->x1, x0);
    }
  }
  if (const Segment* s = find(any, line.width / 2, any, -line.width / 2, false)) {
    EXPECT_GT(s->x1, stub.x + stub.width / 2);
    EXPECT_LT(s->x1, l.stubs[1].x - l.stubs[1].width / 2);
  }
  if (const Segment* s = find(line.x, any, line.x + line.length, any, false)) {
    EXPECT_GT(s->y1, top);
  }
  // The centre lines of stubs 1 and 2, dashed down to the through line, that line 1,2's length
  // runs between.
  for (const double x : {stub.x, l.stubs[1].x}) EXPECT_NE(find(x, any, x, 0, true), nullptr) << "centre line at " << x;

  // The vias' drill and pad in the note, in the unit asked for.
  char vias[96];
  std::snprintf(vias, sizeof vias, u.mm ? "vias %.4f mm drill in %.4f mm pads" : "vias %.5f in drill in %.5f in pads",
                l.viaRule.drill * u.scale(), l.viaRule.pad * u.scale());
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const XmlElement* t) {
    return t->text.find(vias) != std::string::npos;
  })) << vias;
}

// The width of a text at least: 0.4 em a character, narrower than the digits and most letters of
// any sans-serif face.
double leastTextWidth(const XmlElement& t) {
  return 0.4 * attribute(t, "font-size") * static_cast<double>(t.text.size());
}

// Every text lies inside the view box along x, at its least width and by its anchor.
void checkTextsInside(const std::string& svg) {
  const XmlDocument d = parseXml(svg);
  ASSERT_TRUE(d.wellFormed) << d.error;
  const double W = attribute(d.elements.front(), "width");
  for (const XmlElement& e : d.elements) {
    if (e.name != "text") continue;
    const double x = attribute(e, "x"), w = leastTextWidth(e);
    const std::string anchor = e.attributes.count("text-anchor") ? e.attributes.at("text-anchor") : "start";
    const double from = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
    EXPECT_GE(from, 0.0) << e.text;
    EXPECT_LE(from + w, W) << e.text;
  }
}

TEST(SvgPreview, TheHandBuiltLayoutInBothUnits) {
  const Layout l = twoStubs();
  for (const UnitCase& uc : UNITS) {
    checkPreview(l, SUMMARY, uc.u, std::string("two stubs, ") + uc.u.name());
    checkTextsInside(svgPreview(l, SUMMARY, uc.u));
  }
  // By hand: stub 1 is 0.25 inch (6.35 mm) wide and 0.625 inch (15.875 mm) long, line 1,2 0.75
  // inch (19.05 mm) long and 0.0625 inch (1.5875 mm) wide.
  const std::string inch = svgPreview(l, SUMMARY, Units{false});
  for (const char* label : {">stub 1 width 0.25000 in<", ">stub 1 length 0.62500 in<", ">line 1,2 length 0.75000 in<",
                            ">line 1,2 width 0.06250 in<"})
    EXPECT_NE(inch.find(label), std::string::npos) << label;
  const std::string mm = svgPreview(l, SUMMARY, Units{true});
  for (const char* label : {">stub 1 width 6.3500 mm<", ">stub 1 length 15.8750 mm<", ">line 1,2 length 19.0500 mm<",
                            ">line 1,2 width 1.5875 mm<"})
    EXPECT_NE(mm.find(label), std::string::npos) << label;
}

// The worked example as buildLayouts draws it, both methods, both units; and the same drawn with
// the junctions compensated, where the strips are drawn longer than designed.
TEST(SvgPreview, TheWorkedExampleAsBuilt) {
  LayoutRequest r;
  r.fs.f0 = 3000.0f;
  r.fs.bw = 900.0f;
  const BandValues band = bandValues(r.fs.f0, r.fs.bw);
  r.fs.flow = band.flow;
  r.fs.fhigh = band.fhigh;
  r.fs.theta1 = band.theta1;
  r.fs.ripple = 0.1f;
  r.fs.n = 5;
  r.fs.z0 = 50.0f;
  r.c = Construction{Medium::microstrip, 0.031f, 2.2f, 0.0014f};
  r.methods = {Method::MATTHAEI, Method::CRISTAL};
  for (const bool compensated : {false, true}) {
    if (compensated) r.compensation = DEFAULT_SHARES;
    const LayoutResult result = buildLayouts(r);
    ASSERT_EQ(result.layouts.size(), 2u);
    for (const Layout& l : result.layouts) {
      for (const UnitCase& uc : UNITS) {
        const std::string summary = layoutSummary(l, r.fs, r.c);
        checkPreview(
            l, summary, uc.u,
            std::string(circuit::methodName(l.method)) + (compensated ? " compensated, " : ", ") + uc.u.name());
        checkTextsInside(svgPreview(l, summary, uc.u));
      }
    }
  }
}

// With the junctions compensated the preview must not say they are not: its notes then contradict
// the summary above them ("junctions compensated (shares stub 0.920, line 0.440)").
TEST(SvgPreview, ACompensatedLayoutIsNotSaidToBeUncompensated) {
  // Each compensation with what the preview must say of it.
  struct Said {
    Junction j;
    const char* words;
  };
  const Said cases[] = {
      {Junction{}, "T-junctions not compensated"},
      {DEFAULT_SHARES, "T-junctions compensated with the shares stub 0.920, line 0.440"},
      {Junction{0, 0, {0.001, 0.002}, {0.003}, {}, {}}, "T-junctions compensated by lengths fitted to a full-wave result"},
      {Junction{0, 0, {0.001, 0.002}, {0.003}, {0.01, 0.0}, {}},
       "T-junctions compensated by lengths and widths fitted to a full-wave result"},
  };
  for (const Said& c : cases) {
    SCOPED_TRACE(c.words);
    Layout l = twoStubs();
    l.compensation = c.j;
    const XmlDocument d = parseXml(svgPreview(l, SUMMARY, Units{}));
    ASSERT_TRUE(d.wellFormed) << d.error;
    std::string text;
    for (const XmlElement& e : d.elements)
      if (e.name == "text") text += e.text + " ";
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    if (c.j.any()) {
      EXPECT_EQ(text.find("not compensated"), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("compensated", text.find("compensated") + 1), std::string::npos) << "said once: " << text;
  }
}

// A feed barely longer than half the end stub is accepted by buildLayouts; stub 1's length label,
// anchored at its end left of the stub, must still lie on the drawing, and so must a summary far
// longer than the drawing is wide, in both units.
TEST(SvgPreview, TheLabelsStayInsideWithAShortFeed) {
  const std::string longSummary = SUMMARY + ", Tchebyscheff 0.100 dB, N = 5, f0 = 3000 MHz, BW = 900 MHz, z0 = 50 "
                                            "ohms, microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in, junctions "
                                            "compensated (shares stub 0.920, line 0.440)";
  for (const UnitCase& uc : UNITS) {
    for (const double feed : {STUB1_W / 2 + 0.005, STUB1_W / 2 + 1e-6, FEED_L}) {
      SCOPED_TRACE(feed);
      Layout l = twoStubs(feed);
      l.compensation = DEFAULT_SHARES;
      checkTextsInside(svgPreview(l, longSummary, uc.u));
      checkPreview(l, longSummary, uc.u, std::string("short feed, ") + uc.u.name());
    }
  }
}
#endif

// ---- The table of dimensions -----------------------------------------------------------------

// A table read back: its comment lines, the column names of its last comment line, and each row by
// its strip's name, the numbers under those names.
struct Table {
  std::vector<std::string> comments;
  std::vector<std::string> columns;  // after "# method strip"
  std::vector<std::string> methods, strips;
  std::vector<std::vector<double>> rows;
  double at(std::size_t row, const std::string& column) const {
    const auto c = std::find(columns.begin(), columns.end(), column);
    EXPECT_NE(c, columns.end()) << column;
    if (c == columns.end() || static_cast<std::size_t>(c - columns.begin()) >= rows[row].size())
      return std::numeric_limits<double>::quiet_NaN();
    return rows[row][static_cast<std::size_t>(c - columns.begin())];
  }
};
Table readTable(const std::string& text) {
  Table t;
  for (const std::string& line : linesOf(text)) {
    std::istringstream words(line);
    if (line.rfind("#", 0) == 0) {
      t.comments.push_back(line);
      continue;
    }
    std::string method, kind, k;
    words >> method >> kind >> k;
    t.methods.push_back(method);
    t.strips.push_back(kind + " " + k);
    t.rows.emplace_back();
    for (double x; words >> x;) t.rows.back().push_back(x);
    EXPECT_TRUE(words.eof()) << "numbers only after the strip: " << line;
  }
  if (!t.comments.empty()) {
    std::istringstream names(t.comments.back());
    std::string hash, method, strip;
    names >> hash >> method >> strip;
    EXPECT_EQ(method + " " + strip, "method strip");
    for (std::string name; names >> name;) t.columns.push_back(name);
  }
  return t;
}

// The fixture's strips as the table lists them: feed 1, stub 1, line 1,2, stub 2, feed 2 (inches).
struct Row {
  const char* strip;
  double width, length, x;
  float z;
  int vias;  // 0: none given
};
const Row FIXTURE_ROWS[] = {
    {"feed 1", FEED_W, FEED_L, STUB1_X - FEED_L, 50.0f, 0}, {"stub 1", STUB1_W, STUB1_L, STUB1_X, 25.339f, 3},
    {"line 1,2", LINE_W, LINE_L, STUB1_X, 60.213f, 0},      {"stub 2", STUB2_W, STUB2_L, STUB2_X, 36.443f, 2},
    {"feed 2", FEED_W, FEED_L, STUB2_X, 50.0f, 0},
};

TEST(DimensionTable, OneLinePerStripWithItsNumbersInTheUnitAsked) {
  const Layout l = twoStubs();
  for (const UnitCase& uc : UNITS) {
    SCOPED_TRACE(uc.u.name());
    const Table t = readTable(dimensionTable({l}, "the design line", uc.u));
    ASSERT_EQ(t.comments.size(), 4u);
    EXPECT_EQ(t.comments[0], "# quendrix-layout: the design line");
    EXPECT_EQ(t.comments[1].rfind(std::string("# lengths in ") + (uc.u.mm ? "mm:" : "inches:"), 0), 0u)
        << t.comments[1];
    EXPECT_EQ(t.columns, (std::vector<std::string>{"width", "length", "x", "z_ohms", "vias_per_end"}));
    ASSERT_EQ(t.rows.size(), std::size(FIXTURE_ROWS));
    // Printed to 8 decimals in inches, 7 in mm; the impedance to 3.
    const double tol = (uc.u.mm ? 0.5e-7 : 0.5e-8) * (1 + 1e-9);
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const Row& e = FIXTURE_ROWS[i];
      SCOPED_TRACE(e.strip);
      EXPECT_EQ(t.methods[i], "Cristal");
      EXPECT_EQ(t.strips[i], e.strip);
      ASSERT_EQ(t.rows[i].size(), e.vias > 0 ? 5u : 4u);
      EXPECT_NEAR(t.at(i, "width"), e.width * uc.scale, tol);
      EXPECT_NEAR(t.at(i, "length"), e.length * uc.scale, tol);
      EXPECT_NEAR(t.at(i, "x"), e.x * uc.scale, tol);
      EXPECT_NEAR(t.at(i, "z_ohms"), e.z, 0.0005 + 1e-6);
      if (e.vias > 0) {
        EXPECT_EQ(t.at(i, "vias_per_end"), e.vias);
      }
    }
  }
  // Two layouts: each one's strips in turn, under its own method.
  Layout matthaei = twoStubs();
  matthaei.method = Method::MATTHAEI;
  const Table two = readTable(dimensionTable({matthaei, twoStubs()}, "x", Units{}));
  ASSERT_EQ(two.rows.size(), 2 * std::size(FIXTURE_ROWS));
  for (std::size_t i = 0; i < two.rows.size(); ++i) {
    EXPECT_EQ(two.methods[i], i < std::size(FIXTURE_ROWS) ? "Matthaei" : "Cristal");
    EXPECT_EQ(two.strips[i], FIXTURE_ROWS[i % std::size(FIXTURE_ROWS)].strip);
  }
}

// Compensated, the drawn lengths stand beside the designed ones, and tuned widths beside the
// designed widths, each under its own column name.
TEST(DimensionTable, CompensatedAndTunedColumns) {
  Layout l = twoStubs();
  l.compensation = Junction{0.5, 0.25, {}, {}, {}, {}};
  // The writer prints what the layout holds: designed lengths shorter than the drawn ones and
  // different for every strip, so that a column taken for another shows.
  l.stubs[0].designed = 0.59375;
  l.stubs[1].designed = 0.46875;
  l.lines[0].designed = 0.6875;
  const Table t = readTable(dimensionTable({l}, "d", Units{}));
  EXPECT_EQ(t.columns,
            (std::vector<std::string>{"width", "length_drawn", "length_designed", "x", "z_ohms", "vias_per_end"}));
  EXPECT_TRUE(std::any_of(t.comments.begin(), t.comments.end(), [](const std::string& c) {
    return c.find("Cristal: junctions compensated with the shares stub 0.500, line 0.250") != std::string::npos;
  }));
  ASSERT_EQ(t.rows.size(), 5u);
  const double designed[] = {FEED_L, 0.59375, 0.6875, 0.46875, FEED_L};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(t.at(i, "length_drawn"), FIXTURE_ROWS[i].length, 1e-8) << FIXTURE_ROWS[i].strip;
    EXPECT_NEAR(t.at(i, "length_designed"), designed[i], 1e-8) << FIXTURE_ROWS[i].strip;
    EXPECT_NEAR(t.at(i, "x"), FIXTURE_ROWS[i].x, 1e-8) << FIXTURE_ROWS[i].strip;
  }

  // Widths tuned: stub 1 drawn 0.25 but designed 0.2421875, line 1,2 drawn 0.0625 but designed 0.0703125.
  l.compensation = Junction{0.5, 0.25, {0.01}, {}, {0.0078125}, {-0.0078125}};
  l.stubs[0].designedWidth = 0.2421875;
  l.lines[0].designedWidth = 0.0703125;
  const Table w = readTable(dimensionTable({l}, "d", Units{true}));
  EXPECT_EQ(w.columns, (std::vector<std::string>{"width", "width_designed", "length_drawn", "length_designed", "x",
                                                 "z_ohms", "vias_per_end"}));
  ASSERT_EQ(w.rows.size(), 5u);
  EXPECT_NEAR(w.at(1, "width"), STUB1_W * 25.4, 1e-7);
  EXPECT_NEAR(w.at(1, "width_designed"), 0.2421875 * 25.4, 1e-7);
  EXPECT_NEAR(w.at(2, "width"), LINE_W * 25.4, 1e-7);
  EXPECT_NEAR(w.at(2, "width_designed"), 0.0703125 * 25.4, 1e-7);
  EXPECT_NEAR(w.at(1, "length_designed"), 0.59375 * 25.4, 1e-7);
  EXPECT_EQ(w.at(1, "vias_per_end"), 3);
}

// The centre stub of an odd design stands at x = 0, which its sum of line lengths may leave a hair
// below zero: the table shows 0, not a negative zero.
TEST(DimensionTable, TheCentreStubAtZeroIsNotNegative) {
  Layout l = twoStubs();
  l.stubs[0].x = -1e-17;
  for (const UnitCase& uc : UNITS) {
    const std::string table = dimensionTable({l}, "d", uc.u);
    EXPECT_EQ(table.find("-0.0000"), std::string::npos) << uc.u.name() << "\n" << table;
  }
}

// ---- The summary and the names -----------------------------------------------------------------

TEST(LayoutSummary, SaysTheDesignTheConstructionAndTheCompensation) {
  FilterSpec fs;
  fs.f0 = 3000.0f;
  fs.bw = 900.0f;
  fs.ripple = 0.1f;
  fs.n = 5;
  fs.z0 = 50.0f;
  FilterSpec butterworth = fs;
  butterworth.response = Response::butterworth;
  butterworth.ripple = 3.0f;
  const Construction microstrip{Medium::microstrip, 0.031f, 2.2f, 0.0014f};
  const Construction stripline{Medium::stripline, 0.062f, 2.2f, 0.0014f};
  const std::string worked = "N = 5, f0 = 3000 MHz, BW = 900 MHz, z0 = 50 ohms, ";
  Layout matthaei = twoStubs();
  matthaei.method = Method::MATTHAEI;
  Layout shares = twoStubs();
  shares.compensation = DEFAULT_SHARES;
  Layout fitted = twoStubs();
  fitted.compensation.stubExtra = {0.001, 0.002};
  Layout widened = fitted;
  widened.compensation.lineWiden = {0.001};
  const struct {
    const Layout* l;
    const FilterSpec* fs;
    const Construction* c;
    std::string summary;
  } cases[] = {
      {&matthaei, &fs, &microstrip,
       "Matthaei, Tchebyscheff 0.100 dB, " + worked + "microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in"},
      {&matthaei, &butterworth, &stripline,
       "Matthaei, Butterworth 3.000 dB, " + worked + "stripline B = 0.062 in, Er = 2.2, T = 0.0014 in"},
      {&shares, &fs, &microstrip,
       "Cristal, Tchebyscheff 0.100 dB, " + worked +
           "microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in, junctions compensated (shares stub 0.920, line 0.440)"},
      {&fitted, &fs, &microstrip,
       "Cristal, Tchebyscheff 0.100 dB, " + worked +
           "microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in, junctions compensated (lengths fitted to a full-wave "
           "result)"},
      {&widened, &fs, &microstrip,
       "Cristal, Tchebyscheff 0.100 dB, " + worked +
           "microstrip H = 0.031 in, Er = 2.2, T = 0.0014 in, junctions compensated (lengths and widths fitted to a "
           "full-wave result)"},
  };
  for (const auto& c : cases) EXPECT_EQ(layoutSummary(*c.l, *c.fs, *c.c), c.summary);
}

TEST(FileNames, PrefixMethodAndExtension) {
  EXPECT_EQ(fileName("bpf", Method::MATTHAEI, "gbr"), "bpf-matthaei.gbr");
  EXPECT_EQ(fileName("out/x", Method::CRISTAL, "drl"), "out/x-cristal.drl");
  EXPECT_EQ(methodFolder(Method::CRISTAL), "cristal");
}


// ---- The test board's files ----------------------------------------------------------------------

// The two stubs' board, in microstrip on H 0.03125 or in stripline on B 0.0625, T 0.0015625 inch.
struct BoardCase {
  Construction c;
  std::vector<std::string> suffixes;  // the set, in order
  int copper;                         // layers in the job file
  double thicknessMm;                 // the board: H + 2T, or B + 2T
};
const BoardCase BOARDS[] = {
    {Construction{Medium::microstrip, 0.03125f, 2.2f, 0.0015625f},
     {"-top.gbr", "-bottom.gbr", "-mask.gbr", "-outline.gbr", "-board.drl", ".gbrjob"},
     2,
     (0.03125 + 2 * 0.0015625) * 25.4},
    {Construction{Medium::stripline, 0.0625f, 2.2f, 0.0015625f},
     {"-top.gbr", "-inner.gbr", "-bottom.gbr", "-mask.gbr", "-outline.gbr", "-board.drl", ".gbrjob"},
     3,
     (0.0625 + 2 * 0.0015625) * 25.4},
};

Board boardOf(const Layout& l, Medium medium) {
  std::variant<Board, BoardFault> b = buildBoard(l, DEFAULT_BOARD, medium);
  EXPECT_TRUE(std::holds_alternative<Board>(b));
  return std::get<Board>(b);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The number after `key` in a JSON text.
double jsonNumber(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\"" + key + "\": ");
  EXPECT_NE(at, std::string::npos) << key;
  return at == std::string::npos ? NAN : std::strtod(text.c_str() + at + key.size() + 4, nullptr);
}

// Every file of the set in its place, each Gerber declaring the function and polarity the job file
// gives it and ending; the drill file one hit per hole of the board; the job file naming every
// other file of the set, the copper layers, the board's thickness and the copper weight.
TEST(BoardFiles, TheFabricationSetAndItsJobFile) {
  const Layout l = twoStubs();
  for (const BoardCase& bc : BOARDS) {
    for (const UnitCase& uc : UNITS) {
      const Board b = boardOf(l, bc.c.medium);
      const std::vector<BoardFile> set =
          fabricationSet(l, b, DEFAULT_BOARD, bc.c, SUMMARY, "t-cristal", uc.u, "2026-12-14T00:00:00Z");
      std::vector<std::string> suffixes;
      for (const BoardFile& f : set) suffixes.push_back(f.suffix);
      ASSERT_EQ(suffixes, bc.suffixes);
      const std::string& job = set.back().bytes;
      for (std::size_t i = 0; i + 1 < set.size(); ++i) {
        const BoardFile& f = set[i];
        SCOPED_TRACE(f.suffix);
        EXPECT_NE(job.find("{\"Path\": \"t-cristal" + f.suffix + "\", \"FileFunction\": \"" + f.function +
                           "\", \"FilePolarity\": \"" + f.polarity + "\"}"),
                  std::string::npos);
        if (f.suffix.ends_with(".gbr")) {
          const std::vector<std::string> lines = linesOf(f.bytes);
          EXPECT_TRUE(hasLine(lines, "%TF.FileFunction," + f.function + "*%"));
          EXPECT_TRUE(hasLine(lines, "%TF.FilePolarity," + f.polarity + "*%"));
          EXPECT_TRUE(hasLine(lines, uc.gerberFs));
          EXPECT_EQ(lines.back(), "M02*");
          EXPECT_EQ(count(f.bytes, "G36*"), count(f.bytes, "G37*"));
        } else {
          EXPECT_EQ(count(f.bytes, "\nX"), boardHoles(l, b).size());
          EXPECT_NE(f.bytes.find("TF.FileFunction," + f.function), std::string::npos);
          EXPECT_TRUE(f.bytes.ends_with("M30\n"));
        }
      }
      EXPECT_EQ(jsonNumber(job, "LayerNumber"), bc.copper);
      EXPECT_NEAR(jsonNumber(job, "BoardThickness"), bc.thicknessMm, 1e-4);
      EXPECT_NE(job.find("1.12 oz"), std::string::npos);  // 0.0015625 / 0.0014 in
      EXPECT_EQ(count(job, "{"), count(job, "}"));
      EXPECT_EQ(count(job, "["), count(job, "]"));
    }
  }
}

// The S-expression of a KiCad file: balanced, and the values of each (KEY VALUE ...) form.
bool balanced(const std::string& text) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (quoted) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '"') quoted = false;
    } else if (text[i] == '"') {
      quoted = true;
    } else if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth < 0) {
      return false;
    }
  }
  return depth == 0 && !quoted;
}

std::vector<double> thicknessesOf(const std::string& text, const std::string& layerStart) {
  std::vector<double> t;
  for (const std::string& line : linesOf(text)) {
    if (line.find(layerStart) == std::string::npos) continue;
    const std::size_t at = line.find("(thickness ");
    if (at != std::string::npos) t.push_back(std::strtod(line.c_str() + at + 11, nullptr));
  }
  return t;
}

// The footprint: the copper on the layer of the strip, pads 1 and 2 once each, a pad 3 per via;
// the board: its copper layers, and the stack-up with the grounds H (microstrip) or B (stripline,
// across KiCad's empty fourth layer) apart; the project: the vias as drawn.
TEST(KicadFiles, FootprintBoardAndProject) {
  const Layout l = twoStubs();
  for (const BoardCase& bc : BOARDS) {
    const bool strip = bc.c.medium == Medium::stripline;
    SCOPED_TRACE(strip ? "stripline" : "microstrip");
    const Board b = boardOf(l, bc.c.medium);
    const std::string fp = kicadFootprint(l, b, DEFAULT_BOARD, "t-cristal", SUMMARY);
    EXPECT_TRUE(balanced(fp));
    const std::string copper =
        std::string("(layer \"") + (strip ? "In1.Cu" : "F.Cu") + "\") (width 0) (fill solid)";
    EXPECT_EQ(count(fp, copper), 1u);
    EXPECT_EQ(count(fp, "(pad \"1\" smd"), 1u);
    EXPECT_EQ(count(fp, "(pad \"2\" smd"), 1u);
    EXPECT_EQ(count(fp, "(pad \"3\" thru_hole"), l.vias.size());
    EXPECT_EQ(count(fp, "(net "), 0u);

    const std::string pcb = kicadBoard(l, b, DEFAULT_BOARD, bc.c, "t", "t-cristal", SUMMARY);
    EXPECT_TRUE(balanced(pcb));
    EXPECT_EQ(count(pcb, "(pad \"3\" thru_hole"), l.vias.size());
    EXPECT_EQ(count(pcb, "(via "), b.launchVias.size() + b.fence.size());
    const std::vector<std::string> layers =
        strip ? std::vector<std::string>{"(0 \"F.Cu\" signal)", "(1 \"In1.Cu\" signal)", "(2 \"In2.Cu\" signal)",
                                         "(31 \"B.Cu\" signal)"}
              : std::vector<std::string>{"(0 \"F.Cu\" signal)", "(31 \"B.Cu\" signal)"};
    for (const std::string& layer : layers) EXPECT_NE(pcb.find(layer), std::string::npos) << layer;
    EXPECT_EQ(count(pcb, " signal)"), layers.size());
    const std::vector<double> dielectric = thicknessesOf(pcb, "(layer \"dielectric");
    const std::vector<double> foil = thicknessesOf(pcb, "(type \"copper\")");
    ASSERT_EQ(dielectric.size() + 1, layers.size());
    ASSERT_EQ(foil.size(), layers.size());
    double apart = 0;  // from the top ground's foil to the bottom's
    for (const double d : dielectric) apart += d;
    for (std::size_t i = 1; i + 1 < foil.size(); ++i) apart += foil[i];
    EXPECT_NEAR(apart, static_cast<double>(bc.c.height) * 25.4, 2e-6);
    EXPECT_EQ(count(pcb, "(zone (net 1) (net_name \"GND\") (layer \"B.Cu\")"), 1u);

    const std::string pro = kicadProject(l, "t-cristal");
    EXPECT_NEAR(jsonNumber(pro, "via_drill"), DRILL * 25.4, 1e-6);
    EXPECT_NEAR(jsonNumber(pro, "via_diameter"), PAD * 25.4, 1e-6);
    EXPECT_NEAR(jsonNumber(pro, "min_through_hole_diameter"), DRILL * 25.4, 1e-6);
    EXPECT_NEAR(jsonNumber(pro, "min_hole_to_hole"), 0.25, 1e-9);
    EXPECT_NE(pro.find("\"filename\": \"t-cristal.kicad_pro\""), std::string::npos);
  }
}

}  // namespace
}  // namespace quendrix::artwork
