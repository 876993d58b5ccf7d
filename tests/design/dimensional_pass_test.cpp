// The dimensional pass: the worked example of the shipped defaults file as the conversation's
// dimensional report gives it in both constructions, and what the one order of the searches
// decides where a strip cannot be realized.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "design/defaults.h"
#include "design/design.h"

namespace quendrix {
namespace {

// The shipped Quendrix.DEF, parsed as the conversation parses it.
Defaults shippedDefaults() {
  std::ifstream file(std::string(QUENDRIX_SOURCE_DIR) + "/Quendrix.DEF");
  const DefaultsResult r = parseDefaults([&]() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    return line;
  });
  EXPECT_FALSE(r.fault);
  return r.defaults;
}

// The design every blank answer of the electrical dialogue gives (N entered), with z0 as given.
FilterSpec blankAnswers(const Defaults& d, float z0) {
  FilterSpec fs;
  fs.f0 = d.f0def;
  fs.bw = d.bwdef;
  const BandValues band = bandValues(fs.f0, fs.bw);
  fs.flow = band.flow;
  fs.fhigh = band.fhigh;
  fs.theta1 = band.theta1;
  fs.response = d.responsedef;
  fs.ripple = d.rippledef;
  fs.n = d.ndef;
  fs.z0 = z0;
  return fs;
}

Construction construction(const Defaults& d, Medium m) {
  return m == Medium::microstrip ? Construction{m, d.heightms, d.erms, d.thickms}
                                 : Construction{m, d.heightsl, d.ersl, d.thicksl};
}

// One row of the report as printed (F7.4 widths, F8.4 lengths): Matthaei stub, Cristal stub,
// Matthaei line, Cristal line.
struct ReportRow {
  float wsm, qwsm, wsc, qwsc, wlm, qwlm, wlc, qwlc;
};
struct Report {
  Medium medium;
  std::vector<ReportRow> rows;  // the last row's line figures unused
  float wzo;
};

TEST(DimensionalPass, TheWorkedExampleIsTheConversationsDimensionalReport) {
  const Defaults d = shippedDefaults();
  const Report reports[] = {
      {Medium::microstrip,
       {{0.2149f, 0.6995f, 0.2368f, 0.6974f, 0.1357f, 0.7097f, 0.0693f, 0.7249f},
        {0.4886f, 0.6841f, 0.1472f, 0.7078f, 0.1504f, 0.7073f, 0.0369f, 0.7379f},
        {0.4829f, 0.6843f, 0.1649f, 0.7053f, 0.1504f, 0.7073f, 0.0369f, 0.7379f},
        {0.4886f, 0.6841f, 0.1472f, 0.7078f, 0.1357f, 0.7097f, 0.0693f, 0.7249f},
        {0.2149f, 0.6995f, 0.2368f, 0.6974f, 0, 0, 0, 0}},
       0.0932f},
      {Medium::stripline,
       {{0.1109f, 0.6636f, 0.1221f, 0.6636f, 0.0701f, 0.6636f, 0.0348f, 0.6636f},
        {0.2489f, 0.6636f, 0.0761f, 0.6636f, 0.0777f, 0.6636f, 0.0171f, 0.6636f},
        {0.2461f, 0.6636f, 0.0852f, 0.6636f, 0.0777f, 0.6636f, 0.0171f, 0.6636f},
        {0.2489f, 0.6636f, 0.0761f, 0.6636f, 0.0701f, 0.6636f, 0.0348f, 0.6636f},
        {0.1109f, 0.6636f, 0.1221f, 0.6636f, 0, 0, 0, 0}},
       0.0477f},
  };
  const double printed = 0.5e-4;
  for (const Report& report : reports) {
    const std::string what = mediumName(report.medium);
    const FilterSpec fs = blankAnswers(d, d.z0def);
    const ElectricalDesign ed = electricalSynthesis(fs);
    const Construction c = construction(d, report.medium);
    WidthSearchState state;
    const DimensionalPass pass = dimensionalPass(fs, ed, c, state);

    EXPECT_EQ(pass.qwave, quarterWave(fs.f0)) << what;
    ASSERT_EQ(pass.rows.size(), report.rows.size()) << what;
    for (std::size_t i = 0; i < pass.rows.size(); ++i) {
      const DimensionalRow& row = pass.rows[i];
      const ReportRow& want = report.rows[i];
      const auto k = static_cast<std::int32_t>(i + 1);
      const std::string at = what + " row " + std::to_string(k);
      EXPECT_EQ(row.hasLine, k < fs.n) << at;
      // The impedances searched for are the electrical design's two-stub and line impedances.
      EXPECT_EQ(row.wanted.stubMatthaei, ed.zsm2(k)) << at;
      EXPECT_EQ(row.wanted.stubCristal, ed.zsc2(k)) << at;
      EXPECT_TRUE(row.stubMatthaei.realizable && row.stubCristal.realizable) << at;
      EXPECT_NEAR(row.stubMatthaei.w, want.wsm, printed) << at;
      EXPECT_NEAR(row.qwsm, want.qwsm, printed) << at;
      EXPECT_NEAR(row.stubCristal.w, want.wsc, printed) << at;
      EXPECT_NEAR(row.qwsc, want.qwsc, printed) << at;
      if (!row.hasLine) continue;
      EXPECT_EQ(row.wanted.lineMatthaei, ed.zlm(k)) << at;
      EXPECT_EQ(row.wanted.lineCristal, ed.zlc(k)) << at;
      EXPECT_TRUE(row.lineMatthaei.realizable && row.lineCristal.realizable) << at;
      EXPECT_NEAR(row.lineMatthaei.w, want.wlm, printed) << at;
      EXPECT_NEAR(row.qwlm, want.qwlm, printed) << at;
      EXPECT_NEAR(row.lineCristal.w, want.wlc, printed) << at;
      EXPECT_NEAR(row.qwlc, want.qwlc, printed) << at;
    }
    EXPECT_TRUE(pass.system.realizable) << what;
    EXPECT_NEAR(pass.system.w, report.wzo, printed) << what;
    // "For a Zo =   50.00 Ohms": stripline reaches the system impedance within 0.1 %.
    EXPECT_NEAR(pass.system.z, 50.0f, 0.05f) << what;
  }
}

// Stripline: a homogeneous dielectric, every strip a quarter wave of the same length, each strip
// at the impedance its search reached (which the conversation writes back into the design), and
// the microstrip state never touched.
TEST(DimensionalPass, StriplineStripsTakeTheReachedImpedanceAndOneLength) {
  const Defaults d = shippedDefaults();
  const FilterSpec fs = blankAnswers(d, d.z0def);
  const ElectricalDesign ed = electricalSynthesis(fs);
  const Construction c = construction(d, Medium::stripline);
  WidthSearchState state;
  const DimensionalPass pass = dimensionalPass(fs, ed, c, state);
  const float length = stripLength(pass.qwave, c.er);
  for (const DimensionalRow& row : pass.rows) {
    const std::pair<const Strip*, float> strips[] = {{&row.stubCristal, row.wanted.stubCristal},
                                                    {&row.stubMatthaei, row.wanted.stubMatthaei},
                                                    {&row.lineCristal, row.wanted.lineCristal},
                                                    {&row.lineMatthaei, row.wanted.lineMatthaei}};
    for (const auto& [strip, z] : strips) {
      if (z == 0) continue;  // the last row has no line
      EXPECT_EQ(strip->eff, c.er);
      EXPECT_LT(std::fabs(strip->z - z) / z, 0.001f) << z;
    }
    EXPECT_EQ(row.qwsm, length);
    EXPECT_EQ(row.qwsc, length);
  }
  EXPECT_LT(std::fabs(pass.system.z - fs.z0) / fs.z0, 0.001f);
  EXPECT_EQ(state.lastMicrostrip.dispersed.eff, 0.0f);
}

// Cristal's lines 2,3 and 3,4 of the worked example at a system impedance of 300 ohms ask for
// 508 ohms on the shipped microstrip substrate: a strip far too narrow to build, whose estimate is
// refused before any analysis. The pass goes on past them, and each takes the permittivity of the
// strip searched just before it in the pass's one order (Cristal stub, Matthaei stub, Cristal
// line, Matthaei line, row by row): the Matthaei stub of its own row. So two strips of one
// impedance get two lengths. At 250 ohms the same lines ask for 423 ohms, a width the search
// analyses and fails to settle: that strip keeps the analysis of its own last width.
TEST(DimensionalPass, AnUnrealizableStripTakesThePermittivityTheOrderLeavesIt) {
  const Defaults d = shippedDefaults();
  const Construction c = construction(d, Medium::microstrip);
  for (const float z0 : {300.0f, 250.0f}) {
    const FilterSpec fs = blankAnswers(d, z0);
    WidthSearchState state;
    const DimensionalPass pass = dimensionalPass(fs, electricalSynthesis(fs), c, state);
    ASSERT_EQ(pass.rows.size(), 5u) << z0;
    const DimensionalRow& row2 = pass.rows[1];
    const DimensionalRow& row3 = pass.rows[2];
    ASSERT_EQ(row2.wanted.lineCristal, row3.wanted.lineCristal) << z0;
    // Every other strip is realized, the system's strip after the refused ones included.
    for (std::size_t i = 0; i < pass.rows.size(); ++i) {
      const DimensionalRow& row = pass.rows[i];
      EXPECT_TRUE(row.stubCristal.realizable && row.stubMatthaei.realizable) << z0 << " row " << i + 1;
      if (!row.hasLine) continue;
      EXPECT_EQ(row.lineCristal.realizable, i != 1 && i != 2) << z0 << " row " << i + 1;
      EXPECT_TRUE(row.lineMatthaei.realizable) << z0 << " row " << i + 1;
    }
    EXPECT_TRUE(pass.system.realizable) << z0;
    if (z0 == 300.0f) {
      EXPECT_EQ(row2.lineCristal.eff, row2.stubMatthaei.eff);
      EXPECT_EQ(row3.lineCristal.eff, row3.stubMatthaei.eff);
      EXPECT_NE(row2.qwlc, row3.qwlc);
    } else {
      EXPECT_NE(row2.lineCristal.eff, row2.stubMatthaei.eff);
      EXPECT_EQ(row2.lineCristal.eff, row3.lineCristal.eff);
    }
    EXPECT_EQ(row2.qwlc, stripLength(pass.qwave, row2.lineCristal.eff)) << z0;
  }
}

}  // namespace
}  // namespace quendrix
