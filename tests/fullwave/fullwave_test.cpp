// The full-wave check without the engine: the grid and the model of an artwork, the files
// quendrix-em reads and the figures it compares, and both programs run as built.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "cli/defaults.h"
#include "circuit/circuit.h"
#include "response/options.h"
#include "circuit/response.h"
#include "fullwave/compensation.h"
#include "fullwave/tuning.h"
#include "fullwave/em.h"
#include "fullwave/check.h"
#include "lines/lines.h"
#include "em/plot.h"
#include "file_readers.h"
#include "program_runs.h"
#include "worked_board.h"

namespace quendrix::fullwave {
namespace {

using circuit::testing::Folder;
using circuit::testing::readFile;
using circuit::testing::Result;
using testing::responseOf;
using testing::sharesOf;
using testing::strayBoard;
using testing::workedBoard;
using testing::workedExample;

namespace fs = std::filesystem;

void expectGraded(const std::vector<double>& lines, double maxStep, double ratio) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const double d = lines[i + 1] - lines[i];
    ASSERT_GT(d, 0) << "line " << i;
    EXPECT_LE(d, maxStep * (1 + 1e-9)) << "cell " << i;
    if (i > 0) {
      const double before = lines[i] - lines[i - 1];
      EXPECT_LE(std::max(d / before, before / d), ratio * (1 + 1e-6)) << "cells " << i - 1 << " and " << i;
    }
  }
}

TEST(EmMesh, FillsGapsGradedThroughEveryFixedLine) {
  struct Case {
    std::vector<double> fixed;
    double maxStep;
  } cases[] = {
      {{0, 100}, 1.0},                                // one wide gap: uniform cells
      {{-20, -1.1, -0.95, 0.95, 1.1, 20}, 0.84},      // a strip's edges by the thirds rule
      {{0, 0.2, 0.4, 0.6, 0.8, 20.8}, 2.5},           // substrate cells, then air
      {{0, 0.15, 30, 30.15, 31, 31.15, 60}, 0.84},    // edges close to each other
  };
  for (const Case& c : cases) {
    const std::vector<double> lines = fullwave::smoothLines(c.fixed, c.maxStep, 1.4, 0.01);
    for (const double f : c.fixed) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), f), lines.end()) << "fixed line " << f << " kept";
    }
    expectGraded(lines, c.maxStep, 1.4);
  }
  // Lines closer than the merge distance become one, half way between.
  const std::vector<double> merged = fullwave::smoothLines({0, 5, 5.02, 10}, 5, 1.4, 0.05);
  EXPECT_NE(std::find(merged.begin(), merged.end(), 5.01), merged.end());
  EXPECT_EQ(std::count_if(merged.begin(), merged.end(), [](double x) { return x > 4.9 && x < 5.1; }), 1);
}

TEST(EmModel, DrawsTheArtworkBetweenItsPorts) {
  const response::Request r = response::parseRequest({"--microstrip"}, cli::builtInDefaults());
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL);
  fullwave::EmSettings whole;
  whole.whole = true;
  const fullwave::EmModel m = fullwave::emModel(l, r.fs, r.c, whole);
  // Two feeds, four lines, five stubs (each drawn across both sides).
  EXPECT_EQ(m.copper.size(), 11u);
  EXPECT_EQ(m.vias.size(), l.vias.size());
  EXPECT_NEAR(m.h, 0.031 * 25.4, 1e-7);  // the construction's single-precision H
  EXPECT_FALSE(m.stripline);
  EXPECT_DOUBLE_EQ(m.stripZ(), m.h);  // the copper on the substrate
  EXPECT_NEAR(m.port1, l.feed1.x * 25.4, 1e-9);
  EXPECT_NEAR(m.port2, (l.feed2.x + l.feed2.length) * 25.4, 1e-9);
  EXPECT_NEAR(m.port1, -m.port2, 1e-9);
  // The box: the port sections beyond the ports, 20 mm beyond the copper and above the substrate.
  EXPECT_NEAR(m.xMin, m.port1 - m.portLength, 1e-9);
  EXPECT_NEAR(m.zMax, m.h + 20, 1e-9);
  double reach = 0;
  for (const auto& b : m.copper) reach = std::max(reach, b.y1);
  EXPECT_NEAR(m.yMax, reach + 20, 1e-9);
  // The grid: the box's faces, a line through every via, four cells across the substrate, no
  // cell wider than a fortieth of the wavelength in the substrate at 2·f0.
  EXPECT_DOUBLE_EQ(m.mesh.x.front(), m.xMin);
  EXPECT_DOUBLE_EQ(m.mesh.x.back(), m.xMax);
  for (const artwork::Point& v : m.vias) {
    auto near = [](const std::vector<double>& lines, double at) {
      return std::any_of(lines.begin(), lines.end(), [&](double x) { return std::abs(x - at) < 0.08; });
    };
    EXPECT_TRUE(near(m.mesh.x, v.x) && near(m.mesh.y, v.y)) << "via at " << v.x << ", " << v.y;
  }
  EXPECT_EQ(std::count_if(m.mesh.z.begin(), m.mesh.z.end(), [&](double z) { return z <= m.h + 1e-12; }), 5);
  const double lambda = circuit::SPEED_OF_LIGHT * 1e3 / 6e9 / std::sqrt(2.2);
  expectGraded(m.mesh.x, lambda / 40, 2.5);
  expectGraded(m.mesh.y, lambda / 40, 2.5);
  EXPECT_EQ(m.frequencies.size(), static_cast<std::size_t>(fullwave::FREQUENCY_STEPS));
  EXPECT_DOUBLE_EQ(m.frequencies.back(), 6000);

  // The script holds the model as given (a spot check of what the engine is told).
  const std::string script = fullwave::emScript(m);
  EXPECT_NE(script.find("ER = 2.2"), std::string::npos);
  EXPECT_NE(script.find("AddMSLPort(1"), std::string::npos);
  EXPECT_NE(script.find("ref_plane_shift=PORT_LENGTH"), std::string::npos);
  EXPECT_NE(script.find("'PML_8', 'PEC',\n                          'PEC' if STRIPLINE else 'PML_8'"), std::string::npos);
  EXPECT_NE(script.find("\nSTRIPLINE = False"), std::string::npos) << "the top is open";

  // The coarse grid is much smaller.
  fullwave::EmSettings coarse = whole;
  coarse.coarse = true;
  EXPECT_LT(fullwave::emModel(l, r.fs, r.c, coarse).mesh.cells() * 3, m.mesh.cells());
}

// The sheet standing for a stripline strip of thickness T has the strip's impedance, and is a
// little wider than the strip; a strip of no thickness is its own sheet.
TEST(EmModel, AStriplineSheetHasTheThickStripsImpedance) {
  struct Case {
    float b, er, t, w;
  } cases[] = {
      {0.062f, 2.2f, 0.0014f, 0.05f},   // the worked example's 50-ohm line
      {0.062f, 2.2f, 0.0014f, 0.005f},  // a narrow strip
      {0.062f, 2.2f, 0.0014f, 0.3f},    // a wide stub
      {0.125f, 10.0f, 0.01f, 0.02f},    // thick copper
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const double sheet = fullwave::sheetWidth(c.b, c.er, c.t, c.w);
    EXPECT_GT(sheet, c.w);
    EXPECT_LT(sheet, c.w + 10 * c.t);
    EXPECT_NEAR(slzo(c.b, c.er, 0, static_cast<float>(sheet)) / slzo(c.b, c.er, c.t, c.w), 1.0, 1e-5);
  }
  EXPECT_EQ(fullwave::sheetWidth(0.062, 2.2, 0, 0.05), 0.05);
}

