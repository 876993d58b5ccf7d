#include <cmath>

#include <gtest/gtest.h>

#include "design_data.h"

namespace quendrix::testing {
namespace {

// The worked design at n = 3, 4 and 5, Tchebyscheff and Butterworth: see the reference table.
TEST(Crstl3, ReproducesWorkedDesigns) {
  for (const auto& c : reference::kCristalRows) {
    SCOPED_TRACE(::testing::Message() << "n=" << c.n << " response=" << responseCode(c.response)
                                      << ", " << c.source);
    const ProtoArray g = prototype(c.n, kWorked.rippleDb, responseCode(c.response));
    PoleArray ys;
    PoleArray yl;
    crstl3(c.n, kWorkedTheta1, kWorked.level, g, kWorkedYa, ys, yl);
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_NEAR(1.0f / ys(k), c.stubOhms[k - 1], quoted(c.decimals)) << "stub " << k;
    }
    for (int k = 1; k < c.n; ++k) {
      EXPECT_NEAR(1.0f / yl(k), c.lineOhms[k - 1], quoted(c.decimals)) << "line " << k;
    }
  }
}

TEST(Crstl3, InteriorAdmittancesScaleWithH) {
  // h multiplies a11 and the interior a12, so the general interior stubs 3..n-2 and the
  // lines 2..n-2 scale with h; the end lines ya a12(2)/a12(1) scale with sqrt(h).
  const int n = 7;
  const ProtoArray g = prototype(n, 0.1f, kTchebyscheff);
  PoleArray ys1;
  PoleArray yl1;
  crstl3(n, kWorkedTheta1, 1.0f, g, kWorkedYa, ys1, yl1);
  for (const float h : {0.5f, 2.0f}) {
    SCOPED_TRACE(h);
    PoleArray ys;
    PoleArray yl;
    crstl3(n, kWorkedTheta1, h, g, kWorkedYa, ys, yl);
    for (int k = 3; k <= n - 2; ++k) EXPECT_NEAR(ys(k) / ys1(k), h, 1e-5) << "stub " << k;
    for (int k = 2; k <= n - 2; ++k) EXPECT_NEAR(yl(k) / yl1(k), h, 1e-5) << "line " << k;
    EXPECT_NEAR(yl(1) / yl1(1), std::sqrt(h), 1e-5);
    EXPECT_NEAR(yl(n - 1) / yl1(n - 1), std::sqrt(h), 1e-5);
  }
}

}  // namespace
}  // namespace quendrix::testing
