// The Monte-Carlo tolerance study: boards that are the nominal circuit when nothing moves, the
// direction each tolerance moves the figures in, masks out of reach, reproducibility across
// thread counts, and the statistics (percentiles, Wilson's interval).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cli/defaults.h"
#include "circuit/montecarlo.h"
#include "response/montecarlo_outputs.h"
#include "circuit/passband.h"
#include "study_support.h"

namespace quendrix::circuit::testing {
namespace {

Study microstrip() { return studyOf({"--microstrip"}); }
Study stripline() { return studyOf({"--stripline"}); }

MonteCarloRequest boards(int n, const Tolerances& tol, int threads = 1) {
  MonteCarloRequest mc;
  mc.boards = n;
  mc.tol = tol;
  mc.seed = 11;
  mc.threads = threads;
  return mc;
}

Tolerances everyTolerance() {
  Tolerances t;
  t.er = 0.02;
  t.h = 0.001;
  t.t = 0.0002;
  t.w = 0.0005;
  t.wLocal = true;
  t.length = 0.002;
  return t;
}

// The worked example's nominal boards give a largest passband loss of 0.19 dB (Matthaei) and
// 0.14 dB (Cristal) in microstrip, and 13.0 and 12.4 dB at 3600 MHz: this mask passes both.
const Mask kPassed{0.5, 3600.0, 10.0};

// With every tolerance at 0 each board is the nominal circuit, re-analysed through the line
// models: its figures are the nominal ones to the last bit, and the yield is all or nothing as
// the nominal design passes or fails.
TEST(MonteCarlo, ZeroTolerancesGiveTheNominalBoardEveryTime) {
  const Mask failed{0.15, 3600.0, 10.0};  // between the two methods' nominal losses
  for (const Study& s : {microstrip(), stripline()}) {
    for (const Mask& mask : {kPassed, failed}) {
      const MonteCarloStudy r = runMonteCarlo(s, boards(3, Tolerances{}), mask, false);
      for (std::size_t m = 0; m < r.methods.size(); ++m) {
        const MethodStudy& ms = r.methods[m];
        const BoardFigures nominal = boardFigures(s.circuits[m], s.fs, mask);
        EXPECT_EQ(ms.passed, nominal.pass ? 3u : 0u) << methodName(s.circuits[m].method);
        for (const BoardFigures& b : ms.boards) {
          EXPECT_EQ(b.largestLoss, nominal.largestLoss);
          EXPECT_EQ(b.skirtAttenuation, nominal.skirtAttenuation);
          EXPECT_EQ(b.crossLow, nominal.crossLow);
          EXPECT_EQ(b.crossHigh, nominal.crossHigh);
        }
      }
    }
  }
}

// The mask's level is crossed near each band edge: below it the loss is under the level, above
// it over; a level the band never reaches near an edge gives no crossing.
TEST(MonteCarlo, CrossingsLieWhereTheLossReachesTheLevel) {
  const Study s = microstrip();
  const Circuit& c = s.circuits[0];
  const double bw = s.fs.fhigh - s.fs.flow;
  const auto loss = [&](double f) { return portLosses(c, f, c.zSource, c.zLoad).insertion; };
  for (const double level : {0.5, 3.0}) {
    const double low = maskCrossing(c, s.fs.flow, bw, true, level);
    const double high = maskCrossing(c, s.fs.fhigh, bw, false, level);
    EXPECT_LT(low, s.fs.flow);
    EXPECT_GT(high, s.fs.fhigh);
    EXPECT_NEAR(loss(low), level, 1e-3);
    EXPECT_NEAR(loss(high), level, 1e-3);
  }
  // 200 dB is reached nowhere within half the bandwidth of the edges.
  EXPECT_TRUE(std::isnan(maskCrossing(c, s.fs.flow, bw, true, 200.0)));
}

// The board's passband maximum by parabolic refinement agrees with the golden-section figures of
// the nominal analysis far within the 0.001 dB the study promises, on boards that moved.
TEST(MonteCarlo, BoardMaximumAgreesWithThePassbandFigures) {
  const Study s = microstrip();
  for (std::uint64_t i = 0; i < 6; ++i) {
    const BoardDraws d = drawBoard(everyTolerance(), 5, i, s.circuits[0].elements.size());
    for (const Circuit& nominal : s.circuits) {
      const Circuit c = perturbedCircuit(nominal, s.request.c, d);
      const BandFigures golden = bandFigures(c, s.fs.flow, s.fs.fhigh, c.zSource, c.zLoad);
      const BoardBand band = boardBand(c, s.fs.flow, s.fs.fhigh, std::numeric_limits<double>::infinity());
      EXPECT_NEAR(band.largestLoss, golden.largestLoss, 1e-5) << "board " << i;
      EXPECT_EQ(band.lossLow, golden.lossLow);
      EXPECT_EQ(band.lossHigh, golden.lossHigh);
    }
  }
}

// Pass or fail alone (the yield with one tolerance alone) says what the whole figures say, with
// the mask's level set at the boards' own median loss so that many boards lie close to it.
TEST(MonteCarlo, PassOrFailAloneAgreesWithTheFigures) {
  const Study s = microstrip();
  const std::size_t strips = s.circuits[0].elements.size();
  for (std::size_t m = 0; m < s.circuits.size(); ++m) {
    std::vector<Circuit> circuits;
    std::vector<double> losses;
    for (std::uint64_t i = 0; i < 60; ++i) {
      circuits.push_back(perturbedCircuit(s.circuits[m], s.request.c, drawBoard(everyTolerance(), 9, i, strips)));
      losses.push_back(boardFigures(circuits.back(), s.fs, kPassed).largestLoss);
    }
    const Mask median{percentiles(losses).p50, 3600.0, 12.0};
    int passed = 0;
    for (const Circuit& c : circuits) {
      const bool pass = boardFigures(c, s.fs, median).pass;
      EXPECT_EQ(boardPasses(c, s.fs, median), pass);
      passed += pass;
    }
    EXPECT_GT(passed, 5);
  }
}

// Each tolerance alone moves the board the way the physics says: a higher er or longer strips
// move the band down; a narrower strip, a thicker substrate or thinner copper raise the strip's
// impedance (microstrip and stripline alike).
TEST(MonteCarlo, EachToleranceMovesTheFiguresTheWayPhysicsSays) {
  for (const Study& s : {microstrip(), stripline()}) {
    const Circuit& nominal = s.circuits[0];
    const std::size_t strips = nominal.elements.size();
    const BoardFigures n = boardFigures(nominal, s.fs, kPassed);
    const auto moved = [&](auto change) {
      BoardDraws d;
      d.wLocal.assign(strips, 0.0);
      d.length.assign(strips, 0.0);
      change(d);
      return perturbedCircuit(nominal, s.request.c, d);
    };

    for (const auto& band : {moved([](BoardDraws& d) { d.er = 0.03; }),
                             moved([](BoardDraws& d) { d.length.assign(d.length.size(), 0.02); })}) {
      const BoardFigures b = boardFigures(band, s.fs, kPassed);
      EXPECT_LT(b.crossLow, n.crossLow - 5.0);
      EXPECT_LT(b.crossHigh, n.crossHigh - 5.0);
    }

    // Stub 1 (element 0) narrower by a thou; the substrate thicker; the copper thinner.
    const double f0 = s.fs.f0;
    const double z = lineState(nominal.elements[0], f0).z;
    EXPECT_GT(lineState(moved([](BoardDraws& d) { d.wLocal[0] = -0.001; }).elements[0], f0).z, z + 0.05);
    EXPECT_EQ(lineState(moved([](BoardDraws& d) { d.wLocal[0] = -0.001; }).elements[1], f0).z,
              lineState(nominal.elements[1], f0).z);  // line 1,2 untouched
    EXPECT_GT(lineState(moved([](BoardDraws& d) { d.h = 0.002; }).elements[0], f0).z, z + 0.05);
    EXPECT_GT(lineState(moved([](BoardDraws& d) { d.t = -0.0005; }).elements[0], f0).z, z + 0.01);
  }
}

// A mask the nominal design fails by far (a loss of 0.01 dB across the band where it has 0.14 dB
// or more; 60 dB at 3600 MHz where it has 13) is failed by every board.
TEST(MonteCarlo, AMaskFailedByFarHasNoYield) {
  const Study s = microstrip();
  for (const Mask& mask : {Mask{0.01, 3600.0, 10.0}, Mask{0.5, 3600.0, 60.0}}) {
    const MonteCarloStudy r = runMonteCarlo(s, boards(40, everyTolerance()), mask, false);
    for (const MethodStudy& ms : r.methods) {
      EXPECT_EQ(ms.passed, 0u);
      EXPECT_EQ(ms.yield.low, 0.0);
      for (const double y : ms.aloneYield) EXPECT_EQ(y, 0.0);
    }
  }
}

// The same seed gives the same boards, figures and envelope on 1 and on 2 threads, and another
// seed other boards.
TEST(MonteCarlo, SameSeedSameBoardsWhateverTheThreads) {
  Study s = studyOf({"--microstrip", "--points", "41", "--rho", "1", "--tand", "0.001"});
  const MonteCarloStudy one = runMonteCarlo(s, boards(24, everyTolerance(), 1), kPassed, true);
  const MonteCarloStudy two = runMonteCarlo(s, boards(24, everyTolerance(), 2), kPassed, true);
  EXPECT_EQ(monteCarloSamples(s, one), monteCarloSamples(s, two));
  EXPECT_EQ(monteCarloReport(s, one), monteCarloReport(s, two));
  EXPECT_EQ(monteCarloSvg(s, one), monteCarloSvg(s, two));
  MonteCarloRequest other = boards(24, everyTolerance(), 2);
  other.seed = 12;
  EXPECT_NE(monteCarloSamples(s, runMonteCarlo(s, other, kPassed, false)), monteCarloSamples(s, one));
}

// Uniform draws stay within the tolerance and fill it; normal ones have the tolerance as three
// standard deviations and are cut at six.
TEST(MonteCarlo, DrawsHaveTheirDistribution) {
  for (const bool normal : {false, true}) {
    Tolerances t;
    t.er = 0.03;
    t.normal = normal;
    double sum = 0, squares = 0, largest = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const double x = drawBoard(t, 3, static_cast<std::uint64_t>(i), 0).er;
      sum += x;
      squares += x * x;
      largest = std::max(largest, std::fabs(x));
    }
    const double mean = sum / n, sd = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.001);
    EXPECT_LE(largest, normal ? 0.06 : 0.03);
    // Uniform on +-a: sd a/sqrt(3) = 0.01732; normal: a/3 = 0.01.
    EXPECT_NEAR(sd, normal ? 0.01 : 0.03 / std::sqrt(3.0), 0.0004);
    if (!normal) {
      EXPECT_GT(largest, 0.0299);
    }
  }
}