// In stripline the strip lies half way between two grounds, the box's bottom and top, the vias
// run from ground to ground, and port 1 drives both sides of the strip.
TEST(EmModel, StriplineLiesBetweenTwoGrounds) {
  const response::Request r = response::parseRequest({"--stripline"}, cli::builtInDefaults());
  artwork::LayoutRequest lr;
  lr.fs = r.fs;
  lr.c = r.c;
  lr.methods = {circuit::Method::CRISTAL};
  const artwork::Layout l = artwork::buildLayouts(lr).layouts.at(0);
  const double b = 0.062 * 25.4;
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    fullwave::EmSettings s;
    s.whole = whole;
    const fullwave::EmModel m = fullwave::emModel(l, r.fs, r.c, s);
    EXPECT_TRUE(m.stripline);
    EXPECT_NEAR(m.h, b, 1e-6);
    EXPECT_DOUBLE_EQ(m.stripZ(), m.h / 2);
    EXPECT_DOUBLE_EQ(m.zMax, m.h);
    // Even cells from ground to ground, eight on each side of the strip.
    ASSERT_EQ(m.mesh.z.size(), 17u);
    for (std::size_t i = 0; i < 17; ++i) EXPECT_NEAR(m.mesh.z[i], m.h * i / 16, 1e-12);
    // The grounds hold the field: the absorbing layers, 8 of the largest cells, begin 5 B beyond
    // the copper.
    double reach = 0;
    for (const auto& box : m.copper) reach = std::max(reach, box.y1);
    const double largest = circuit::SPEED_OF_LIGHT * 1e3 / 6e9 / std::sqrt(2.2) / 40;
    EXPECT_NEAR(m.yMax, reach + 5 * m.h + 8 * largest, 1e-6);
    EXPECT_GE(m.mesh.y[m.mesh.y.size() - 9], reach + 5 * m.h) << "the absorber's 8 cells begin beyond 5 B";
    // Every strip drawn as its sheet: the feed, and each stub across x.
    const double thick = static_cast<double>(r.c.thick);
    EXPECT_NEAR(m.feedWidth, fullwave::sheetWidth(r.c.height, r.c.er, thick, l.feed1.width) * 25.4, 1e-9);
    EXPECT_GT(m.feedWidth, l.feed1.width * 25.4);
    for (const artwork::DrawnStrip& stub : l.stubs) {
      const double sheet = fullwave::sheetWidth(r.c.height, r.c.er, thick, stub.width) * 25.4;
      EXPECT_TRUE(std::any_of(m.copper.begin(), m.copper.end(), [&](const fullwave::EmModel::Box& box) {
        return std::abs(box.x1 - box.x0 - sheet) < 1e-9 && std::abs((box.x0 + box.x1) / 2 - stub.x * 25.4) < 1e-9;
      })) << "stub at " << stub.x;
    }
    const std::string script = fullwave::emScript(m);
    EXPECT_NE(script.find("\nSTRIPLINE = True"), std::string::npos);
    EXPECT_NE(script.find("'PEC',\n                          'PEC' if STRIPLINE else 'PML_8'"), std::string::npos);
    EXPECT_NE(script.find("copper.AddCylinder([x, y, 0], [x, y, H]"), std::string::npos) << "ground to ground";
    EXPECT_NE(script.find("copper.AddBox([a, b, STRIP_Z], [c, d, STRIP_Z]"), std::string::npos);
    EXPECT_NE(script.find("above.AddBox([at, low, STRIP_Z], [at, w, H]"), std::string::npos);
    char strip[40];
    std::snprintf(strip, sizeof strip, "\nSTRIP_Z = %.9g  #", m.h / 2);
    EXPECT_NE(script.find(strip), std::string::npos);
  }
}

// A stripline strip analysed at another width takes slzo's impedance there; microstrip msimp's.
TEST(Compensation, AStripAtAnotherWidthTakesItsImpedance) {
  for (const char* construction : {"--stripline", "--microstrip"}) {
    SCOPED_TRACE(construction);
    const response::Request r = response::parseRequest({construction}, cli::builtInDefaults());
    WidthSearchState searches;
    const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
    circuit::Element e = circuit::stripElement(r.c, system, 0.5, true, 1);
    const double designed = circuit::lineState(e, 3000).z;
    fullwave::setWidth(e, system.w);  // as wide as designed: as it was
    EXPECT_EQ(circuit::lineState(e, 3000).z, designed);
    fullwave::setWidth(e, 2 * system.w);
    const double wider = circuit::lineState(e, 3000).z;
    EXPECT_LT(wider, 0.8 * designed);
    if (r.c.medium == Medium::stripline) {
      EXPECT_EQ(e.z, slzo(r.c.height, r.c.er, r.c.thick, 2 * system.w));
    }
  }
}

// The grid and the run given outright (--em-grid) replace the rule's own values, fine or coarse,
// one by one, and leave the rest as the rule has them.
TEST(EmModel, AGridGivenOutrightReplacesTheRulesValues) {
  const response::Request r = response::parseRequest({"--microstrip"}, cli::builtInDefaults());
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL);
  const double lambda = circuit::SPEED_OF_LIGHT * 1e3 / 6e9 / std::sqrt(2.2);
  auto substrateCells = [](const fullwave::EmModel& m) {
    return std::count_if(m.mesh.z.begin(), m.mesh.z.end(), [&](double z) { return z <= m.h + 1e-12; }) - 1;
  };
  auto smallest = [](const std::vector<double>& lines) {
    double least = 1e9;
    for (std::size_t i = 1; i < lines.size(); ++i) least = std::min(least, lines[i] - lines[i - 1]);
    return least;
  };
  for (const bool coarse : {false, true}) {
    fullwave::EmSettings s;
    s.coarse = coarse;
    const fullwave::EmModel rule = fullwave::emModel(l, r.fs, r.c, s);
    s.substrateCells = 3;
    const fullwave::EmModel three = fullwave::emModel(l, r.fs, r.c, s);
    EXPECT_EQ(substrateCells(three), 3);
    EXPECT_EQ(three.mesh.x, rule.mesh.x);
    EXPECT_EQ(three.mesh.y, rule.mesh.y);
    s.wavelengthCells = 25;
    s.margin = 8;
    s.ringDownDb = 30;
    const fullwave::EmModel given = fullwave::emModel(l, r.fs, r.c, s);
    expectGraded(given.mesh.x, lambda / 25, 2.5);
    EXPECT_NEAR(given.zMax, given.h + 8, 1e-9);
    EXPECT_EQ(given.endLevelDb, 30);
    EXPECT_EQ(rule.endLevelDb, coarse ? 40 : 50);
    EXPECT_LT(given.mesh.cells(), three.mesh.cells());
    // A finer edge cell gives smaller cells at the copper's edges, and the half box begins half of
    // it below the centre line.
    s.edge = 0.05;
    const fullwave::EmModel fine = fullwave::emModel(l, r.fs, r.c, s);
    EXPECT_LT(smallest(fine.mesh.y), smallest(given.mesh.y));
    EXPECT_DOUBLE_EQ(fine.yMin, -0.025);
  }
}

