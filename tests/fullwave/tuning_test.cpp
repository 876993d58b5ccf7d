// The steps of the tuning for the band, each alone: the cost, the remainder carried to a new
// drawing, the earlier passes' Broyden correction, the prediction, and the drawing's values.
#include "fullwave/tuning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "worked_board.h"

namespace quendrix::fullwave {
namespace {

using testing::sharesOf;
using testing::strayBoard;
using testing::workedBoard;
using testing::workedExample;

TEST(TuningCost, TheWorstOfMatchAndLossDownToTheTarget) {
  const std::vector<double> start{0.01, -0.02, 0.003};
  Prediction p;
  p.worstS11 = 0.2;
  p.transmitted = 0.99;  // loses as much as |S11| 0.141
  // At the start nothing changed: the largest |S11|.
  EXPECT_EQ(tuningCost(p, start, start, 0.13), 0.2);
  // Below the target, the target: a drawing matched better than asked gains nothing more.
  p.worstS11 = 0.05;
  p.transmitted = 1;
  EXPECT_EQ(tuningCost(p, start, start, 0.13), 0.13);
  // A loss beyond the mismatch's (the board radiates): the |S11| that would lose as much.
  p.worstS11 = 0.1;
  p.transmitted = 0.9;
  EXPECT_DOUBLE_EQ(tuningCost(p, start, start, 0.13), std::sqrt(1 - 0.81));
  // A skirt's excess over its limit is added.
  p.transmitted = 1;
  p.over = 0.03;
  EXPECT_DOUBLE_EQ(tuningCost(p, start, start, 0.05), 0.1 + 0.03);
}

TEST(TuningCost, EachChangeCostsByItsSquare) {
  const std::vector<double> start{0.01, -0.02, 0.003};
  Prediction p;
  p.worstS11 = 0.2;
  // One value 0.1 mm longer, another 0.2 mm shorter: 0.001·(1 + 4).
  const std::vector<double> x{start[0] + CHANGE_UNIT, start[1] - 2 * CHANGE_UNIT};
  EXPECT_NEAR(tuningCost(p, x, start, 0), 0.2 + 0.005, 1e-15);
  // Only the values tuned count: the third, not in x, is not a change.
  EXPECT_EQ(withTuned(start, x), (std::vector<double>{x[0], x[1], start[2]}));
  EXPECT_NEAR(CHANGE_UNIT, 0.1 / 25.4, 1e-18);
}

// A Cristal board drawn with the default shares, its stray full-wave stand-in, and the steps'
// common inputs.
struct Tuned {
  artwork::Layout l = workedExample(circuit::Method::CRISTAL, artwork::DEFAULT_SHARES);
  circuit::Circuit board = workedBoard(l);
  MirrorPairs pairs{l};
  artwork::Junction fitted = fittedShortenings(l);
  std::vector<double> start = drawingValues(l, pairs, fitted);
  std::vector<Sample> em = strayBoard(board, l);
  TuningGoal goal{2550, 3450, 0.1346, false};