// The 5, 50 and 95 % points interpolate between order statistics and leave out what is not a
// number (a crossing not found).
TEST(MonteCarlo, PercentilesOfKnownSamples) {
  std::vector<double> v;
  for (int i = 101; i >= 1; --i) v.push_back(i);
  v.push_back(std::numeric_limits<double>::quiet_NaN());
  const Percentiles p = percentiles(v);
  EXPECT_EQ(p.count, 101u);
  EXPECT_DOUBLE_EQ(p.p5, 6.0);
  EXPECT_DOUBLE_EQ(p.p50, 51.0);
  EXPECT_DOUBLE_EQ(p.p95, 96.0);
  const Percentiles two = percentiles({1.0, 2.0});
  EXPECT_DOUBLE_EQ(two.p5, 1.05);
  EXPECT_DOUBLE_EQ(two.p95, 1.95);
}

// Wilson's interval: for no success in n its upper end is z^2/(n + z^2) in closed form, and it is
// the mirror image for all successes; over many synthetic studies of a known share (boards that
// pass when their er draw lies in the lower 30 % of its range) about 95 % of the intervals cover
// the share.
TEST(MonteCarlo, WilsonIntervalCoversTheKnownShare) {
  const double z2 = 1.959964 * 1.959964;
  const Interval none = wilsonInterval(0, 10);
  EXPECT_EQ(none.low, 0.0);
  EXPECT_NEAR(none.high, z2 / (10 + z2), 1e-12);
  const Interval all = wilsonInterval(10, 10);
  EXPECT_NEAR(all.low, 1.0 - none.high, 1e-12);
  EXPECT_NEAR(all.high, 1.0, 1e-12);

  Tolerances t;
  t.er = 1.0;  // draws uniform on [-1, 1): below -0.4 with probability 0.3
  const int studies = 400, n = 120;
  int covered = 0;
  for (int k = 0; k < studies; ++k) {
    std::size_t pass = 0;
    for (int i = 0; i < n; ++i) pass += drawBoard(t, static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(i), 0).er < -0.4;
    const Interval w = wilsonInterval(pass, n);
    covered += w.low <= 0.3 && 0.3 <= w.high;
  }
  // Binomial(400, 0.95): 380 expected, standard deviation 4.4.
  EXPECT_GE(covered, 366);
  EXPECT_LE(covered, 394);
}

// The mask's defaults: the design's ripple plus 0.5 dB; the skirt of the design when it derived N,
// else of the defaults; a skirt inside the band is refused.
TEST(MonteCarlo, MaskDefaults) {
  const Defaults d = cli::builtInDefaults();
  const Mask m = studyMask(microstrip(), MonteCarloRequest{}, d);
  EXPECT_NEAR(m.maxLoss, 0.6, 1e-6);
  EXPECT_EQ(m.skirt, 3600.0);
  EXPECT_EQ(m.attenuation, 40.0);
  const Mask derived = studyMask(studyOf({"--microstrip", "--skirt", "2200", "--attenuation", "30"}), MonteCarloRequest{}, d);
  EXPECT_EQ(derived.skirt, 2200.0);
  EXPECT_EQ(derived.attenuation, 30.0);
  const Mask butterworth = studyMask(studyOf({"--microstrip", "--response", "butterworth"}), MonteCarloRequest{}, d);
  EXPECT_NEAR(butterworth.maxLoss, 3.5, 1e-3);
  MonteCarloRequest inside;
  inside.maskSkirt = 3000;
  EXPECT_TRUE(maskFault(microstrip(), inside, d));
}

}  // namespace
}  // namespace quendrix::circuit::testing