// By default the model is the half of the board beside the magnetic wall along the through line's
// centre line: the whole board's copper on that side and its vias there, in a box that begins half
// an edge cell below the centre line (the engine applies the wall half a cell inside the face),
// with the grid's lines of that half and about half the cells; the script closes the box there
// with the wall and puts the ports on half the feed lines, from the face.
TEST(EmModel, TheHalfBesideAMagneticWallIsHalfTheWholeBoard) {
  const response::Request r = response::parseRequest({"--microstrip"}, cli::builtInDefaults());
  for (const circuit::Method method : {circuit::Method::MATTHAEI, circuit::Method::CRISTAL}) {
    const artwork::Layout l = workedExample(method);
    for (const bool coarse : {false, true}) {
      fullwave::EmSettings s;
      s.coarse = coarse;
      const fullwave::EmModel half = fullwave::emModel(l, r.fs, r.c, s);
      s.whole = true;
      const fullwave::EmModel whole = fullwave::emModel(l, r.fs, r.c, s);
      EXPECT_TRUE(half.symmetric);
      EXPECT_FALSE(whole.symmetric);
      ASSERT_EQ(half.copper.size(), whole.copper.size());
      for (std::size_t i = 0; i < half.copper.size(); ++i) {
        const fullwave::EmModel::Box &a = half.copper[i], &b = whole.copper[i];
        EXPECT_EQ(b.y0, -b.y1);  // the whole board is symmetric
        EXPECT_EQ(a.y0, half.yMin);
        EXPECT_EQ(a.y1, b.y1);
        EXPECT_EQ(a.x0, b.x0);
        EXPECT_EQ(a.x1, b.x1);
      }
      std::vector<artwork::Point> upper;
      for (const artwork::Point& v : whole.vias)
        if (v.y > 0) upper.push_back(v);
      ASSERT_EQ(half.vias.size(), upper.size());
      EXPECT_EQ(2 * half.vias.size(), whole.vias.size());
      for (std::size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(half.vias[i].x, upper[i].x);
      EXPECT_LT(half.yMin, 0.0);
      EXPECT_GT(half.yMin, -0.2);  // half an edge cell
      EXPECT_EQ(half.yMax, whole.yMax);
      EXPECT_EQ(whole.yMin, -whole.yMax);
      ASSERT_GE(half.mesh.y.size(), 2u);
      EXPECT_EQ(half.mesh.y[0], half.yMin);
      EXPECT_EQ(half.mesh.y[1], -half.yMin);  // the first cell across the centre line
      EXPECT_EQ(half.mesh.x, whole.mesh.x);
      // The whole board's lines in y are the half's mirrored about the centre line, with the
      // half's cell across it: the whole board checks the wall and nothing else.
      std::vector<double> mirrored;
      for (auto line = half.mesh.y.rbegin(); line + 1 != half.mesh.y.rend(); ++line) mirrored.push_back(-*line);
      mirrored.insert(mirrored.end(), half.mesh.y.begin() + 1, half.mesh.y.end());
      EXPECT_EQ(whole.mesh.y, mirrored);
      EXPECT_EQ(half.mesh.z, whole.mesh.z);
      std::vector<double> upperLines;
      for (const double y : whole.mesh.y)
        if (y >= 0) upperLines.push_back(y);
      EXPECT_LE(half.mesh.y.size(), upperLines.size() + 3);  // the face and the lines beside the wall
      EXPECT_LT(static_cast<double>(half.mesh.cells()), 0.54 * static_cast<double>(whole.mesh.cells()));
      const std::string script = fullwave::emScript(half);
      EXPECT_NE(script.find("SYMMETRIC = True"), std::string::npos);
      EXPECT_NE(fullwave::emScript(whole).find("SYMMETRIC = False"), std::string::npos);
      EXPECT_NE(script.find("'PMC' if SYMMETRIC else 'PML_8'"), std::string::npos);
      EXPECT_NE(script.find("low = y0 if SYMMETRIC else -w"), std::string::npos);
    }
  }
}

// The run ends at a time the set-up fixes, never by the engine's energy check (which comes by the
// wall clock): the time the circuit drawn needs to ring down by 50 dB (40 dB coarse), cut at 150
// periods of f0. The worked example's ring-down is read here from its circuit's group delay at
// the band edges, where the poles nearest the axis lie; a narrow band rings longer than the cut.
TEST(EmModel, RunsForTheRingDownOfTheCircuitDrawn) {
  const struct {
    std::vector<std::string> design;
    bool coarse;
    double level;
    bool cut;
  } cases[] = {
      {{"--microstrip"}, false, 50, false},
      {{"--microstrip"}, true, 40, false},
      {{"--microstrip", "--bw", "300", "--n", "7", "--h", "0.010"}, false, 50, true},
  };
  std::vector<double> periods;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design.size() * 10 + c.coarse);
    const response::Request r = response::parseRequest(c.design, cli::builtInDefaults());
    artwork::LayoutRequest lr;
    lr.fs = r.fs;
    lr.c = r.c;
    lr.methods = {circuit::Method::CRISTAL};
    const artwork::Layout l = artwork::buildLayouts(lr).layouts.at(0);
    WidthSearchState searches;
    const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
    const circuit::Circuit board = fullwave::boardCircuit(r.fs, r.c, l, system, searches).circuit;
    fullwave::EmSettings s;
    s.coarse = c.coarse;
    fullwave::EmModel m = fullwave::emModel(l, r.fs, r.c, s);
    fullwave::setRunLength(m, board);
    // The delay at the band edges, the filter's longest: the run lasts the pulse and level/8.686
    // of it.
    double edgeDelay = 0;
    for (const double f : {r.fs.flow, r.fs.fhigh}) {
      for (const circuit::ResponsePoint& p : circuit::response(board, {f * 0.99, f, f * 1.01}))
        edgeDelay = std::max(edgeDelay, p.delay * 1e-9 * r.fs.f0 * 1e6);
    }
    const double ring = fullwave::EM_PULSE_PERIODS + edgeDelay * c.level / 8.686;
    EXPECT_EQ(m.runCut, c.cut);
    if (c.cut) {
      EXPECT_GT(ring, 150.0);
      EXPECT_EQ(m.runPeriods, 150.0);
    } else {
      EXPECT_GE(m.runPeriods, ring * 0.98);
      EXPECT_LE(m.runPeriods, ring * 1.25) << "the longest delay lies near the band edges";
    }
    const std::string script = fullwave::emScript(m);
    EXPECT_NE(script.find("EndCriteria=0)"), std::string::npos) << "the energy check is off";
    EXPECT_NE(script.find("fdtd.SetMaxTime(RUN_PERIODS / (F0 * 1e6))"), std::string::npos);
    char value[80];
    std::snprintf(value, sizeof value, "\nRUN_PERIODS = %.9g  #", m.runPeriods);
    EXPECT_NE(script.find(value), std::string::npos) << value;
    EXPECT_NE(script.find(c.cut ? "\nRUN_CUT = True" : "\nRUN_CUT = False"), std::string::npos);
    periods.push_back(m.runPeriods);
  }
  EXPECT_LT(periods[1], periods[0]) << "the coarse run waits for 40 dB, not 50";
}

// Samples of the ideal circuit of the worked example, the frequencies scaled by `scale`.
std::vector<Sample> idealSamples(circuit::Method m, double scale) {
  const response::Request r = response::parseRequest({}, cli::builtInDefaults());
  const circuit::Circuit c = circuit::idealCircuit(r.fs, electricalSynthesis(r.fs), m);
  std::vector<Sample> s;
  for (int k = 1; k <= 800; ++k) {
    const double f = 7.5 * k;
    const circuit::SParameters p = circuit::analyse(c, f / scale, 50, 50);
    s.push_back({f, p.s11, p.s21});
  }
  return s;
}

EmSetup workedSetup() {
  EmSetup b;
  b.method = "Cristal";
  b.f0 = 3000;
  b.flow = 2550;
  b.fhigh = 3450;
  b.skirt = 3600;
  b.mirror = 2400;
  b.ripple = 0.1;
  return b;
}

#ifdef QUENDRIX_HAVE_EXPAT
using circuit::testing::parseXml;
using circuit::testing::polylinePoints;
using circuit::testing::XmlDocument;
using circuit::testing::XmlElement;

const XmlElement* elementById(const XmlDocument& d, const std::string& id) {
  for (const XmlElement& e : d.elements) {
    auto it = e.attributes.find("id");
    if (it != e.attributes.end() && it->second == id) return &e;
  }
  return nullptr;
}

// Every coordinate of every element (x, y, x1..y2, a rectangle's far corner, a polyline's
// points) within the root's view box.
void expectWithinViewBox(const XmlDocument& d) {
  ASSERT_FALSE(d.elements.empty());
  std::istringstream box(d.elements.front().attributes.at("viewBox"));
  double x0, y0, w, h;
  ASSERT_TRUE(box >> x0 >> y0 >> w >> h);
  auto inside = [&](double x, double y, const std::string& what) {
    EXPECT_TRUE(x >= x0 && x <= x0 + w && y >= y0 && y <= y0 + h) << what << " at " << x << "," << y;
  };
  for (const XmlElement& e : d.elements) {
    const auto& a = e.attributes;
    auto at = [&](const char* k) { return std::stod(a.at(k)); };
    if (a.count("x") && a.count("y")) inside(at("x"), at("y"), e.name + " " + e.text);
    if (a.count("width") && a.count("x")) inside(at("x") + at("width"), at("y") + at("height"), e.name);
    if (a.count("x1")) {
      inside(at("x1"), at("y1"), e.name);
      inside(at("x2"), at("y2"), e.name);
    }
    if (a.count("points"))
      for (const auto& [x, y] : polylinePoints(a.at("points"))) inside(x, y, a.at("id"));
  }
}

