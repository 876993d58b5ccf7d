// Stripline width synthesis.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "line_test_support.h"
#include "lines/lines.h"

namespace quendrix {
namespace {

using testing::Printed;

using reference::StriplineFailureRow;
using reference::StriplineWidthRow;
using reference::kStriplineLimit;
using reference::kStriplineSmallestWidth;
using reference::kStriplineTolerance;

// Each row of kStriplineWidthRows becomes one test instance, and the row itself is the parameter.
class SlwbTable : public ::testing::TestWithParam<StriplineWidthRow> {};

TEST_P(SlwbTable, FindsWidthAndReturnsImpedanceReached) {
  const StriplineWidthRow& c = GetParam();
  SCOPED_TRACE(c.source);
  const StriplineWidth r = slwb(c.b, c.er, c.t, c.zoWanted);
  ASSERT_TRUE(r.realizable);
  EXPECT_ROUNDS_TO(r.w, c.w);
  // A positive zoWithin marks a row whose source quotes the impedance only as lying within that
  // many ohms, because the search may stop anywhere inside its tolerance. For zero_t_10ohm the
  // check is 10.0 plus or minus 0.01 ohm. Other rows are checked to the decimals they quote.
  if (c.zoWithin > 0.0f) {
    EXPECT_NEAR(r.zo, c.zoReturned.value, c.zoWithin);
  } else {
    EXPECT_ROUNDS_TO(r.zo, c.zoReturned);
  }
  // This check does not depend on the row: the reached impedance must lie within 0.1 % of the
  // wanted one. For 50 ohms that is less than 0.05 ohm.
  EXPECT_LT(std::abs(r.zo - c.zoWanted), kStriplineTolerance * c.zoWanted);
  EXPECT_EQ(r.zo, slzo(c.b, c.er, c.t, r.w)) << "zo is the analysis of the returned width";
}

INSTANTIATE_TEST_SUITE_P(Lines, SlwbTable, ::testing::ValuesIn(reference::kStriplineWidthRows),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Zero thickness on b 0.062, er 2.2: the estimate passes below 0.00005 inch at about
// 326 ohms.
TEST(Slwb, ZeroThicknessRealizableLimitNear326Ohms) {
  const auto& l = kStriplineLimit;
  SCOPED_TRACE(l.source);
  // 325 ohms lies just below the limit, and 327 ohms lies just above it.
  const StriplineWidth below = slwb(l.b, l.er, l.t, l.realizableOhms);
  EXPECT_TRUE(below.realizable);
  EXPECT_GE(below.w, kStriplineSmallestWidth);
  const StriplineWidth above = slwb(l.b, l.er, l.t, l.unrealizableOhms);
  EXPECT_FALSE(above.realizable);
  EXPECT_LT(above.w, kStriplineSmallestWidth);
  EXPECT_EQ(above.zo, l.unrealizableOhms) << "refused before any analysis: the wanted impedance";
}

class SlwbFailure : public ::testing::TestWithParam<StriplineFailureRow> {};

TEST_P(SlwbFailure, EndsUnrealizable) {
  const StriplineFailureRow& c = GetParam();
  SCOPED_TRACE(c.source);
  const StriplineWidth r = slwb(c.b, c.er, c.t, c.zoWanted);
  EXPECT_FALSE(r.realizable);
  // wFinite is false for rows whose estimate was not a number, so those rows can only check that
  // the width is not finite.
  if (c.wFinite) {
    EXPECT_GE(r.w, c.wLow);
    EXPECT_LE(r.w, c.wHigh);
  } else {
    EXPECT_FALSE(std::isfinite(r.w));
  }
  // When the estimate failed, no analysis ran, so zo must equal the wanted impedance exactly.
  if (c.zoStillWanted) {
    EXPECT_EQ(r.zo, c.zoWanted);
  } else {
    EXPECT_GE(r.zo, c.zoLow);
    EXPECT_LE(r.zo, c.zoHigh);
    EXPECT_EQ(r.zo, slzo(c.b, c.er, c.t, r.w)) << "zo is the impedance of the last width";
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, SlwbFailure, ::testing::ValuesIn(reference::kStriplineFailureRows),
                         [](const auto& info) { return testing::caseName(info.param.name); });

}  // namespace
}  // namespace quendrix
