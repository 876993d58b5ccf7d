// The physical variant: strips with their synthesized widths and quarter-wave lengths, in
// microstrip with the dispersion of the microstrip model, in stripline without.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "study_support.h"
#include "reference_values.h"

namespace quendrix::circuit::testing {
namespace {

// The largest difference in |S21| (dB) between the physical and the ideal circuit over [f1, f2].
double largestDeviation(const Circuit& physical, const Circuit& ideal, double f1, double f2) {
  double worst = 0;
  for (int i = 0; i <= 400; ++i) {
    const double f = f1 + (f2 - f1) * i / 400;
    worst = std::fmax(worst, std::fabs(analyse(physical, f).s21Db - analyse(ideal, f).s21Db));
  }
  return worst;
}

// The largest difference of the complex S21 over [f1, f2]: deep in the stopband a dB figure
// magnifies differences that no measurement could see.
double largestLinearDeviation(const Circuit& physical, const Circuit& ideal, double f1, double f2) {
  double worst = 0;
  for (int i = 0; i <= 400; ++i) {
    const double f = f1 + (f2 - f1) * i / 400;
    worst = std::fmax(worst, std::abs(analyse(physical, f).s21 - analyse(ideal, f).s21));
  }
  return worst;
}

using reference::physics::kQuarterWaveRatio;
using reference::physics::kQuarterWaveRatioWithin;
using reference::physics::kSpeedOfLightMps;

// The ideal circuit with every element a quarter wave at f0 times the ratio of the speed of light
// to the design's 3e8 m/s: where strips cut to the design's lengths are a quarter wave.
Circuit shiftedIdeal(Circuit c) {
  for (Element& e : c.elements) e.f0 *= kQuarterWaveRatio;
  return c;
}

struct Pair {
  Study physical, ideal;
};

Pair designs(std::vector<std::string> construction, const std::string& f0) {
  std::vector<std::string> args = {"--f0", f0, "--bw", std::to_string(0.3 * std::stod(f0))};
  Study ideal = studyOf(args);
  args.insert(args.end(), construction.begin(), construction.end());
  return Pair{studyOf(args), ideal};
}

// The strips are those of the interactive program's dimensional report for the worked example on
// the shipped substrate (README: H = 0.031", Er = 2.2, T = 0.0014"), widths and lengths to the
// four decimals it prints: each stub position is two stubs of zsm2 (zsc2), each with its own eff.
TEST(Physical, MicrostripStripsAreThoseOfTheDimensionalReport) {
  const Study s = studyOf({"--microstrip"});
  struct Row {
    const char* what;
    double w, length;
  };
  const Row matthaei[] = {{"stub 1", 0.2149, 0.6995}, {"line 1,2", 0.1357, 0.7097}, {"stub 2", 0.4886, 0.6841},
                          {"line 2,3", 0.1504, 0.7073}, {"stub 3", 0.4829, 0.6843}};
  const Row cristal[] = {{"stub 1", 0.2368, 0.6974}, {"line 1,2", 0.0693, 0.7249}, {"stub 2", 0.1472, 0.7078},
                         {"line 2,3", 0.0369, 0.7379}, {"stub 3", 0.1649, 0.7053}};
  for (std::size_t m = 0; m < 2; ++m) {
    const Circuit& c = s.circuits[m];
    ASSERT_EQ(c.elements.size(), 9u);
    const Row* rows = m == 0 ? matthaei : cristal;
    for (int i = 0; i < 5; ++i) {
      const Element& e = c.elements[static_cast<std::size_t>(i)];
      EXPECT_EQ(e.model, LineModel::MICROSTRIP);
      EXPECT_EQ(e.strips, e.stub ? 2 : 1);
      EXPECT_NEAR(e.w, rows[i].w, 0.00005) << methodName(c.method) << " " << rows[i].what;
      EXPECT_NEAR(e.length, rows[i].length, 0.00005) << methodName(c.method) << " " << rows[i].what;
    }
  }
}

// A strip cut to the design's quarter-wave length, 300 m / (4·f0·sqrt(er)) at 1 MHz, is a quarter
// wave where c / (4·length·sqrt(er)) = f, the closed form of a TEM line: at f0·c/3e8, 0.069 %
// below f0 (2.075 MHz at 3 GHz). Every stripline strip of the worked example, stubs and lines.
TEST(Physical, StripsAreAQuarterWaveAtTheSpeedOfLight) {
  const Study s = studyOf({"--stripline"});
  for (const Circuit& c : s.circuits) {
    for (const Element& e : c.elements) {
      ASSERT_EQ(e.model, LineModel::TEM);
      const double metres = e.length * 0.0254;
      const double quarterWaveMhz = kSpeedOfLightMps / (4.0 * metres * std::sqrt(e.er)) / 1e6;
      SCOPED_TRACE(::testing::Message() << methodName(c.method) << (e.stub ? " stub " : " line ") << e.k);
      EXPECT_NEAR(quarterWaveMhz / s.fs.f0, kQuarterWaveRatio, kQuarterWaveRatioWithin);
      EXPECT_NEAR(s.fs.f0 - quarterWaveMhz, 2.075, 0.002);  // MHz
      EXPECT_NEAR(lineState(e, quarterWaveMhz).theta, std::numbers::pi / 2, 1e-12);
    }
  }
}

// Without dispersion the physical circuit is the ideal one moved down by the ratio above, up to
// the width searches' tolerance (mswh 0.01 %, slwb 0.1 % of the impedance), which moves |S21| by
// thousandths of a dB at most (measured in the passband: air microstrip 0.0003 dB, stripline
// 0.0004 dB; over 0 to 2 f0 the complex S21 differs by 0.0004 at most): microstrip on air (er = 1
// has no dispersion in the model) and stripline at any frequency. Against the unmoved ideal
// circuit the shift alone moves |S21| in the band by 0.03 dB (Matthaei 0.034, Cristal 0.028).
TEST(Physical, WithoutDispersionTheStripsAreTheIdealCircuitMovedByTheSpeedOfLight) {
  const std::vector<std::vector<std::string>> constructions = {{"--microstrip", "--er", "1"}, {"--stripline"}};
  for (const auto& construction : constructions) {
    for (const char* f0 : {"300", "3000", "10000"}) {
      const Pair p = designs(construction, f0);
      const double f = std::stod(f0);
      for (std::size_t m = 0; m < 2; ++m) {
        SCOPED_TRACE(::testing::Message() << construction[0] << " f0 = " << f0 << " " << methodName(p.ideal.circuits[m].method));
        const Circuit& physical = p.physical.circuits[m];
        const Circuit moved = shiftedIdeal(p.ideal.circuits[m]);
        EXPECT_LT(largestDeviation(physical, moved, p.ideal.fs.flow, p.ideal.fs.fhigh), 0.002);
        EXPECT_LT(largestLinearDeviation(physical, moved, 0.01 * f, 1.99 * f), 0.002);
        EXPECT_GT(largestDeviation(physical, p.ideal.circuits[m], p.ideal.fs.flow, p.ideal.fs.fhigh), 0.02);
        // Every strip a quarter wave at the same frequency and no dispersion: the zero stays at
        // twice that frequency, no longer at 2 f0.
        EXPECT_LT(analyse(physical, 2 * f * kQuarterWaveRatio).s21Db, -150.0);
        EXPECT_GT(analyse(physical, 2 * f).s21Db, analyse(physical, 2 * f * kQuarterWaveRatio).s21Db + 20.0);
      }
    }
  }
}

// In microstrip eff rises with frequency (Kirschning-Jansen), so above f0 every strip is
// electrically longer than a quarter wave scaled by f/f0: the response is no longer symmetric
// about f0, and the stubs' transmission zeros fall below twice the quarter-wave frequency. Each
// strip is a quarter wave (at the speed of light) near f0·c/3e8 by construction, so the response
// there is that of the ideal circuit moved as above, which also is the reference for the
// dispersion's own effect. That effect grows with the normalised frequency f·h and with er
// (measured passband deviation on h = 0.031", er = 2.2: 0.0007 dB at 300 MHz, 0.025 dB at
// 3 GHz, 0.096 dB at 10 GHz; er = 10.2 at 3 GHz: 0.167 dB).
TEST(Physical, MicrostripDispersionShiftsTheResponseSlightly) {
  double previous = 0;
  for (const char* f0 : {"300", "3000", "10000"}) {
    const Pair p = designs({"--microstrip"}, f0);
    const double f = std::stod(f0);
    double deviation = 0;
    for (std::size_t m = 0; m < 2; ++m) {
      const Circuit& c = p.physical.circuits[m];
      const Circuit moved = shiftedIdeal(p.ideal.circuits[m]);
      const double fq = f * kQuarterWaveRatio;
      SCOPED_TRACE(::testing::Message() << "f0 = " << f0 << " " << methodName(c.method));
      EXPECT_NEAR(analyse(c, fq).s21Db, analyse(moved, fq).s21Db, 1e-3);
      deviation = std::fmax(deviation, largestDeviation(c, moved, p.ideal.fs.flow, p.ideal.fs.fhigh));

      // The deepest point near 2 f0 lies below twice the quarter-wave frequency, and that is no
      // longer a zero.
      double fmin = 0, deepest = 0;
      for (int i = 0; i <= 4000; ++i) {
        const double g = 1.9 * f + 0.2 * f * i / 4000;
        if (analyse(c, g).s21Db < deepest) {
          deepest = analyse(c, g).s21Db;
          fmin = g;
        }
      }
      EXPECT_LT(fmin, 2 * fq * (1 - 1e-4));
      EXPECT_GT(analyse(c, 2 * fq).s21Db, deepest + 20.0);

      // Asymmetry: the upper skirt is reached sooner than the lower one.
      EXPECT_GT(attenuation(c, 1.2 * f), attenuation(c, 0.8 * f));
    }
    EXPECT_GT(deviation, previous) << f0;
    previous = deviation;
    if (f < 1000) {
      EXPECT_LT(deviation, 0.002) << "low frequency approaches the ideal";
    }
  }
  EXPECT_LT(previous, 0.2) << "a slight shift, not another filter";
}

// The strips are lossless lines: the physical network is as unitary as the ideal one.
TEST(Physical, StripsAreLossless) {
  for (const char* construction : {"--microstrip", "--stripline"}) {
    const Study s = studyOf({construction, "--n", "6", "--response", "butterworth"});
    for (const Circuit& c : s.circuits) {
      for (int i = 1; i <= 100; ++i) {
        const SParameters p = analyse(c, 60.0 * i + 0.5);
        EXPECT_NEAR(std::norm(p.s11) + std::norm(p.s21), 1.0, 1e-9) << construction << " " << 60.0 * i;
      }
    }
  }
}

// A strip the width syntheses cannot realize ends the synthesis, naming the method and the strip
// (the first one met, Matthaei's design first). At z0 = 400 ohms Cristal's first line asks for
// 482 ohms; at 1000 ohms Matthaei's first stubs ask for 547 ohms: both too narrow to build.
TEST(Physical, UnrealizableStripIsAFaultNamingMethodAndStrip) {
  const struct {
    const char* z0;
    Method method;
    const char* strip;
    float z;
  } cases[] = {{"400", Method::CRISTAL, "line 1,2", 481.704f}, {"1000", Method::MATTHAEI, "stub 1", 547.110f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z0);
    std::vector<std::string> args = {"--microstrip", "--z0", c.z0, "--points", "2"};
    const StudyResult r = runStudy(response::parseRequest(args, cli::builtInDefaults()));
    ASSERT_TRUE(r.fault);
    EXPECT_EQ(r.fault->kind, StudyFault::Kind::UNREALIZABLE_STRIP);
    EXPECT_EQ(r.fault->method, c.method);
    EXPECT_EQ(r.fault->strip.strip, c.strip);
    EXPECT_NEAR(r.fault->strip.z, c.z, 0.0005f);  // the impedance wanted, as the message gives it (%.3f)
  }
}

}  // namespace
}  // namespace quendrix::circuit::testing