  // Each strip's shortening as shares 0.6 and 0.4 give it.
  static artwork::Junction fittedShortenings(const artwork::Layout& l) {
    artwork::Junction j;
    for (std::size_t k = 0; k < l.stubs.size(); ++k) j.stubExtra.push_back(0.6 * artwork::throughWidth(l, k + 1) / 2);
    for (std::size_t k = 0; k < l.lines.size(); ++k)
      j.lineExtra.push_back(0.4 * (l.stubs[k].width + l.stubs[k + 1].width) / 2);
    return j;
  }
};

TEST(TuningSteps, DrawingValuesAndTheCompensationThatDrawsThem) {
  const Tuned t;
  ASSERT_EQ(t.pairs.count, 5u);  // stubs 1+5, 2+4, 3; lines 1,2+4,5, 2,3+3,4
  ASSERT_EQ(t.start.size(), 10u);
  // The widths are the designed ones; each length the drawn less the shortening less the designed.
  for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(t.start[5 + p], 0.0);
  const artwork::DrawnStrip& stub1 = t.l.stubs[0];
  EXPECT_EQ(t.start[0], stub1.length - t.fitted.stubExtra[0] - stub1.designed);
  // The compensation that draws these values draws this board again (the shares' lengths as each
  // strip's own), and draws no widths.
  const artwork::Junction j = compensationFor(t.start, t.pairs, t.fitted);
  EXPECT_FALSE(j.widened());
  const artwork::Layout again = workedExample(circuit::Method::CRISTAL, j);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(again.stubs[k].length, t.l.stubs[k].length, 1e-12) << "stub " << k;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(again.lines[k].length, t.l.lines[k].length, 1e-12) << "line " << k;
  // A width changed draws them all, the mirror images alike.
  std::vector<double> wider = t.start;
  wider[5 + 1] = 0.001;  // stubs 2 and 4
  const artwork::Junction w = compensationFor(wider, t.pairs, t.fitted);
  EXPECT_EQ(w.stubWiden, (std::vector<double>{0, 0.001, 0, 0.001, 0}));
  EXPECT_EQ(w.lineWiden, (std::vector<double>(4, 0.0)));
}

TEST(TuningSteps, TheModelAtTheDrawingAndTheRemainderItMisses) {
  const Tuned t;
  // At the present drawing, the model is the junction model of the board as fitted.
  const circuit::Circuit asDrawn = modelAt(t.board, t.pairs, t.start);
  const circuit::Circuit seen = junctionCircuit(t.board, t.l, t.fitted);
  ASSERT_EQ(asDrawn.elements.size(), seen.elements.size());
  for (std::size_t i = 0; i < seen.elements.size(); ++i)
    EXPECT_NEAR(asDrawn.elements[i].length, seen.elements[i].length, 1e-15) << "element " << i;

  const std::vector<TuningPoint> points = tuningPoints(t.board, asDrawn, t.em, t.goal, t.start.size());
  int band = 0, skirts = 0;
  for (const TuningPoint& p : points) {
    ASSERT_EQ(p.slope.size(), 10u);
    if (p.skirt) {
      ++skirts;
      EXPECT_TRUE(p.f < 2550 || p.f > 3450) << p.f;
      EXPECT_TRUE(p.f >= 1500 && p.f <= 4500) << p.f;
      // The designed circuit loses 3 to 20 dB there: the limit is 1 dB above.
      EXPECT_GT(p.limit, std::pow(10.0, -19.0 / 20) - 1e-12);
      EXPECT_LT(p.limit, std::pow(10.0, -2.0 / 20) + 1e-12);
    } else {
      ++band;
      EXPECT_GE(p.radiated, 0);
    }
    // The prediction for the present drawing is the full-wave value: model plus remainder.
    EXPECT_NEAR(std::abs(predictedValue(p, asDrawn, t.start, t.start) - p.simulated), 0, 1e-14) << p.f;
  }
  EXPECT_EQ(band, 61);  // 2550 to 3450 MHz, 15 MHz apart
  EXPECT_GT(skirts, 4);

  // The full-wave figures of the band, and the prediction for the present drawing gives them back.
  const BandFigures now = simulatedBand(t.em, t.goal);
  const Prediction p = predict(t.board, t.pairs, points, t.start, t.start);
  EXPECT_NEAR(p.worstS11, now.worstS11, 1e-14);
  EXPECT_GT(now.worstS11, 0.3);
  EXPECT_GE(p.over, 0.0);
}

TEST(TuningSteps, AnEarlierPassCorrectsThePredictionThroughItsResult) {
  // Broyden's correction alone: an earlier board drawn otherwise; what the model missed of its
  // change from the present board is learnt, so that the prediction for the earlier drawing gives
  // its full-wave result.
  const Tuned t;
  const artwork::Layout other = workedExample(circuit::Method::CRISTAL, sharesOf(0.5, 0.3));
  const std::vector<double> then = drawingValues(other, t.pairs, t.fitted);
  std::vector<Sample> earlier = strayBoard(t.board, other);
  // One frequency in three is not in the earlier result: what is learnt there is nothing.
  std::vector<Sample> some;
  for (std::size_t i = 0; i < earlier.size(); ++i)
    if (i % 3 != 0) some.push_back(earlier[i]);
  std::vector<TuningPoint> points =
      tuningPoints(t.board, modelAt(t.board, t.pairs, t.start), t.em, t.goal, t.start.size());
  const std::vector<TuningPoint> before = points;
  learnFromEarlier(points, t.board, t.pairs, t.start, then, some);

  const circuit::Circuit there = modelAt(t.board, t.pairs, then);
  int learnt = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TuningPoint& p = points[i];
    const auto s = std::find_if(some.begin(), some.end(), [&](const Sample& x) { return std::abs(x.f - p.f) < 1e-6; });
    if (s == some.end()) {
      EXPECT_EQ(p.slope, before[i].slope) << p.f;
      continue;
    }
    ++learnt;
    const Complex wanted = p.skirt ? s->s21 : s->s11;
    // Without the correction, the prediction misses; with it, the earlier result is met.
    EXPECT_NEAR(std::abs(predictedValue(p, there, then, t.start) - wanted), 0, 1e-12) << p.f;
    // Nothing changes at the present drawing.
    EXPECT_EQ(predictedValue(p, modelAt(t.board, t.pairs, t.start), t.start, t.start),
              predictedValue(before[i], modelAt(t.board, t.pairs, t.start), t.start, t.start));
  }
  EXPECT_GT(learnt, 40);
  double missedBefore = 0;
  for (const TuningPoint& p : before) {
    const auto s = std::find_if(some.begin(), some.end(), [&](const Sample& x) { return std::abs(x.f - p.f) < 1e-6; });
    if (s != some.end()) missedBefore = std::max(missedBefore, std::abs(predictedValue(p, there, then, t.start) -
                                                                         (p.skirt ? s->s21 : s->s11)));
  }
  EXPECT_GT(missedBefore, 1e-3);

  // An earlier pass drawn as the present one teaches nothing.
  std::vector<TuningPoint> same = before;
  learnFromEarlier(same, t.board, t.pairs, t.start, t.start, earlier);
  for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i].slope, before[i].slope);
}

}  // namespace
}  // namespace quendrix::fullwave
