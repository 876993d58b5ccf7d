// Microstrip width synthesis.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "line_test_support.h"
#include "lines/lines.h"

namespace quendrix {
namespace {

using testing::Printed;

// Analyses w as mswh does: msimp, then mszo of its results.
MicrostripAnalysis analyse(float er, float f, float h1, float h2, float t, float w) {
  MicrostripAnalysis a;
  a.statics = msimp(er, h1, h2, t, w);
  a.dispersed = mszo(a.statics.ef, er, f, h1, w, a.statics.zo);
  return a;
}

// Two analyses agree in every bit of every field.
void expectSameAnalysis(const MicrostripAnalysis& want, const MicrostripAnalysis& got) {
  EXPECT_EQ(want.statics.ef, got.statics.ef);
  EXPECT_EQ(want.statics.u, got.statics.u);
  EXPECT_EQ(want.statics.weff, got.statics.weff);
  EXPECT_EQ(want.statics.zo, got.statics.zo);
  EXPECT_EQ(want.statics.zoa, got.statics.zoa);
  EXPECT_EQ(want.dispersed.eff, got.dispersed.eff);
  EXPECT_EQ(want.dispersed.zof, got.dispersed.zof);
}

using reference::MicrostripWidthRow;
using reference::kMicrostripLimit;
using reference::kMicrostripSmallestEstimate;
using reference::kMicrostripTolerance;

class MswhTable : public ::testing::TestWithParam<MicrostripWidthRow> {};

TEST_P(MswhTable, FindsWidthWithinTolerance) {
  const MicrostripWidthRow& c = GetParam();
  SCOPED_TRACE(c.source);
  const MicrostripWidth r = mswh(c.er, c.fGhz, c.h1, c.h2, c.t, c.zod);
  ASSERT_TRUE(r.realizable);
  ASSERT_TRUE(r.last.has_value());
  EXPECT_ROUNDS_TO(r.w, c.w);
  EXPECT_ROUNDS_TO(r.last->dispersed.eff, c.eff);
  EXPECT_LT(std::abs((r.last->dispersed.zof - c.zod) / c.zod), kMicrostripTolerance);

  // The analysis returned is exactly that of the width returned.
  expectSameAnalysis(analyse(c.er, c.fGhz, c.h1, c.h2, c.t, r.w), *r.last);
}

INSTANTIATE_TEST_SUITE_P(Lines, MswhTable, ::testing::ValuesIn(reference::kMicrostripWidthRows),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST(Mswh, StaticOrAirSearchMatchesStaticImpedance) {
  const MicrostripWidth stat = mswh(2.2f, 0.0f, 0.031f, 10.0f, 0.0014f, 75.0f);
  ASSERT_TRUE(stat.realizable);
  ASSERT_TRUE(stat.last.has_value());
  EXPECT_EQ(stat.last->dispersed.zof, stat.last->statics.zo);
  EXPECT_EQ(stat.last->dispersed.eff, stat.last->statics.ef);

  const MicrostripWidth air = mswh(1.0f, 10.0f, 0.031f, 10.0f, 0.0014f, 75.0f);
  ASSERT_TRUE(air.realizable);
  ASSERT_TRUE(air.last.has_value());
  EXPECT_EQ(air.last->dispersed.eff, 1.0f);
  EXPECT_EQ(air.last->dispersed.zof, air.last->statics.zo);
}

// Nothing is kept between calls.
TEST(Mswh, RepeatedCallGivesSameWidthAndAnalysis) {
  const MicrostripWidth r1 = mswh(9.8f, 10.0f, 0.025f, 10.0f, 0.0002f, 50.0f);
  ASSERT_TRUE(r1.realizable);
  const MicrostripWidth r2 = mswh(9.8f, 10.0f, 0.025f, 10.0f, 0.0002f, 50.0f);
  ASSERT_TRUE(r2.realizable);
  EXPECT_EQ(r1.w, r2.w);
  ASSERT_TRUE(r1.last.has_value() && r2.last.has_value());
  expectSameAnalysis(*r1.last, *r2.last);
}

// An estimate below 0.000025 inch: unrealizable, the estimate returned, and no analysis.
TEST(Mswh, TooNarrowEstimateIsRefusedWithoutAnalysis) {
  const auto& l = kMicrostripLimit;
  SCOPED_TRACE(l.source);
  const MicrostripWidth r = mswh(l.er, l.fGhz, l.h1, l.h2, l.t, l.refusedOhms);
  EXPECT_FALSE(r.realizable);
  EXPECT_GT(r.w, 0.0f);
  EXPECT_NEAR(r.w, l.refusedEstimate, l.refusedEstimateWithin);
  EXPECT_FALSE(r.last.has_value());
}

// On er 9.8, h1 0.025 the estimate reaches 0.000025 inch near 227 ohms.
TEST(Mswh, RealizableLimitLiesNear227Ohms) {
  const auto& l = kMicrostripLimit;
  SCOPED_TRACE(l.source);
  const MicrostripWidth below = mswh(l.er, l.fGhz, l.h1, l.h2, l.t, l.realizableOhms);
  EXPECT_TRUE(below.realizable);
  EXPECT_GE(below.w, kMicrostripSmallestEstimate);
  EXPECT_TRUE(below.last.has_value());
  const MicrostripWidth above = mswh(l.er, l.fGhz, l.h1, l.h2, l.t, l.unrealizableOhms);
  EXPECT_FALSE(above.realizable);
  EXPECT_LT(above.w, kMicrostripSmallestEstimate);
  EXPECT_FALSE(above.last.has_value());
}

// A strip as thick as the substrate: a narrow candidate has a negative effective width, its
// analysis is not a number, and the search ends on that width.
TEST(Mswh, NonFiniteAnalysisEndsAsUnrealizable) {
  const MicrostripWidth r = mswh(2.2f, 10.0f, 0.031f, 10.0f, 0.031f, 280.0f);
  EXPECT_FALSE(r.realizable);
  EXPECT_TRUE(std::isfinite(r.w));
  EXPECT_GE(r.w, kMicrostripSmallestEstimate) << "the estimate itself was realizable";
  ASSERT_TRUE(r.last.has_value()) << "widths were analysed";
  EXPECT_FALSE(std::isfinite(r.last->dispersed.zof));
  EXPECT_FALSE(std::isfinite(analyse(2.2f, 10.0f, 0.031f, 10.0f, 0.031f, r.w).dispersed.zof))
      << "w is the width whose analysis failed";
}

// A 4-inch substrate at 10 GHz: the estimate (about 0.00005 inch) is far too narrow for the
// dispersed impedance and the search only grows by that estimate per step. It gives up after
// its step limit with the last width tried, whose analysis it returns.
TEST(Mswh, SearchThatDoesNotSettleEndsAsUnrealizable) {
  const MicrostripWidth r = mswh(13.0f, 10.0f, 4.0f, 10.0f, 0.0f, 300.0f);
  EXPECT_FALSE(r.realizable);
  ASSERT_TRUE(std::isfinite(r.w));
  EXPECT_GT(r.w, 0.1f) << "the search grew the estimate; 0.1 inch is a regression guard of where it stops";
  ASSERT_TRUE(r.last.has_value());
  EXPECT_GT(std::abs((r.last->dispersed.zof - 300.0f) / 300.0f), kMicrostripTolerance);
  expectSameAnalysis(analyse(13.0f, 10.0f, 4.0f, 10.0f, 0.0f, r.w), *r.last);
}

}  // namespace
}  // namespace quendrix