// The picture of the check: well-formed SVG, one panel a folder in the order given, each with the
// circuit's and the board's |S21| and |S11| through every frequency inside the panel's frame, the
// band edges and the skirt with its mirror image marked where the curves pass them (the line check
// has no band), and nothing outside the view box.
TEST(EmPlot, DrawsCircuitAndBoardOfEachMethodWithTheBandMarked) {
  std::vector<em::EmPlotPanel> panels;
  for (const auto m : {circuit::Method::MATTHAEI, circuit::Method::CRISTAL}) {
    EmSetup b = workedSetup();
    b.method = circuit::methodName(m);
    panels.push_back({b, idealSamples(m, 1.0), idealSamples(m, 1.01)});
  }
  EmSetup line = workedSetup();
  line.method = "line";
  line.filter = false;
  std::vector<Sample> through;
  for (int k = 1; k <= 800; ++k) through.push_back({7.5 * k, Complex(0.01, 0), Complex(0, -1)});
  panels.push_back({line, through, through});

  const XmlDocument d = parseXml(em::emPlot(panels));
  ASSERT_TRUE(d.wellFormed) << d.error;
  EXPECT_EQ(d.elements.front().name, "svg");
  EXPECT_EQ(d.elements.front().attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  expectWithinViewBox(d);

  std::vector<const XmlElement*> frames;
  for (const XmlElement& e : d.elements)
    if (e.name == "rect" && e.attributes.count("stroke")) frames.push_back(&e);
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const std::string id = i == 2 ? "line" : panels[i].setup.method;
    SCOPED_TRACE(id);
    const XmlElement& frame = *frames[i];
    const double left = std::stod(frame.attributes.at("x")), top = std::stod(frame.attributes.at("y"));
    const double right = left + std::stod(frame.attributes.at("width"));
    const double bottom = top + std::stod(frame.attributes.at("height"));
    if (i > 0) {
      EXPECT_GT(top, std::stod(frames[i - 1]->attributes.at("y")) + 400) << "one panel below the other";
    }
    std::vector<std::pair<double, double>> boardS21;
    for (const char* curve : {"-circuit-S21", "-circuit-S11", "-board-S21", "-board-S11"}) {
      const XmlElement* c = elementById(d, id + curve);
      ASSERT_NE(c, nullptr) << curve;
      const auto xy = polylinePoints(c->attributes.at("points"));
      ASSERT_EQ(xy.size(), 800u) << curve;
      for (const auto& [x, y] : xy) {
        EXPECT_TRUE(x >= left - 0.01 && x <= right + 0.01 && y >= top - 0.01 && y <= bottom + 0.01) << curve;
      }
      if (std::string(curve) == "-board-S21") boardS21 = xy;
    }
    // Frequency 0 to 2·f0 across the frame: the last point at its right side.
    EXPECT_NEAR(boardS21.back().first, right, 0.01);
    const XmlElement* marks = elementById(d, id + "-marks");
    if (i == 2) {
      EXPECT_EQ(marks, nullptr) << "the line check has no band";
      continue;
    }
    ASSERT_NE(marks, nullptr);
    // The markers, vertical dashed lines within this panel, at flow, fhigh, skirt and mirror:
    // the sweep's points 340, 460, 480 and 320 (7.5 MHz apart, from 7.5 MHz).
    std::vector<double> xs;
    for (const XmlElement& e : d.elements)
      if (e.name == "line" && e.attributes.count("stroke-dasharray") && e.attributes.at("x1") == e.attributes.at("x2") &&
          std::stod(e.attributes.at("y1")) == top && std::stod(e.attributes.at("y2")) == bottom)
        xs.push_back(std::stod(e.attributes.at("x1")));
    ASSERT_EQ(xs.size(), 4u);
    for (const std::size_t k : {340u, 460u, 480u, 320u})
      EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [&](double x) { return std::fabs(x - boardS21[k - 1].first) < 0.011; }))
          << "a marker at " << 7.5 * k << " MHz";
  }
}
#endif

TEST(EmFigures, ReadTheBandOfAFilterAndFollowItsShift) {
  const EmSetup b = workedSetup();
  const SampledFigures c = sampledFigures(idealSamples(circuit::Method::CRISTAL, 1.0), b);
  EXPECT_NEAR(c.centre, 3000, 1.0);  // the ideal response is symmetric about f0
  EXPECT_LT(c.lowerEdge, 2550);
  EXPECT_GT(c.upperEdge, 3450);
  EXPECT_NEAR(c.ownRipple, 0.1, 0.01);
  EXPECT_NEAR(c.largestLoss, 0.1, 0.01);
  EXPECT_GT(c.smallestReturnLoss, 16);
  EXPECT_NEAR(c.atSkirt, c.atMirror, 0.1);
  EXPECT_GT(c.atSkirt, 10);

  // The same filter 6 % high: the centre follows, the ripple in its own band stays, the design's
  // band sees the lower edge fall off.
  const SampledFigures e = sampledFigures(idealSamples(circuit::Method::CRISTAL, 1.06), b);
  EXPECT_NEAR(e.centre, 3180, 2.0);
  EXPECT_NEAR(e.ownRipple, 0.1, 0.02);
  EXPECT_GT(e.largestLoss, 1.0);
  EXPECT_LT(e.atSkirt, 1.0);  // 3600 MHz now inside the band

  // The table gives both side by side, the centre's shift in per cent.
  const std::string t = figureTable(b, idealSamples(circuit::Method::CRISTAL, 1.0),
                                    idealSamples(circuit::Method::CRISTAL, 1.06), 12345, 67);
  EXPECT_NE(t.find("# Cristal: 12345 cells, run time 67 s"), std::string::npos) << t;
  EXPECT_NE(t.find("(+6.00 %)"), std::string::npos) << t;
  EXPECT_NE(t.find("loss at 3600 MHz (the skirt), dB"), std::string::npos) << t;

  // A board that passes nothing near f0 (a stub left open by its vias: everything reflected) has
  // no band, and the table says so rather than reading edges off the stopband.
  std::vector<Sample> shut = idealSamples(circuit::Method::CRISTAL, 1.0);
  for (std::size_t i = 0; i < shut.size(); ++i) shut[i].s21 *= 0.01 * (1.0 + 0.5 * std::sin(0.01 * i));
  const SampledFigures none = sampledFigures(shut, b);
  EXPECT_TRUE(std::isnan(none.centre) && std::isnan(none.lowerEdge) && std::isnan(none.upperEdge));
  EXPECT_TRUE(std::isnan(none.ownRipple));
  EXPECT_GT(none.largestLoss, 30);
  const std::string shutTable = figureTable(b, idealSamples(circuit::Method::CRISTAL, 1.0), shut, 1, 1);
  EXPECT_NE(shutTable.find("centre (mean of the -3 dB edges), MHz                3000.0            -\n"), std::string::npos)
      << shutTable;
}

TEST(EmFiles, TouchstoneReadsBackAndFaultsAreNamed) {
  const std::vector<Sample> s = idealSamples(circuit::Method::MATTHAEI, 1.0);
  const SamplesResult back = parseTouchstone(touchstone(s, 50, "test"));
  ASSERT_EQ(back.fault, "");
  ASSERT_EQ(back.samples.size(), s.size());
  for (std::size_t i = 0; i < s.size(); i += 97) {
    EXPECT_NEAR(back.samples[i].f, s[i].f, 1e-6);
    EXPECT_NEAR(std::abs(back.samples[i].s21 - s[i].s21), 0, 1e-6);
    EXPECT_NEAR(std::abs(back.samples[i].s11 - s[i].s11), 0, 1e-6);
  }
  const struct {
    std::string text, fault;
  } bad[] = {
      {"# GHz S RI R 50\n1 0 0 0 0 0 0 0 0\n", "line 1: only '# MHz S DB R z' files are read"},
      {"# MHz S DB R 50\n1 2 3\n", "line 2 is not a frequency and four S-parameters"},
      {"! nothing\n", "it holds no frequency"},
  };
  for (const auto& b : bad) EXPECT_EQ(parseTouchstone(b.text).fault, b.fault);

  const SamplesResult r = parseResult("# cells 42\n# seconds 3.5\n# f ...\n100 0.1 0 0.9 0\n");
  EXPECT_EQ(r.fault, "");
  EXPECT_EQ(r.cells, 42);
  EXPECT_DOUBLE_EQ(r.seconds, 3.5);
  EXPECT_EQ(parseResult("100 0.1 0 nan 0\n").fault, "line 1 is not a frequency and two S-parameters");

  EXPECT_EQ(parseSetup("method x\nfilter 1\nf0 3000\n").fault, "its 'flow' is missing or not a number");
  EXPECT_EQ(parseSetup("method\n").fault, "the line 'method' is not 'key value'");
}

