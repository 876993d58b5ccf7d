// The table, the Touchstone files and the plot, read back with readers of their own.
#include <charconv>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "response/outputs.h"
#include "study_support.h"
#include "file_readers.h"

namespace quendrix::circuit::testing {
namespace {

double radians(double deg) { return deg * std::numbers::pi / 180.0; }

// S from a dB, degree pair.
Complex fromDb(double db, double deg) { return std::polar(std::pow(10.0, db / 20.0), radians(deg)); }

// Renormalises a two-port given by S-parameters with both ports at z0 to a load zl at port 2
// (port 1 stays at z0): through the ABCD matrix, standard network theory, independently of the
// program's arithmetic.
Complex s21AtLoad(Complex s11, Complex s21, Complex s12, Complex s22, double z0, double zl) {
  const Complex den = 2.0 * s21;
  const Complex a = ((1.0 + s11) * (1.0 - s22) + s12 * s21) / den;
  const Complex b = z0 * ((1.0 + s11) * (1.0 + s22) - s12 * s21) / den;
  const Complex c = ((1.0 - s11) * (1.0 - s22) - s12 * s21) / (den * z0);
  const Complex d = ((1.0 - s11) * (1.0 + s22) + s12 * s21) / den;
  return 2.0 * std::sqrt(z0 * zl) / (a * zl + b + c * z0 * zl + d * z0);
}

// S11 at port 1 (referenced to z0) with port 2 in a load zl, from S-parameters with both ports at
// z0: the load's reflection seen through the network (Pozar).
Complex s11AtLoad(Complex s11, Complex s21, Complex s12, Complex s22, double z0, double zl) {
  const double gamma = (zl - z0) / (zl + z0);
  return s11 + s12 * s21 * gamma / (1.0 - s22 * gamma);
}

// The file is Touchstone 1.1 with the declared option line, one data line a sweep frequency, and
// values that are the analysis with both ports at z0, to the digits written (8 decimals of dB,
// 6 of a degree), whatever load the table has on port 2: the data are the same bytes for every
// --load, and only the "!" line on the terminations differs. Port 2 is then re-terminated in the
// table's load by a reader's own arithmetic: across the band it gives back the table's S21 and
// S11, so the table has port 1 in z0 and port 2 in that load. (Out of band S11 nears -1 and the
// re-termination, through 1 + S11, magnifies the last digits written: there it is checked only
// to 0.01 dB.)
TEST(Touchstone, ReadsBackAsTheNetworkReferencedToZ0WhateverTheLoad) {
  const struct {
    const char* n;
    std::vector<std::string> load;
    double zl;
    const char* says;
  } cases[] = {
      {"5", {}, 50.0, "as in the table: port 1 in z0, port 2 in z0."},
      {"4", {}, 50.0, "as in the table: port 1 in z0, port 2 in z0."},
      {"4", {"--load", "required"}, 67.769, "the table of this run has port 1 in z0, port 2 in the required load g(N+1)*z0 = 67.769 ohms."},
      {"4", {"--load", "75"}, 75.0, "the table of this run has port 1 in z0, port 2 in 75 ohms."},
  };
  std::vector<std::string> n4Data;
  for (const auto& k : cases) {
    std::vector<std::string> args = {"--n", k.n, "--from", "2000", "--to", "4000", "--points", "81"};
    args.insert(args.end(), k.load.begin(), k.load.end());
    const Study s = studyOf(args);
    for (std::size_t m = 0; m < s.circuits.size(); ++m) {
      const Circuit& c = s.circuits[m];
      SCOPED_TRACE(::testing::Message() << "n = " << k.n << " " << k.says << " " << methodName(c.method));
      EXPECT_EQ(c.zSource, 50.0);
      EXPECT_NEAR(c.zLoad, k.zl, 5e-4);
      const std::string file = touchstoneFile(s, m);
      const Touchstone t = readTouchstone(file);
      ASSERT_EQ(t.error, "");
      EXPECT_EQ(t.option, (std::vector<std::string>{"MHz", "S", "DB", "R", "50"}));
      ASSERT_EQ(t.points.size(), s.frequencies.size());
      const std::string line = std::string("! Both ports are referenced to z0 = 50 ohms, as the option line says") +
                               (k.load.empty() ? ", " : "; ") + k.says + "\n";
      EXPECT_NE(file.find(line), std::string::npos) << file.substr(0, 400);
      EXPECT_EQ(file.find("zload"), std::string::npos);
      if (std::string(k.n) == "4") {
        const std::string data = file.substr(file.find("\n# MHz"));
        if (n4Data.size() < 2) n4Data.push_back(data);
        EXPECT_EQ(data, n4Data[m]) << "the data do not depend on the load";
      }

      for (std::size_t i = 0; i < t.points.size(); ++i) {
        const TouchstonePoint& p = t.points[i];
        EXPECT_NEAR(p.f, s.frequencies[i], 1e-6);
        const SParameters a = analyse(c, p.f, 50.0, 50.0);
        EXPECT_NEAR(p.v[0], reportedDb(magnitudeDb(a.s11)), 1e-7);
        EXPECT_NEAR(p.v[2], a.s21Db, 1e-7);
        EXPECT_NEAR(std::remainder(p.v[3] - angleDegrees(a.s21Angle), 360.0), 0.0, 1e-5);
        EXPECT_NEAR(p.v[6], reportedDb(magnitudeDb(a.s22)), 1e-7);

        const Complex s11 = fromDb(p.v[0], p.v[1]), s21 = fromDb(p.v[2], p.v[3]);
        const Complex s12 = fromDb(p.v[4], p.v[5]), s22 = fromDb(p.v[6], p.v[7]);
        const Complex loaded21 = s21AtLoad(s11, s21, s12, s22, 50.0, c.zLoad);
        const Complex loaded11 = s11AtLoad(s11, s21, s12, s22, 50.0, c.zLoad);
        const ResponsePoint& row = s.responses[m][i];
        const bool inBand = p.f >= s.fs.flow && p.f <= s.fs.fhigh;
        EXPECT_NEAR(magnitudeDb(loaded21), row.s.s21Db, inBand ? 1e-5 : 1e-2) << p.f;
        EXPECT_NEAR(std::remainder(angleDegrees(loaded21) - angleDegrees(row.s.s21Angle), 360.0), 0.0, inBand ? 1e-4 : 0.1)
            << p.f;
        if (inBand) {
          EXPECT_NEAR(std::abs(loaded11 - row.s.s11), 0.0, 1e-6) << p.f;
        }
      }
    }
  }
}

// The table's first line says which load port 2 has, and nothing else in it depends on --load
// but the response; --load required is exactly --load with the design's g(N+1) z0 in ohms (the
// shortest text of that float), down to the last bit of every point.
TEST(Terminations, TableHeaderNamesPortTwosLoadAndRequiredIsItsValue) {
  const std::vector<std::string> design = {"--n", "4", "--points", "41"};
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), design.begin(), design.end());
    return studyOf(extra);
  };
  const std::string summary =
      "# quendrix-response: Tchebyscheff 0.100 dB, N = 4, f0 = 3000 MHz, band 2550 to 3450 MHz, z0 = 50 ohms, ideal "
      "TEM lines; ";
  const Study byDefault = with({}), required = with({"--load", "required"}), ohms = with({"--load=75"});
  auto firstLine = [](const std::string& t) { return t.substr(0, t.find('\n') + 1); };
  EXPECT_EQ(firstLine(responseTable(byDefault)), summary + "port 1 in z0, port 2 in z0\n");
  EXPECT_EQ(firstLine(responseTable(required)),
            summary + "port 1 in z0, port 2 in the required load g(N+1)*z0 = 67.769 ohms\n");
  EXPECT_EQ(firstLine(responseTable(ohms)), summary + "port 1 in z0, port 2 in 75 ohms\n");

  char value[32];
  const auto end = std::to_chars(value, value + sizeof value, required.ed.zload).ptr;
  const Study same = with({"--load", std::string(value, end)});
  for (std::size_t m = 0; m < 2; ++m) {
    EXPECT_EQ(same.circuits[m].zLoad, required.circuits[m].zLoad);
    for (std::size_t i = 0; i < same.frequencies.size(); ++i) {
      const ResponsePoint &a = same.responses[m][i], &b = required.responses[m][i];
      EXPECT_EQ(a.s.s21, b.s.s21);
      EXPECT_EQ(a.s.s11, b.s.s11);
      EXPECT_EQ(a.delay, b.delay);
    }
  }
  const std::string table = responseTable(same), reference = responseTable(required);
  EXPECT_EQ(table.substr(table.find('\n')), reference.substr(reference.find('\n')));
}

