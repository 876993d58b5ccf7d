#include <cmath>

#include <gtest/gtest.h>

#include "design_data.h"

namespace quendrix::testing {
namespace {

// The worked design, d = 1, at n = 4 and 5, Tchebyscheff and Butterworth: see the reference
// table.
TEST(Matia2, ReproducesWorkedDesigns) {
  for (const auto& c : reference::kMatthaeiRows) {
    SCOPED_TRACE(::testing::Message() << "n=" << c.n << " response=" << responseCode(c.response)
                                      << ", " << c.source);
    const ProtoArray g = prototype(c.n, kWorked.rippleDb, responseCode(c.response));
    PoleArray ynm;
    PoleArray ynmm;
    matia2(c.n, kWorkedTheta1, kWorked.level, g, kWorkedYa, ynm, ynmm);
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_NEAR(1.0f / ynm(k), c.stubOhms[k - 1], quoted(c.decimals)) << "stub " << k;
    }
    for (int k = 1; k < c.n; ++k) {
      EXPECT_NEAR(1.0f / ynmm(k), c.lineOhms[k - 1], quoted(c.decimals)) << "line " << k;
    }
  }
}

// The benchmarks take theta1 of the worked design from the reference table; the dialogue's own
// formula must give that same float.
TEST(Matia2, WorkedStubLengthIsTheTabulatedFloat) {
  EXPECT_EQ(kWorkedTheta1, kWorked.theta1);
}

TEST(Matia2, InteriorAdmittancesScaleWithD) {
  // ca = 2 d g(1) scales the interior inverters aj(k) = ca/sqrt(g(k) g(k+1)) and their
  // an(k) with d, so the stubs 3..n-2 and lines 2..n-2, built from those alone, scale
  // with d; the end lines ya aj(1) = ya sqrt(ca/g(2)) scale with sqrt(d).
  const int n = 7;
  const ProtoArray g = prototype(n, 0.1f, kTchebyscheff);
  PoleArray ynm1;
  PoleArray ynmm1;
  matia2(n, kWorkedTheta1, 1.0f, g, kWorkedYa, ynm1, ynmm1);
  for (const float d : {0.5f, 0.8f}) {
    SCOPED_TRACE(d);
    PoleArray ynm;
    PoleArray ynmm;
    matia2(n, kWorkedTheta1, d, g, kWorkedYa, ynm, ynmm);
    for (int k = 3; k <= n - 2; ++k) EXPECT_NEAR(ynm(k) / ynm1(k), d, 1e-5) << "stub " << k;
    for (int k = 2; k <= n - 2; ++k) EXPECT_NEAR(ynmm(k) / ynmm1(k), d, 1e-5) << "line " << k;
    EXPECT_NEAR(ynmm(1) / ynmm1(1), std::sqrt(d), 1e-5);
    EXPECT_NEAR(ynmm(n - 1) / ynmm1(n - 1), std::sqrt(d), 1e-5);
  }
}

}  // namespace
}  // namespace quendrix::testing