// Numbers the readers take as finite but that the values they fill cannot hold: a count of cells
// beyond long long, a magnitude in dB whose |S| overflows a double.
TEST(EmFiles, ValuesBeyondWhatTheyAreHeldInAreRefused) {
  const std::string setup = "method Cristal\nfilter 1\nf0 3000\nflow 2550\nfhigh 3450\nskirt 3600\nmirror 2400\n"
                            "ripple 0.1\nz0 50\n";
  const struct {
    std::string cells, fault;
    long long read;
  } counts[] = {
      {"1234567", "", 1234567},
      {"9.2e18", "", 9200000000000000000LL},
      {"-9.2e18", "", -9200000000000000000LL},
      {"9.3e18", "its 'cells' is out of range", 0},
      {"-9.3e18", "its 'cells' is out of range", 0},
      {"1e300", "its 'cells' is out of range", 0},
  };
  for (const auto& c : counts) {
    const EmSetupResult r = parseSetup(setup + "cells " + c.cells + "\n");
    EXPECT_EQ(r.fault, c.fault) << c.cells;
    if (c.fault.empty()) {
      EXPECT_EQ(r.setup.cells, c.read) << c.cells;
    }
    // In a result it is a comment: one out of range is passed over, as one that is no number.
    const SamplesResult result = parseResult("# cells " + c.cells + "\n100 0.1 0 0.9 0\n");
    EXPECT_EQ(result.fault, "") << c.cells;
    EXPECT_EQ(result.cells, c.read) << c.cells;
  }

  const std::string option = "# MHz S DB R 50\n";
  const struct {
    std::string row, fault;
  } rows[] = {
      {"100 6000 0 -3 0 -3 0 6000 0\n", ""},  // |S11| 1e300: held
      {"100 7000 0 -3 0 -3 0 7000 0\n", "line 2 is not a frequency and four S-parameters"},
      {"100 -3 0 1e308 90 1e308 90 -3 0\n", "line 2 is not a frequency and four S-parameters"},
      {"100 -1e308 0 -3 0 -3 0 -1e308 0\n", ""},  // |S11| 0
  };
  for (const auto& c : rows) {
    const SamplesResult r = parseTouchstone(option + c.row);
    EXPECT_EQ(r.fault, c.fault) << c.row;
    for (const Sample& x : r.samples)
      EXPECT_TRUE(std::isfinite(std::abs(x.s11)) && std::isfinite(std::abs(x.s21))) << c.row;
  }
}

// A result file as the script writes it at the frequencies given, S11 and S21 from s(k).
std::string resultText(const std::vector<double>& f, const std::function<std::pair<Complex, Complex>(std::size_t)>& s) {
  std::string t = "# cells 7\n# seconds 1.0\n# f_MHz S11_re S11_im S21_re S21_im\n";
  char buf[200];
  for (std::size_t k = 0; k < f.size(); ++k) {
    const auto [s11, s21] = s(k);
    std::snprintf(buf, sizeof buf, "%.6f %.9e %.9e %.9e %.9e\n", f[k], s11.real(), s11.imag(), s21.real(), s21.imag());
    t += buf;
  }
  return t;
}

TEST(EmFiles, AResultMustHoldTheWholeGridAndBePassive) {
  const std::vector<double> grid = checkFrequencies(3000);
  ASSERT_EQ(grid.size(), 800u);
  EXPECT_DOUBLE_EQ(grid.front(), 7.5);
  EXPECT_DOUBLE_EQ(grid.back(), 6000);
  const auto lossless = [](std::size_t) { return std::pair<Complex, Complex>{0.6, Complex(0, 0.8)}; };
  const std::string whole = resultText(grid, lossless);
  const std::vector<double> shifted(grid.begin() + 1, grid.end()), first200(grid.begin(), grid.begin() + 200);
  std::vector<double> oneStepOn = grid, otherF0 = checkFrequencies(3100);
  for (double& f : oneStepOn) f += 7.5;
  std::vector<double> oneOff = grid;
  oneOff[400] += 0.01;
  const auto above = [](double power, std::size_t at = 123) {
    return [power, at](std::size_t k) {
      return std::pair<Complex, Complex>{0.6, k == at ? Complex(0, std::sqrt(power - 0.36)) : Complex(0, 0.8)};
    };
  };
  // From 1.9·f0 (5700 MHz, sample 760) up, the stubs' half-wave resonance is not resolved: more
  // is allowed there, and a garbled value is still refused.
  ASSERT_DOUBLE_EQ(grid[759], 5700);
  const struct {
    const char* what;
    std::string text, fault;
  } cases[] = {
      {"whole and lossless", whole, ""},
      {"just within the tolerance", resultText(grid, above(1.0 + 0.9 * PASSIVITY_TOLERANCE)), ""},
      {"200 of the 800 frequencies", resultText(first200, lossless),
       "it holds 200 frequencies where the set-up's grid has 800 (7.5 to 6000 MHz)"},
      {"cut at a line end", whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1),
       "it holds 799 frequencies where the set-up's grid has 800 (7.5 to 6000 MHz)"},
      {"cut inside a number", whole.substr(0, whole.size() - 2),
       "its last line is cut short (no line end): the file was not written whole"},
      {"shifted a step", resultText(oneStepOn, lossless),
       "its frequency 1 is 15.000000 MHz where the set-up's grid has 7.500000 MHz"},
      {"a step missing", resultText(shifted, lossless),
       "it holds 799 frequencies where the set-up's grid has 800 (7.5 to 6000 MHz)"},
      {"another f0's grid", resultText(otherF0, lossless),
       "its frequency 1 is 7.750000 MHz where the set-up's grid has 7.500000 MHz"},
      {"one frequency off", resultText(oneOff, lossless),
       "its frequency 401 is 3007.510000 MHz where the set-up's grid has 3007.500000 MHz"},
      {"near 2 f0, within the half-wave tolerance", resultText(grid, above(1.0 + 0.9 * HALF_WAVE_TOLERANCE, 759)), ""},
      {"just below 1.9 f0, the tolerance of the band", resultText(grid, above(1.0 + 2 * PASSIVITY_TOLERANCE, 758)),
       "it is not passive: at 5692.500000 MHz |S11|^2 + |S21|^2 is 1.0500, above 1 + 0.025"},
      {"near 2 f0, beyond the half-wave tolerance", resultText(grid, above(1.0 + 2 * HALF_WAVE_TOLERANCE, 790)),
       "it is not passive: at 5932.500000 MHz |S11|^2 + |S21|^2 is 1.2000, above 1 + 0.1"},
      {"not passive at one frequency", resultText(grid, above(1.0 + 2 * PASSIVITY_TOLERANCE)),
       "it is not passive: at 930.000000 MHz |S11|^2 + |S21|^2 is 1.0500, above 1 + 0.025"},
      {"a column scaled", resultText(grid, [](std::size_t) { return std::pair<Complex, Complex>{0.6, 8.0}; }),
       "it is not passive: at 7.500000 MHz |S11|^2 + |S21|^2 is 64.3600, above 1 + 0.025"},
      {"a value not finite", "# cells 7\n7.5 0.6 0 nan 0.8\n", "line 2 is not a frequency and two S-parameters"},
      {"too large to square", resultText(grid, [](std::size_t) { return std::pair<Complex, Complex>{1e300, 0}; }),
       "it is not passive: at 7.500000 MHz |S11|^2 + |S21|^2 is inf, above 1 + 0.025"},
      {"empty", "", "it holds no frequency"},
  };
  for (const auto& c : cases) {
    const SamplesResult r = checkedResult(c.text, 3000);
    EXPECT_EQ(r.fault, c.fault) << c.what;
    if (c.fault.empty()) {
      EXPECT_EQ(r.samples.size(), 800u) << c.what;
    }
  }
}

TEST(JunctionModel, CompensationDrawsWhatTheModelTakesAway) {
  const artwork::Junction shares = sharesOf(0.7, 0.4);
  for (const circuit::Method m : circuit::METHODS) {
    const artwork::Layout plain = workedExample(m, {});
    const artwork::Layout drawn = workedExample(m, shares);
    ASSERT_EQ(drawn.stubs.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
      // Stub k+1 longer by its share of the through line's half width there.
      const double through = artwork::throughWidth(drawn, k + 1);
      EXPECT_DOUBLE_EQ(drawn.stubs[k].designed, plain.stubs[k].length);
      EXPECT_NEAR(drawn.stubs[k].length, plain.stubs[k].length + 0.7 * through / 2, 1e-12);
      if (k < 4) {
        EXPECT_NEAR(drawn.lines[k].length,
                    plain.lines[k].length + 0.4 * (drawn.stubs[k].width + drawn.stubs[k + 1].width) / 2, 1e-12);
        // The stubs' centre lines lie a drawn line apart.
        EXPECT_NEAR(drawn.stubs[k + 1].x - drawn.stubs[k].x, drawn.lines[k].length, 1e-12);
      }
    }
    // The through line at the outer junctions is the feed on one side and line 1,2 on the other.
    EXPECT_DOUBLE_EQ(artwork::throughWidth(drawn, 1), (drawn.feed1.width + drawn.lines[0].width) / 2);
    // The junction model of the compensated board gives back the design's lengths.
    const circuit::Circuit board = workedBoard(drawn);
    const circuit::Circuit seen = fullwave::junctionCircuit(board, drawn, shares);
    ASSERT_EQ(seen.elements.size(), board.elements.size());
    for (std::size_t i = 0; i < board.elements.size(); ++i)
      EXPECT_NEAR(seen.elements[i].length, board.elements[i].length, 1e-12) << "element " << i;
  }
}

