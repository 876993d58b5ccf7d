// Readers of the artwork's files for the tests: the region and flashes of the Gerber file, the
// hits of the Excellon file, the polylines and circles of the DXF file. Each gives coordinates
// in inches, whatever unit the file declares, and fails the test on what it cannot read.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quendrix::artwork::testing {

struct Pt {
  double x = 0, y = 0;
};

struct Gerber {
  bool mm = false;
  std::map<int, double> circles;                 // aperture number -> diameter, inches
  std::vector<std::vector<Pt>> regions;          // as drawn, the closing point included
  std::vector<std::pair<int, Pt>> flashes;       // aperture, centre
  std::vector<std::string> attributes;           // the %TF...% lines
  bool ended = false;                            // M02
};

// Gerber with %FSLAX<i><d>Y<i><d>*%, %MOIN*% or %MOMM*%, circular apertures, G36/G37 regions
// of D02/D01 moves and D03 flashes.
inline Gerber readGerber(const std::string& text) {
  Gerber g;
  int decimals = -1;
  double scale = 0;
  bool inRegion = false;
  int aperture = -1;
  std::istringstream in(text);
  std::string line;
  auto coordinate = [&](const std::string& s, char axis) {
    const std::size_t at = s.find(axis);
    EXPECT_NE(at, std::string::npos) << s;
    const long long v = std::stoll(s.substr(at + 1));
    return static_cast<double>(v) / std::pow(10.0, decimals) / scale;
  };
  while (std::getline(in, line)) {
    if (line.rfind("G04", 0) == 0) continue;
    if (line.rfind("%FSLA", 0) == 0) {
      decimals = line[7] - '0';
      EXPECT_EQ(line.substr(6, 2), line.substr(9, 2)) << "X and Y in one format: " << line;
    } else if (line == "%MOIN*%") {
      scale = 1;
    } else if (line == "%MOMM*%") {
      scale = 25.4;
      g.mm = true;
    } else if (line.rfind("%TF", 0) == 0) {
      g.attributes.push_back(line);
    } else if (line.rfind("%ADD", 0) == 0) {
      const std::size_t c = line.find("C,");
      EXPECT_NE(c, std::string::npos) << line;
      g.circles[std::stoi(line.substr(4, c - 4))] = std::stod(line.substr(c + 2)) / scale;
    } else if (line == "G36*") {
      inRegion = true;
      g.regions.emplace_back();
    } else if (line == "G37*") {
      inRegion = false;
    } else if (line.size() > 1 && line[0] == 'D' && line.back() == '*') {
      aperture = std::stoi(line.substr(1));
    } else if (line == "M02*") {
      g.ended = true;
    } else if (line[0] == 'X') {
      EXPECT_GT(decimals, 0);
      EXPECT_GT(scale, 0);
      const Pt p{coordinate(line, 'X'), coordinate(line, 'Y')};
      const std::string op = line.substr(line.find('D'));
      if (inRegion) {
        EXPECT_TRUE(op == "D01*" || (op == "D02*" && g.regions.back().empty())) << line;
        g.regions.back().push_back(p);
      } else {
        EXPECT_EQ(op, "D03*") << line;
        g.flashes.emplace_back(aperture, p);
      }
    }
  }
  return g;
}

struct Drill {
  bool mm = false;
  std::map<int, double> tools;               // diameter, inches
  std::vector<std::pair<int, Pt>> hits;
  bool ended = false;
};

// Excellon with a header (M48 ... %), INCH or METRIC, tools T<n>C<diameter>, and hits with a
// decimal point.
inline Drill readDrill(const std::string& text) {
  Drill d;
  std::istringstream in(text);
  std::string line;
  double scale = 0;
  bool header = false;
  int tool = -1;
  while (std::getline(in, line)) {
    if (line == "M48") {
      header = true;
    } else if (line == "%") {
      header = false;
    } else if (line.rfind(";", 0) == 0) {
      continue;
    } else if (line == "INCH") {
      scale = 1;
    } else if (line == "METRIC") {
      scale = 25.4;
      d.mm = true;
    } else if (header && line[0] == 'T') {
      const std::size_t c = line.find('C');
      d.tools[std::stoi(line.substr(1, c - 1))] = std::stod(line.substr(c + 1)) / scale;
    } else if (line[0] == 'T') {
      tool = std::stoi(line.substr(1));
    } else if (line[0] == 'X') {
      const std::size_t y = line.find('Y');
      d.hits.emplace_back(tool, Pt{std::stod(line.substr(1, y - 1)) / scale, std::stod(line.substr(y + 1)) / scale});
    } else if (line == "M30") {
      d.ended = true;
    }
  }
  return d;
}

struct Dxf {
  struct Polyline {
    std::string layer;
    bool closed = false;
    std::vector<Pt> vertices;
  };
  struct Circle {
    std::string layer;
    Pt centre;
    double radius = 0;
  };
  std::vector<Polyline> polylines;
  std::vector<Circle> circles;
  bool ended = false;
};

// DXF R12 ASCII: group code and value lines; POLYLINE/VERTEX/SEQEND and CIRCLE entities. The
// coordinates are divided by `scale` (25.4 for a file in millimetres).
inline Dxf readDxf(const std::string& text, double scale) {
  Dxf d;
  std::istringstream in(text);
  std::vector<std::pair<int, std::string>> pairs;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) pairs.emplace_back(std::stoi(code), value);
  std::string entity;
  for (const auto& [c, v] : pairs) {
    if (c == 0) {
      entity = v;
      if (v == "POLYLINE") d.polylines.emplace_back();
      if (v == "VERTEX") d.polylines.back().vertices.emplace_back();
      if (v == "CIRCLE") d.circles.emplace_back();
      if (v == "EOF") d.ended = true;
      continue;
    }
    if (entity == "POLYLINE") {
      if (c == 8) d.polylines.back().layer = v;
      if (c == 70) d.polylines.back().closed = (std::stoi(v) & 1) != 0;
    } else if (entity == "VERTEX") {
      if (c == 10) d.polylines.back().vertices.back().x = std::stod(v) / scale;
      if (c == 20) d.polylines.back().vertices.back().y = std::stod(v) / scale;
    } else if (entity == "CIRCLE") {
      if (c == 8) d.circles.back().layer = v;
      if (c == 10) d.circles.back().centre.x = std::stod(v) / scale;
      if (c == 20) d.circles.back().centre.y = std::stod(v) / scale;
      if (c == 40) d.circles.back().radius = std::stod(v) / scale;
    }
  }
  return d;
}

}  // namespace quendrix::artwork::testing