// The table: two comment lines, then one line a sweep frequency with f and five columns a
// method, agreeing with the analysis to the decimals printed. At 2 f0, a transmission zero, the
// delay cells are blank (not the -833 ns of the phase's jump) and the line keeps its width.
TEST(Table, OneLineAFrequencyWithBothMethods) {
  const Study s = studyOf({"--points", "41"});
  std::size_t comments = 0;
  const std::string text = responseTable(s);
  const auto rows = readTable(text, comments);
  EXPECT_EQ(comments, 2u);
  ASSERT_EQ(rows.size(), 41u);
  const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  const std::string last = text.substr(lastLine);
  EXPECT_EQ(last.size(), text.find('\n', text.find("\n     ")+1) - text.find("\n     "));
  EXPECT_EQ(last.find("-833"), std::string::npos) << last;
  ASSERT_EQ(rows.back().size(), 9u) << last;
  for (std::size_t m = 0; m < 2; ++m) EXPECT_FALSE(delayDefined(s.responses[m].back()));
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 11u);
    EXPECT_NEAR(rows[i][0], s.frequencies[i], 5e-5);
    for (std::size_t m = 0; m < 2; ++m) {
      const ResponsePoint& p = s.responses[m][i];
      const double* col = &rows[i][1 + 5 * m];
      EXPECT_NEAR(col[0], reportedDb(p.s.s21Db), 5e-5);
      EXPECT_NEAR(col[2], reportedDb(magnitudeDb(p.s.s11)), 5e-5);
      EXPECT_NEAR(col[4], p.delay, 5e-6);
    }
  }
  // The sweep's ends: the default is one period of the response, 0 to 2 f0.
  EXPECT_EQ(rows.front()[0], 0.0);
  EXPECT_EQ(rows.back()[0], 6000.0);
  EXPECT_EQ(rows.front()[1], DB_FLOOR);  // S21 = 0 at f = 0
}