TEST(JunctionModel, FitFindsTheSharesBehindAResponse) {
  // A response made by the model itself with known shares is fitted back to them.
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL, {});
  const circuit::Circuit board = workedBoard(l);
  const std::vector<Sample> em = responseOf(fullwave::junctionCircuit(board, l, sharesOf(0.62, 0.35)), 7.5, 800);
  const fullwave::JunctionFit fit = fullwave::fitJunction(board, l, em, 3000);
  EXPECT_NEAR(fit.shares.stub, 0.62, 0.011);
  EXPECT_NEAR(fit.shares.line, 0.35, 0.011);
  EXPECT_LT(fit.misfitFitted, 0.005);
  EXPECT_GT(fit.misfitDrawn, 0.1);
  // Each strip's own shortening fits at least as well, and is the shares' to a few micrometres.
  EXPECT_LE(fit.misfitLengths, fit.misfitFitted * (1 + 1e-9));
  for (std::size_t k = 0; k < l.stubs.size(); ++k)
    EXPECT_NEAR(fit.lengths.stubExtra[k], 0.62 * artwork::throughWidth(l, k + 1) / 2, 0.02 / 25.4) << "stub " << k + 1;
  for (std::size_t k = 0; k < l.lines.size(); ++k)
    EXPECT_NEAR(fit.lengths.lineExtra[k], 0.35 * (l.stubs[k].width + l.stubs[k + 1].width) / 2, 0.02 / 25.4)
        << "line " << k + 1;
}

double worstInBand(const std::vector<Sample>& em) {
  double w = 0;
  for (const Sample& s : em)
    if (s.f >= 2550 && s.f <= 3450) w = std::max(w, std::abs(s.s11));
  return w;
}

TEST(JunctionModel, TuningForTheBandDrawsWhatItPredicts) {
  // Compensated by the default shares, the stray board's match is far from the design's. Each
  // pass of fit and tuning, of the lengths or of lengths and widths, draws a board that matches as
  // the model plus remainder predicted, and better than the one before.
  const artwork::Layout first = workedExample(circuit::Method::CRISTAL, artwork::DEFAULT_SHARES);
  const circuit::Circuit board = workedBoard(first);
  const double target = 0.1346;  // 17.4 dB
  for (const bool widths : {false, true}) {
    SCOPED_TRACE(widths ? "lengths and widths" : "lengths");
    fullwave::TuningGoal goal;
    goal.flow = 2550;
    goal.fhigh = 3450;
    goal.target = target;
    goal.widths = widths;
    artwork::Layout drawn = first;
    std::vector<Sample> em = strayBoard(board, drawn);
    ASSERT_GT(worstInBand(em), 0.3);
    std::vector<fullwave::EarlierPass> earlier;
    for (int pass = 1; pass <= 2; ++pass) {
      const fullwave::JunctionFit fit = fullwave::fitJunction(board, drawn, em, 3000);
      const fullwave::BandTuning t = fullwave::tuneForBand(board, drawn, fit.lengths, em, goal, earlier);
      EXPECT_DOUBLE_EQ(t.worstNow, worstInBand(em));
      EXPECT_EQ(t.compensation.widened(), widths);
      earlier.push_back({drawn, em});
      drawn = workedExample(circuit::Method::CRISTAL, t.compensation);
      em = strayBoard(board, drawn);
      EXPECT_NEAR(worstInBand(em), t.worstTuned, 0.02) << "pass " << pass;
      EXPECT_LT(worstInBand(em), t.worstNow) << "pass " << pass;
    }
    EXPECT_LT(worstInBand(em), 0.155);  // 16.2 dB, from 10.2 dB
  }
}

Result runIn(const Folder& f, const std::string& binary, const std::vector<std::string>& args) {
  return circuit::testing::runProgram(f, binary, args);
}

// The circuit's own response put in place of the engine's result: quendrix-em reports the two
// alike and writes em.s2p.
std::string resultFromTouchstone(const std::string& touchstoneText) {
  const SamplesResult c = parseTouchstone(touchstoneText);
  std::string t = "# cells 7\n# seconds 1.0\n";
  char buf[200];
  for (const Sample& s : c.samples) {
    std::snprintf(buf, sizeof buf, "%.6f %.12e %.12e %.12e %.12e\n", s.f, s.s11.real(), s.s11.imag(), s.s21.real(),
                  s.s21.imag());
    t += buf;
  }
  return t;
}

