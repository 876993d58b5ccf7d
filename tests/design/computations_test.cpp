// The design layer's computations as units: the band values, the quarter-wave lengths, the
// electrical synthesis and the order from a skirt attenuation, each against a closed form, a
// published table or the worked example's report (tests/reference/reference_values.h says where
// each of its numbers comes from), and the properties every design must have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>

#include "design/design.h"
#include "reference_values.h"

namespace quendrix {
namespace {

namespace ref = reference;

// Agrees with a value quoted to `decimals` decimals: half a unit of its last decimal, and room
// for the float's own rounding of the value.
double quotedWithin(int decimals) { return 0.5 * std::pow(10.0, -decimals) * (1 + 1e-6); }

Response responseOf(ref::Response r) {
  return r == ref::Response::butterworth ? Response::butterworth : Response::tchebyscheff;
}

// A complete electrical design's inputs, the band values formed as the dialogue forms them.
FilterSpec inputs(float f0, float bw, Response response, float ripple, std::int32_t n, float z0) {
  FilterSpec fs;
  fs.f0 = f0;
  fs.bw = bw;
  const BandValues band = bandValues(f0, bw);
  fs.flow = band.flow;
  fs.fhigh = band.fhigh;
  fs.theta1 = band.theta1;
  fs.response = response;
  fs.ripple = ripple;
  fs.n = n;
  fs.z0 = z0;
  return fs;
}

// ---- Band values -------------------------------------------------------------------------------

// The band from its centre and width: the edges half a bandwidth either side, the width as a
// percentage of f0, and theta1, the electrical length at the lower edge of a strip a quarter wave
// long at f0: (pi/2) flow/f0. Each is checked against its closed form in double, to the float's
// rounding (EXPECT_FLOAT_EQ: 4 units in the last place).
TEST(BandValues, EdgesPercentageAndTheQuarterWaveAtTheLowerEdge) {
  const struct {
    float f0, bw;
  } cases[] = {{3000.0f, 900.0f},  {3000.0f, 300.0f},   {3000.0f, 1800.0f},
               {1575.42f, 2.046f}, {10000.0f, 3333.3f}, {100.0f, 199.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "f0 " << c.f0 << " bw " << c.bw);
    const double f0 = c.f0, bw = c.bw;
    const BandValues b = bandValues(c.f0, c.bw);
    EXPECT_FLOAT_EQ(b.percent, static_cast<float>(100.0 * bw / f0));
    EXPECT_FLOAT_EQ(b.flow, static_cast<float>(f0 - bw / 2));
    EXPECT_FLOAT_EQ(b.fhigh, static_cast<float>(f0 + bw / 2));
    EXPECT_FLOAT_EQ(b.theta1, static_cast<float>(std::numbers::pi / 2 * (f0 - bw / 2) / f0));
  }
  // The worked example: 30 % (the dialogue's "30.00 %"), 2550 to 3450 MHz, and theta1 exactly the
  // single-precision value of 1.33518 that the worked example gives.
  const BandValues worked = bandValues(ref::kWorkedDesign.f0Mhz, ref::kWorkedDesign.bwMhz);
  EXPECT_EQ(worked.percent, 30.0f);
  EXPECT_EQ(worked.flow, ref::kSkirtFlowMhz);
  EXPECT_EQ(worked.fhigh, ref::kSkirtFhighMhz);
  EXPECT_EQ(worked.theta1, ref::kWorkedDesign.theta1);
}

// ---- Quarter-wave lengths ----------------------------------------------------------------------

// A quarter of the free-space wavelength at f0 with the design's speed of light, 3e8 m/s (300 m
// at 1 MHz, not the SI 299 792 458 m/s): 3e8 / (4 f0) metres, 11811.023 / (4 f0) inches. The
// constant 11811.023 is 300 m in inches to 8 figures (11811.0236...) and the float divides twice:
// 2e-7 relative. The speed of light proper would be 7e-4 off.
TEST(QuarterWave, AQuarterOfThreeHundredMetresOverF0InInches) {
  for (const float f0 : {3000.0f, 1000.0f, 10000.0f, 1575.42f, 100.0f, 38000.0f}) {
    const double metres = ref::physics::kDesignSpeedMps / (4.0 * f0 * 1e6);
    const double inches = metres / 0.0254;
    EXPECT_NEAR(quarterWave(f0), inches, 2e-7 * inches) << f0;
  }
}

// A strip of effective permittivity eff is a quarter wave at f0 when it is the free-space quarter
// wave over sqrt(eff): the wave travels at c/sqrt(eff). So the frequency at which the length
// returned is a quarter wave, at the design's speed, is f0 again (3e-7 relative: float lengths
// and a float root). eff = 1, 4 and 9 give the free-space length, its half and its third.
TEST(StripLength, IsAQuarterWaveAtF0InTheStripsPermittivity) {
  const struct {
    float f0, eff;
  } cases[] = {{3000.0f, 1.0f},    {3000.0f, 1.8782f}, {3000.0f, 2.2f},   {3000.0f, 4.0f},
               {10000.0f, 6.894f}, {1000.0f, 9.8f},    {1575.42f, 1.903f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "f0 " << c.f0 << " eff " << c.eff);
    const float length = stripLength(quarterWave(c.f0), c.eff);  // inches
    const double quarterWaveMhz =
        ref::physics::kDesignSpeedMps / std::sqrt(static_cast<double>(c.eff)) / (4.0 * length * 0.0254) / 1e6;
    EXPECT_NEAR(quarterWaveMhz, c.f0, 3e-7 * c.f0);
  }
  const float q = quarterWave(3000.0f);
  EXPECT_EQ(stripLength(q, 1.0f), q);
  EXPECT_EQ(stripLength(q, 4.0f), q / 2);
  EXPECT_FLOAT_EQ(stripLength(q, 9.0f), q / 3);
}

// ---- Electrical synthesis ----------------------------------------------------------------------

// The worked design's electrical report, number for number (3 decimals; the load to 2): each
// stub's impedance, each of the two stubs built at its position, the lines, both methods.
TEST(ElectricalSynthesis, TheWorkedDesignGivesItsReport) {
  for (const ref::ElectricalReportRow& row : ref::kElectricalReportRows) {
    SCOPED_TRACE(::testing::Message() << "N = " << row.n << " (" << row.source << ")");
    const FilterSpec fs = inputs(ref::kWorkedDesign.f0Mhz, ref::kWorkedDesign.bwMhz, Response::tchebyscheff,
                                 ref::kWorkedDesign.rippleDb, row.n, ref::kWorkedDesign.z0);
    const ElectricalDesign ed = electricalSynthesis(fs);
    EXPECT_FLOAT_EQ(ed.ya, ref::kWorkedDesign.ya);
    EXPECT_EQ(ed.h, ref::kWorkedDesign.level);
    const double within = quotedWithin(row.decimals);
    for (std::int32_t k = 1; k <= row.n; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      SCOPED_TRACE(::testing::Message() << "stub " << k);
      EXPECT_NEAR(ed.zsm(k), row.oneStubMatthaei[i], within);
      EXPECT_NEAR(ed.zsc(k), row.oneStubCristal[i], within);
      EXPECT_NEAR(ed.zsm2(k), row.twoStubsMatthaei[i], within);
      EXPECT_NEAR(ed.zsc2(k), row.twoStubsCristal[i], within);
      // Two equal stubs in parallel are the one stub of the design.
      EXPECT_FLOAT_EQ(1 / (1 / ed.zsm2(k) + 1 / ed.zsm2(k)), ed.zsm(k));
      EXPECT_FLOAT_EQ(1 / (1 / ed.zsc2(k) + 1 / ed.zsc2(k)), ed.zsc(k));
      if (k == row.n) break;
      EXPECT_NEAR(ed.zlm(k), row.lineMatthaei[i], within) << "line " << k;
      EXPECT_NEAR(ed.zlc(k), row.lineCristal[i], within) << "line " << k;
    }
    EXPECT_NEAR(ed.zload, row.loadOhms.value, quotedWithin(row.loadOhms.decimals));
  }
}

// The stub and line impedances the worked example gives per method (2 decimals), through the
// design layer: the admittance of the system from z0, theta1 from the band, each method's
// admittances into its own arrays and inverted.
TEST(ElectricalSynthesis, EachMethodsImpedancesOfTheWorkedExample) {
  const struct {
    const char* method;
    const ref::StubFilterRow* rows;
    std::size_t count;
    bool matthaei;
  } methods[] = {{"Matthaei", ref::kMatthaeiRows, std::size(ref::kMatthaeiRows), true},
                 {"Cristal", ref::kCristalRows, std::size(ref::kCristalRows), false}};
  for (const auto& m : methods) {
    for (std::size_t r = 0; r < m.count; ++r) {
      const ref::StubFilterRow& row = m.rows[r];
      SCOPED_TRACE(
          ::testing::Message() << m.method << " N = " << row.n
                               << (row.response == ref::Response::butterworth ? " Butterworth" : " Tchebyscheff")
                               << " (" << row.source << ")");
      const ElectricalDesign ed =
          electricalSynthesis(inputs(ref::kWorkedDesign.f0Mhz, ref::kWorkedDesign.bwMhz, responseOf(row.response),
                                     ref::kWorkedDesign.rippleDb, row.n, ref::kWorkedDesign.z0));
      const double within = quotedWithin(row.decimals);
      for (std::int32_t k = 1; k <= row.n; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        EXPECT_NEAR(m.matthaei ? ed.zsm(k) : ed.zsc(k), row.stubOhms[i], within) << "stub " << k;
        if (k < row.n) {
          EXPECT_NEAR(m.matthaei ? ed.zlm(k) : ed.zlc(k), row.lineOhms[i], within) << "line " << k;
        }
      }
    }
  }
}

// Every design is its own mirror image: stub k and stub n+1-k, line k,k+1 and line n-k,n+1-k are
// alike, for both methods, odd and even orders, both responses, narrow to wide bands. (The
// prototype's g(n) g(n+1) = g(1) makes the ends alike even where the load is not z0.) An impedance
// is the inverse of an admittance held to about 6e-6 of the design's largest admittance (see
// tests/synthesis/stub_filter_test.cpp), so the pairs are compared as admittances, 1/z, against
// 2e-5 of the largest; an index off by one, or a stub taken for a line, is off by far more.
TEST(ElectricalSynthesis, BothMethodsImpedancesAreMirrorSymmetric) {
  const struct {
    Response response;
    float ripple;
  } responses[] = {{Response::tchebyscheff, 0.01f},
                   {Response::tchebyscheff, 0.1f},
                   {Response::tchebyscheff, 0.5f},
                   {Response::butterworth, 0.1f}};
  for (const auto& r : responses) {
    for (const float bw : {300.0f, 900.0f, 1800.0f}) {
      for (const std::int32_t n : {2, 3, 4, 5, 6, 9, 15, 40}) {
        SCOPED_TRACE(::testing::Message() << (r.response == Response::butterworth ? "Butterworth" : "Tchebyscheff ")
                                          << r.ripple << " bw " << bw << " N " << n);
        const ElectricalDesign ed = electricalSynthesis(inputs(3000.0f, bw, r.response, r.ripple, n, 50.0f));
        const struct {
          const char* what;
          const PoleArray& z;
          std::int32_t count;
        } families[] = {{"Matthaei stub", ed.zsm, n},      {"Cristal stub", ed.zsc, n},
                        {"Matthaei two-stub", ed.zsm2, n}, {"Cristal two-stub", ed.zsc2, n},
                        {"Matthaei line", ed.zlm, n - 1},  {"Cristal line", ed.zlc, n - 1}};
        for (const auto& f : families) {
          double largest = 0;
          for (std::int32_t k = 1; k <= f.count; ++k) largest = std::max(largest, std::abs(1.0 / f.z(k)));
          for (std::int32_t k = 1; k <= f.count / 2; ++k) {
            EXPECT_NEAR(1.0 / f.z(k), 1.0 / f.z(f.count + 1 - k), 2e-5 * largest)
                << f.what << " " << k << ": " << f.z(k) << " against " << f.z(f.count + 1 - k);
          }
        }
      }
    }
  }
}

// A design is normalised to its system impedance: at 75 ohms every stub, line and the load are the
// 50 ohm design's times 1.5 (each admittance is ya = 1/z0 times a number of the prototype and
// theta1 alone; 2e-6 relative for the float divisions on the way).
TEST(ElectricalSynthesis, EveryImpedanceScalesWithZ0) {
  for (const std::int32_t n : {2, 5, 8}) {
    SCOPED_TRACE(::testing::Message() << "N = " << n);
    const ElectricalDesign at50 = electricalSynthesis(inputs(3000.0f, 900.0f, Response::tchebyscheff, 0.1f, n, 50.0f));
    const ElectricalDesign at75 = electricalSynthesis(inputs(3000.0f, 900.0f, Response::tchebyscheff, 0.1f, n, 75.0f));
    auto scaled = [](float z50, float z75) { return std::abs(z75 - 1.5 * z50) <= 2e-6 * std::abs(z75); };
    for (std::int32_t k = 1; k <= n; ++k) {
      EXPECT_TRUE(scaled(at50.zsm(k), at75.zsm(k)))
          << "Matthaei stub " << k << ": " << at50.zsm(k) << ", " << at75.zsm(k);
      EXPECT_TRUE(scaled(at50.zsc(k), at75.zsc(k)))
          << "Cristal stub " << k << ": " << at50.zsc(k) << ", " << at75.zsc(k);
      if (k == n) break;
      EXPECT_TRUE(scaled(at50.zlm(k), at75.zlm(k)))
          << "Matthaei line " << k << ": " << at50.zlm(k) << ", " << at75.zlm(k);
      EXPECT_TRUE(scaled(at50.zlc(k), at75.zlc(k)))
          << "Cristal line " << k << ": " << at50.zlc(k) << ", " << at75.zlc(k);
    }
    EXPECT_TRUE(scaled(at50.zload, at75.zload)) << at50.zload << ", " << at75.zload;
  }
}

// The load the design needs is g(n+1) z0: z0 itself for an odd Tchebyscheff or any Butterworth
// design, 1.3554 z0 for an even 0.1 dB Tchebyscheff one. g(n+1) from the published prototype
// tables (4 decimals, so z0 x half a unit of the fourth).
TEST(ElectricalSynthesis, TheRequiredLoadIsTheLastPrototypeElementTimesZ0) {
  for (const ref::PrototypeRow& row : ref::kPrototypeRows) {
    if (row.n < 2) continue;  // a design has two sections at least
    for (const float z0 : {50.0f, 75.0f, 12.5f}) {
      SCOPED_TRACE(
          ::testing::Message() << "N = " << row.n
                               << (row.response == ref::Response::butterworth ? " Butterworth" : " Tchebyscheff")
                               << " z0 = " << z0 << " (" << row.source << ")");
      const FilterSpec fs = inputs(3000.0f, 900.0f, responseOf(row.response), 0.1f, row.n, z0);
      const double gLast = row.g[row.n];
      EXPECT_NEAR(electricalSynthesis(fs).zload, gLast * z0, quotedWithin(row.decimals) * z0);
      EXPECT_NEAR(loadImpedance(fs, electricalPrototype(fs)), gLast * z0, quotedWithin(row.decimals) * z0);
    }
  }
}

// The ripple the reports state: the Butterworth band edge is its 3 dB point (10 log10 2 =
// 3.0103 dB, stated as 3), whatever ripple was entered; a Tchebyscheff design states the ripple
// asked for.
TEST(StatedRipple, ButterworthStatesItsThreeDecibelEdge) {
  for (const float ripple : {0.01f, 0.1f, 0.5f, 3.0f}) {
    FilterSpec fs = inputs(3000.0f, 900.0f, Response::butterworth, ripple, 5, 50.0f);
    EXPECT_EQ(statedRipple(fs), 3.0f) << ripple;
    EXPECT_NEAR(statedRipple(fs), ref::figures::kButterworthEdgeDb, 0.011);
    fs.response = Response::tchebyscheff;
    EXPECT_EQ(statedRipple(fs), ripple);
  }
}

// ---- The order from a skirt attenuation --------------------------------------------------------

// The lowpass prototype's attenuation at normalised frequency w > 1, dB, in double: Butterworth
// 10 log10(1 + w^2n); Tchebyscheff 10 log10(1 + eps^2 cosh^2(n acosh w)), eps^2 = 10^(ripple/10) - 1.
double prototypeAttenuation(Response response, double ripple, int n, double w) {
  if (response == Response::butterworth) return 10 * std::log10(1 + std::pow(w, 2.0 * n));
  const double c = std::cosh(n * std::acosh(w));
  return 10 * std::log10(1 + (std::pow(10.0, ripple / 10) - 1) * c * c);
}

// The bandpass mapping of a skirt frequency f1 onto the prototype: |f1/fo - fo/f1| / (bw/fo), fo
// the geometric centre of the band.
double normalised(double f1, double flow, double fhigh) {
  const double fo = std::sqrt(flow * fhigh);
  return std::abs((f1 / fo - fo / f1) / ((fhigh - flow) / fo));
}

// The published cases, through the design layer: the band edge on the skirt's side, n and the
// attenuation n sections reach there.
TEST(SectionsFromSkirt, TheWorkedCases) {
  for (const ref::SkirtRow& row : ref::kSkirtRows) {
    SCOPED_TRACE(::testing::Message() << row.skirtMhz << " MHz, " << row.wantedDb << " dB (" << row.source << ")");
    const SkirtOrder o = sectionsFromSkirt(row.rippleDb, row.wantedDb, row.skirtMhz, ref::kSkirtFlowMhz,
                                           ref::kSkirtFhighMhz, responseOf(row.response));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.fc, row.skirtMhz > ref::kSkirtFhighMhz ? ref::kSkirtFhighMhz : ref::kSkirtFlowMhz);
    EXPECT_EQ(o.n, row.n);
    EXPECT_NEAR(o.a2, row.a2Db.value, quotedWithin(row.a2Db.decimals));
  }
}

// n is the least order that reaches the attenuation: n sections give at least a1 at the skirt and
// n-1 do not (below the least order of 2, which is given whatever the skirt asks). The order rule
// lets n fall short by 0.001 of a section (n is the integer part of the real order + 0.999), so
// n sections may miss a1 by 0.001 of a section's attenuation; 0.002 of it is allowed here. a2 is
// the attenuation of n sections (to 1e-4 relative: float logarithms and powers). Every attenuation
// here is the prototype's own, evaluated in double.
TEST(SectionsFromSkirt, TheLeastOrderThatReachesTheAttenuation) {
  const struct {
    Response response;
    float ripple;
  } responses[] = {{Response::tchebyscheff, 0.01f},
                   {Response::tchebyscheff, 0.1f},
                   {Response::tchebyscheff, 0.5f},
                   {Response::butterworth, 0.1f}};
  const float flow = 2550.0f, fhigh = 3450.0f;
  for (const auto& r : responses) {
    for (const float f1 : {3500.0f, 3600.0f, 4000.0f, 5000.0f, 9000.0f, 2500.0f, 2200.0f, 1500.0f, 300.0f}) {
      for (const float a1 : {3.0f, 10.0f, 20.0f, 40.0f, 60.0f, 80.0f}) {
        SCOPED_TRACE(::testing::Message() << (r.response == Response::butterworth ? "Butterworth" : "Tchebyscheff ")
                                          << r.ripple << ", " << a1 << " dB at " << f1 << " MHz");
        const SkirtOrder o = sectionsFromSkirt(r.ripple, a1, f1, flow, fhigh, r.response);
        ASSERT_TRUE(o.ok);
        ASSERT_GE(o.n, 2);
        const double w = normalised(f1, flow, fhigh);
        const double reached = prototypeAttenuation(r.response, r.ripple, o.n, w);
        const double fewer = prototypeAttenuation(r.response, r.ripple, o.n - 1, w);
        EXPECT_GE(reached, a1 - 0.002 * (reached - fewer)) << "n = " << o.n;
        if (o.n > 2) {
          EXPECT_LT(fewer, a1) << "n - 1 = " << o.n - 1 << " sections reach it already";
        }
        EXPECT_NEAR(o.a2, reached, 1e-4 * reached);
      }
    }
  }
}

// An attenuation no more than the ripple is no skirt to design for: no order, n and a2 zero.
TEST(SectionsFromSkirt, AnAttenuationWithinTheRippleHasNoOrder) {
  for (const float a1 : {0.05f, 0.1f}) {
    const SkirtOrder o = sectionsFromSkirt(0.1f, a1, 3600.0f, 2550.0f, 3450.0f, Response::tchebyscheff);
    EXPECT_FALSE(o.ok) << a1;
    EXPECT_EQ(o.n, 0);
    EXPECT_EQ(o.a2, 0.0f);
  }
}

}  // namespace
}  // namespace quendrix