#ifdef QUENDRIX_HAVE_EXPAT
const XmlElement* byId(const XmlDocument& d, const std::string& id) {
  for (const XmlElement& e : d.elements) {
    auto it = e.attributes.find("id");
    if (it != e.attributes.end() && it->second == id) return &e;
  }
  return nullptr;
}

bool hasText(const XmlDocument& d, const std::string& text) {
  for (const XmlElement& e : d.elements)
    if (e.name == "text" && e.text.find(text) != std::string::npos) return true;
  return false;
}

// The plot is well-formed SVG with both methods' |S21| and |S11|, one point a sweep frequency,
// all inside the plot frame (values below the floor drawn at it), labelled axes, and the band
// edges drawn exactly where the curves pass flow and fhigh. At f0 the S21 curves sit on the 0 dB
// grid line.
TEST(Svg, PlotIsWellFormedWithCurvesAxesAndBandEdges) {
  const Study s = studyOf({"--points", "401"});
  const XmlDocument d = parseXml(svgPlot(s));
  ASSERT_TRUE(d.wellFormed) << d.error;
  ASSERT_FALSE(d.elements.empty());
  EXPECT_EQ(d.elements.front().name, "svg");
  EXPECT_EQ(d.elements.front().attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_TRUE(d.elements.front().attributes.count("viewBox"));
  EXPECT_TRUE(hasText(d, "Frequency (MHz)"));
  EXPECT_TRUE(hasText(d, "Magnitude (dB)"));
  for (const char* legend : {"Matthaei |S21|", "Matthaei |S11|", "Cristal |S21|", "Cristal |S11|", "band edges"})
    EXPECT_TRUE(hasText(d, legend)) << legend;

  const XmlElement* frame = nullptr;
  for (const XmlElement& e : d.elements)
    if (e.name == "rect" && e.attributes.count("stroke")) frame = &e;
  ASSERT_NE(frame, nullptr);
  const double left = std::stod(frame->attributes.at("x")), top = std::stod(frame->attributes.at("y"));
  const double right = left + std::stod(frame->attributes.at("width"));
  const double bottom = top + std::stod(frame->attributes.at("height"));

  // Sweep index of flow, f0 and fhigh (2550, 3000, 3450 MHz on a 15 MHz grid).
  const std::size_t iLow = 170, iF0 = 200, iHigh = 230;
  ASSERT_EQ(s.frequencies[iLow], 2550.0);
  ASSERT_EQ(s.frequencies[iHigh], 3450.0);
  std::vector<std::pair<double, double>> s21;
  for (const char* id : {"Matthaei-S21", "Matthaei-S11", "Cristal-S21", "Cristal-S11"}) {
    const XmlElement* curve = byId(d, id);
    ASSERT_NE(curve, nullptr) << id;
    const auto xy = polylinePoints(curve->attributes.at("points"));
    ASSERT_EQ(xy.size(), s.frequencies.size()) << id;
    for (const auto& [x, y] : xy) {
      EXPECT_GE(x, left - 0.01);
      EXPECT_LE(x, right + 0.01);
      EXPECT_GE(y, top - 0.01);
      EXPECT_LE(y, bottom + 0.01);
    }
    if (std::string(id) == "Matthaei-S21") s21 = xy;
  }
  EXPECT_NEAR(s21.front().second, bottom, 0.01) << "the zero at f = 0 is drawn at the floor";

  std::vector<double> edges;
  const XmlElement* group = byId(d, "band-edges");
  ASSERT_NE(group, nullptr);
  for (const XmlElement& e : d.elements)
    if (e.name == "line" && e.attributes.count("stroke-dasharray") && &e > group && e.attributes.at("stroke") == "#555555" &&
        e.attributes.at("y1") != e.attributes.at("y2"))
      edges.push_back(std::stod(e.attributes.at("x1")));
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_NEAR(edges[0], s21[iLow].first, 0.011);
  EXPECT_NEAR(edges[1], s21[iHigh].first, 0.011);
  EXPECT_TRUE(hasText(d, "flow 2550 MHz"));
  EXPECT_TRUE(hasText(d, "port 1 in z0, port 2 in z0")) << "the terminations of the curves";
  EXPECT_TRUE(hasText(d, "fhigh 3450 MHz"));

  // The 0 dB grid line passes through the S21 curve at f0, where this odd design is matched.
  bool zeroLine = false;
  for (const XmlElement& e : d.elements) {
    if (e.name != "line" || e.attributes.count("stroke")) continue;  // grid lines take the group's stroke
    if (e.attributes.at("y1") == e.attributes.at("y2") && std::fabs(std::stod(e.attributes.at("y1")) - s21[iF0].second) < 1.0)
      zeroLine = true;
  }
  EXPECT_TRUE(zeroLine);
}
#endif

}  // namespace
}  // namespace quendrix::circuit::testing