TEST(EmPrograms, LayoutWritesTheSimulationAndEmReportsIt) {
  Folder f;
  const Result layout = runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "check"});
  ASSERT_EQ(layout.status, 0) << layout.err;
  for (const char* m : {"matthaei", "cristal"}) {
    for (const char* file : {"simulate.py", "circuit.s2p", "em-setup.txt"})
      EXPECT_TRUE(fs::is_regular_file(f.dir / "check" / m / file)) << m << "/" << file;
  }
  EXPECT_NE(readFile(f.dir / "check/cristal/em-setup.txt").find("skirt 3600\nmirror 2400\n"), std::string::npos);

  // Without a result there is nothing to report.
  Result r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds no result"), std::string::npos) << r.err;

  for (const char* m : {"matthaei", "cristal"})
    f.write(std::string("check/") + m + "/em-result.txt",
            resultFromTouchstone(readFile(f.dir / "check" / m / "circuit.s2p")));
  // The log says when the run's time limit cut it (the engine's warning naming its criterion, from
  // a script that let the engine's energy check end the run): the table says so too. A run without
  // that check ends at its time by design, and the engine's warning then names -inf dB.
  f.write("check/cristal/openems.log", "RunFDTD: Warning: Max. number of timesteps was reached before the "
                                       "end-criteria of -50dB was reached... \n");
  f.write("check/matthaei/openems.log", "RunFDTD: Warning: Max. number of timesteps was reached before the "
                                        "end-criteria of -infdB was reached... \n");
  r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "check"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# Cristal: 7 cells, run time 1 s\n# Cristal: the run reached its time limit"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("# Matthaei: the run reached"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# Matthaei: 7 cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# Cristal: 7 cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(+0.00 %)"), std::string::npos) << r.out;
  // The script's own line when the ring-down was longer than the longest run.
  f.write("check/matthaei/openems.log", "quendrix-em: the run is cut at its time limit, 150 periods of F0, before the "
                                        "filter has rung down by 50 dB\n");
  r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "check"});
  EXPECT_NE(r.out.find("# Matthaei: the run reached its time limit"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_regular_file(f.dir / "check/cristal/em.s2p"));
  EXPECT_NE(readFile(f.dir / "check/cristal/em.svg").find("id=\"Cristal-board-S21\""), std::string::npos);
  EXPECT_NE(readFile(f.dir / "check/matthaei/em.svg").find("id=\"Matthaei-board-S21\""), std::string::npos);

  // --svg: the plots of every folder on one page; the last of a repeated option counts. A folder
  // in its place is refused before anything is read or written.
  r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "--svg", "first.svg", "check", "--svg=both.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(f.dir / "first.svg"));
  const std::string both = readFile(f.dir / "both.svg");
  for (const char* id : {"Matthaei-circuit-S21", "Matthaei-board-S11", "Cristal-circuit-S11", "Cristal-board-S21"})
    EXPECT_NE(both.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  fs::remove(f.dir / "check/cristal/em.svg");
  r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "--svg", "check", "check"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("quendrix-em: --svg: cannot write check: it is a folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(f.dir / "check/cristal/em.svg"));

  // A board that behaves as its circuit has no junction effect: the fit draws the design's lengths,
  // but for the tuning for the band, which takes up the 0.07 % the physical c moves the circuit
  // down and a little of its dispersion: a few hundredths of a millimetre, each strip shorter.
  r = runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--method", "cristal", "--compensate-em", "check", "--table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# Cristal: the junction model fitted to the full-wave result in check/cristal"), std::string::npos)
      << r.out;
  std::istringstream rows(r.out);
  int strips = 0;
  for (std::string line; std::getline(rows, line);) {
    if (line.rfind("Cristal ", 0) != 0) continue;
    std::istringstream w(line.substr(8));
    std::string kind, number;
    double width = 0, drawn = 0, designed = 0;
    w >> kind >> number >> width >> drawn >> designed;
    EXPECT_LE(drawn, designed) << line;
    EXPECT_NEAR(drawn, designed, 0.001) << line;  // inches: 25 um
    ++strips;
  }
  EXPECT_EQ(strips, 11);
  double simulated = 0, lost = 0, predicted = 0, predictedLoss = 0;
  const std::string said = "# Cristal: from 2550 to 3450 MHz the smallest return loss and the largest loss ";
  const std::size_t at = r.out.find(said);
  ASSERT_NE(at, std::string::npos) << r.out;
  ASSERT_EQ(std::sscanf(r.out.c_str() + at + said.size(),
                        "%lf and %lf dB as simulated; with the lengths tuned for them (aiming at a return loss of "
                        "17.43 dB), which the compensation draws, the model predicts %lf and %lf dB",
                        &simulated, &lost, &predicted, &predictedLoss),
            4)
      << r.out;
  EXPECT_NEAR(simulated, 14.87, 0.01);
  EXPECT_NEAR(lost, 0.144, 0.001);
  EXPECT_GT(predicted, 15.5);
  EXPECT_LT(predictedLoss, 0.12);

  // Tuned with the widths too: the table gives the designed widths beside the drawn ones, and the
  // set-up records them, so that the next fit draws the board that was simulated.
  r = runIn(f, QUENDRIX_PROGRAM_BINARY,
            {"--microstrip", "--method", "cristal", "--compensate-em", "check", "--tune-widths", "--table", "--openems", "tuned"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# Cristal: junctions compensated by lengths and widths fitted to a full-wave result\n# method   "
                       "strip             width   width_designed     length_drawn"),
            std::string::npos)
      << r.out;
  const std::string setup = readFile(f.dir / "tuned/cristal/em-setup.txt");
  EXPECT_NE(setup.find("junctions compensated (lengths and widths fitted to a full-wave result)\n"), std::string::npos);
  EXPECT_NE(setup.find("\nwiden-stub-5 "), std::string::npos) << setup;
  EXPECT_NE(setup.find("\nwiden-line-4 "), std::string::npos) << setup;
  f.write("tuned/cristal/em-result.txt", resultFromTouchstone(readFile(f.dir / "tuned/cristal/circuit.s2p")));
  r = runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--method", "cristal", "--compensate-em", "tuned", "--table"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The earlier, untuned simulation teaches the next tuning; one of another design is refused.
  r = runIn(f, QUENDRIX_PROGRAM_BINARY,
            {"--microstrip", "--method", "cristal", "--compensate-em", "tuned", "--earlier-em", "check", "--table"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--bw", "800", "--method", "cristal", "--openems", "narrow"}).status, 0);
  f.write("narrow/cristal/em-result.txt", resultFromTouchstone(readFile(f.dir / "narrow/cristal/circuit.s2p")));
  r = runIn(f, QUENDRIX_PROGRAM_BINARY,
            {"--microstrip", "--method", "cristal", "--compensate-em", "tuned", "--earlier-em", "narrow", "--table"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--earlier-em: narrow/cristal holds the full-wave result of another design"), std::string::npos)
      << r.err;

  // A new set-up in the folder removes the results of the old one.
  r = runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--method", "cristal", "--compensate", "--openems", "check"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(f.dir / "check/cristal/em-result.txt"));
  EXPECT_FALSE(fs::exists(f.dir / "check/cristal/em.s2p"));
  EXPECT_TRUE(fs::exists(f.dir / "check/matthaei/em-result.txt"));  // not written this time

  // Matthaei's stubs cover most of the lines between them: the board cannot be built well, and
  // the compensation says so; Cristal's does not draw the caution.
  r = runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--compensate", "--table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# Matthaei: caution: stubs ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("cover 69 % of the"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("# Cristal: caution"), std::string::npos) << r.out;
}

// A stand-in for the engine, given to quendrix-em as its python: it answers the import check, and
// a run (in the set-up's folder) does `action`. Its path is absolute.
std::string standInEngine(const Folder& f, const std::string& name, const std::string& action) {
  f.write(name, "#!/bin/sh\nif [ \"$1\" = -c ]; then exit 0; fi\n" + action + "\n");
  fs::permissions(f.dir / name, fs::perms::owner_all);
  return (f.dir / name).string();
}

// A result rewritten: its first `rows` frequencies, each moved by `shift` MHz, S21 scaled by `scale`.
std::string rewrittenResult(const std::string& result, std::size_t rows, double shift, double scale) {
  std::string t;
  std::size_t row = 0;
  std::istringstream in(result);
  for (std::string l; std::getline(in, l);) {
    double v[5];
    if (l[0] == '#') {
      t += l + "\n";
    } else if (++row <= rows && std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%.6f %.12e %.12e %.12e %.12e\n", v[0] + shift, v[1], v[2], scale * v[3],
                    scale * v[4]);
      t += buf;
    }
  }
  return t;
}

TEST(EmPrograms, OnlyAWholePassiveResultOfThisRunIsTaken) {
  Folder f;
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "em", "--em-line", "--em-coarse"}).status, 0);
  const fs::path line = f.dir / "em/line";
  const std::string good = resultFromTouchstone(readFile(line / "circuit.s2p"));
  // Results to hand out: the whole one, its first 200 frequencies, one a step up the grid, one
  // not passive (S21 doubled at every frequency).
  const std::string partial = rewrittenResult(good, 200, 0, 1), shifted = rewrittenResult(good, 800, 7.5, 1),
                    active = rewrittenResult(good, 800, 0, 2);
  f.write("good.txt", good);
  f.write("partial.txt", partial);
  f.write("shifted.txt", shifted);
  f.write("active.txt", active);
  const std::string earlier = "earlier run's em.s2p\n";
  const struct {
    const char* what;
    std::string action, message;
  } cases[] = {
      {"200 of 800 frequencies, status 0", "cp ../../partial.txt em-result.txt",
       "em/line/em-result.txt: it holds 200 frequencies where the set-up's grid has 800 (7.5 to 6000 MHz); it is "
       "removed"},
      {"a result a step up the grid", "cp ../../shifted.txt em-result.txt",
       "em/line/em-result.txt: its frequency 1 is 15.000000 MHz where the set-up's grid has 7.500000 MHz; it is "
       "removed"},
      {"a result that is not passive", "cp ../../active.txt em-result.txt",
       "em/line/em-result.txt: it is not passive: at 7.500000 MHz"},
      {"a run that writes nothing and exits 0", "exit 0",
       "the simulation in em/line ended without writing its result (em-result.txt); see em/line/openems.log"},
      {"a failed run that leaves its part", "head -100 ../../good.txt > em-result.txt; exit 3",
       "the simulation in em/line failed (status 3); see em/line/openems.log"},
      {"a run killed while it writes its result",
       "head -100 ../../good.txt > em-result.txt.partial-$$; kill -KILL $$",
       "the simulation in em/line failed (status -1); see em/line/openems.log"},
  };
  for (const auto& c : cases) {
    // An earlier run's result in place: none of it may be taken for this run's.
    f.write("em/line/em-result.txt", good);
    f.write("em/line/em.s2p", earlier);
    const Result r = runIn(f, QUENDRIX_EM_BINARY, {"--python", standInEngine(f, "engine.sh", c.action), "em"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find("quendrix-em: " + c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_FALSE(fs::exists(line / "em-result.txt")) << c.what;
    EXPECT_FALSE(fs::exists(line / "em.s2p")) << c.what;
    for (const auto& e : fs::directory_iterator(line))
      EXPECT_EQ(e.path().filename().string().find("em-result.txt.partial"), std::string::npos) << c.what;
    // Nor does a report or the compensation take anything from the folder now.
    const Result report = runIn(f, QUENDRIX_EM_BINARY, {"--report", "em"});
    EXPECT_EQ(report.status, 1) << c.what;
    EXPECT_NE(report.err.find("em/line holds no result"), std::string::npos) << c.what << ": " << report.err;
  }
  // The whole result is taken.
  const Result r = runIn(f, QUENDRIX_EM_BINARY, {"--python", standInEngine(f, "engine.sh", "cp ../../good.txt em-result.txt"), "em"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# line: 7 cells, run time 1 s\n"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(line / "em-result.txt"), good);
  EXPECT_NE(readFile(line / "em.s2p").find("# MHz S DB R 50"), std::string::npos);
}

TEST(EmPrograms, AReportChecksEveryFolderBeforeItWritesAny) {
  Folder f;
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "check"}).status, 0);
  const std::string matthaei = resultFromTouchstone(readFile(f.dir / "check/matthaei/circuit.s2p"));
  f.write("check/matthaei/em-result.txt", matthaei);
  const std::string cristal = resultFromTouchstone(readFile(f.dir / "check/cristal/circuit.s2p"));
  const struct {
    const char* what;
    std::string cristal, message;
  } cases[] = {
      {"not passive", rewrittenResult(cristal, 800, 0, 1.5),
       "check/cristal/em-result.txt: it is not passive: at "},
      {"cut at a line end", rewrittenResult(cristal, 400, 0, 1),
       "check/cristal/em-result.txt: it holds 400 frequencies where the set-up's grid has 800"},
      {"garbled", "# cells 7\n7.5 x 0 0 0\n", "check/cristal/em-result.txt: line 2 is not a frequency"},
      // Not read at all: no result of the check comes near this size.
      {"larger than any result", std::string(std::size_t{9} << 20, '#'),
       "cannot read check/cristal/em-result.txt: it is larger than 8388608 bytes"},
  };
  for (const auto& c : cases) {
    f.write("check/cristal/em-result.txt", c.cristal);
    const Result r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "check"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_FALSE(fs::exists(f.dir / "check/matthaei/em.s2p")) << c.what;
    // A report leaves the results it reads as they are.
    EXPECT_EQ(readFile(f.dir / "check/cristal/em-result.txt"), c.cristal) << c.what;
  }
  f.write("check/cristal/em-result.txt", cristal);
  const Result r = runIn(f, QUENDRIX_EM_BINARY, {"--report", "check"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(f.dir / "check/matthaei/em.s2p"));
  EXPECT_TRUE(fs::is_regular_file(f.dir / "check/cristal/em.s2p"));
}

TEST(EmPrograms, TheEngineRunsFromTheSetUpFolderAndLogsToAFileOfItsOwn) {
  Folder f;
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "em", "--em-line", "--em-coarse"}).status, 0);
  const fs::path line = f.dir / "em/line";
  f.write("good.txt", resultFromTouchstone(readFile(line / "circuit.s2p")));
  standInEngine(f, "engine.sh", "echo engine ran; cp ../../good.txt em-result.txt");
  // A relative engine names the program from where quendrix-em is started, not from the folder
  // the engine runs in.
  Result r = runIn(f, QUENDRIX_EM_BINARY, {"--python", "./engine.sh", "em", "--svg", "line.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(line / "openems.log"), "engine ran\n");
  // The plot beside em.s2p, and the one of --svg once the run is done.
  EXPECT_NE(readFile(line / "em.svg").find("id=\"line-board-S21\""), std::string::npos);
  EXPECT_NE(readFile(f.dir / "line.svg").find("id=\"line-board-S21\""), std::string::npos);

  // The log is written as a file of its own: a link in its place is replaced, not written
  // through, and a FIFO there is replaced, not opened (which would wait for a reader).
  f.write("victim.txt", "kept\n");
  fs::remove(line / "openems.log");
  fs::create_symlink("../../victim.txt", line / "openems.log");
  r = runIn(f, QUENDRIX_EM_BINARY, {"--python", "./engine.sh", "em"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(f.dir / "victim.txt"), "kept\n");
  EXPECT_FALSE(fs::is_symlink(line / "openems.log"));
  EXPECT_EQ(readFile(line / "openems.log"), "engine ran\n");
  fs::remove(line / "openems.log");
  ASSERT_EQ(::mkfifo((line / "openems.log").c_str(), 0666), 0);
  r = runIn(f, QUENDRIX_EM_BINARY, {"--python", "./engine.sh", "em"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(line / "openems.log"));
  EXPECT_EQ(readFile(line / "openems.log"), "engine ran\n");
}

TEST(EmPrograms, AStopSignalEndsTheEngineWithTheTool) {
  Folder f;
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "em", "--em-line", "--em-coarse"}).status, 0);
  const fs::path line = f.dir / "em/line";
  // The engine has begun its result when the signal comes.
  const std::string engine =
      standInEngine(f, "engine.sh", "echo part > em-result.txt.partial-$$; echo $$ > ../../engine.pid; exec sleep 60");
  const pid_t tool = ::fork();
  ASSERT_GE(tool, 0);
  if (tool == 0) {
    if (::chdir(f.dir.c_str()) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(QUENDRIX_EM_BINARY, QUENDRIX_EM_BINARY, "--python", engine.c_str(), "em", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_t enginePid = 0;
  for (int i = 0; i < 200 && enginePid == 0; ++i) {
    ::usleep(50000);
    std::istringstream(readFile(f.dir / "engine.pid")) >> enginePid;
  }
  ASSERT_GT(enginePid, 0) << "the stand-in engine did not start";
  ASSERT_EQ(::kill(tool, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(tool, &status, 0), tool);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  // The engine ended before the tool did, and the folder's lock is free.
  EXPECT_NE(::kill(enginePid, 0), 0);
  const int lock = ::open((line / "openems.lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  ::close(lock);
  EXPECT_FALSE(fs::exists(line / "em-result.txt"));
  EXPECT_FALSE(fs::exists(line / ("em-result.txt.partial-" + std::to_string(enginePid))));
}

TEST(EmPrograms, RefusalsAndAMissingEngine) {
  Folder f;
  const struct {
    const char* binary;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--em-coarse"}, 2, "--em-coarse: is an option of the full-wave check"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems="}, 2, "--openems: needs a folder"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--shares", "0.5"}, 2, "--shares: '0.5' is not STUB,LINE"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--compensate", "--shares=1,1"}, 2, "give only one of"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--compensate", "--tune-widths"}, 2, "--tune-widths: tunes the widths with a full-wave result"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--earlier-em", "x"}, 2, "--earlier-em: teaches the tuning with a full-wave result"},
      {QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--table", "--compensate-em", "nowhere"}, 2, "cannot read nowhere/matthaei/em-setup.txt"},
      {QUENDRIX_EM_BINARY, {"--frobnicate", "x"}, 2, "--frobnicate: is not an option of quendrix-em"},
      {QUENDRIX_EM_BINARY, {}, 2, "DIR: the folder quendrix-layout --openems wrote is needed"},
      {QUENDRIX_EM_BINARY, {"."}, 1, "holds no simulation of quendrix-layout --openems"},
      {QUENDRIX_EM_BINARY, {"--report", ""}, 2, "quendrix-em: DIR: is empty: give the folder quendrix-layout --openems wrote"},
      {QUENDRIX_EM_BINARY, {"--report", "x", "--svg"}, 2, "quendrix-em: --svg: needs a value"},
      {QUENDRIX_EM_BINARY, {"--report", "--svg=", "x"}, 2, "quendrix-em: --svg: needs a file name"},
  };
  for (const auto& c : cases) {
    const Result r = runIn(f, c.binary, c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(f.dir / "x"));

  // A stripline board has its full-wave check as a microstrip one has.
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--stripline", "--openems", "strip", "--em-coarse"}).status, 0);
  for (const char* method : {"matthaei", "cristal"})
    EXPECT_NE(readFile(f.dir / "strip" / method / "simulate.py").find("\nSTRIPLINE = True"), std::string::npos) << method;

  // A folder whose simulation another run holds is left alone.
  {
    ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "busy", "--em-line", "--em-coarse"}).status, 0);
    const int held = ::open((f.dir / "busy/line/openems.lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Result busy = runIn(f, QUENDRIX_EM_BINARY, {"--python", "/bin/true", "busy"});
    ::close(held);
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("is being run by another quendrix-em"), std::string::npos) << busy.err;
  }

  // A python without openEMS: the way to install it, status 1.
  ASSERT_EQ(runIn(f, QUENDRIX_PROGRAM_BINARY, {"--microstrip", "--openems", "em", "--em-line", "--em-coarse"}).status, 0);
  const Result r = runIn(f, QUENDRIX_EM_BINARY, {"--python", "/bin/false", "em"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("apt-get install openems python3-openems"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quendrix::fullwave
