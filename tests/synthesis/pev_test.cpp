/*
 * Tests of pev, which fills a lowpass prototype array g(1..n+1) from an order, a ripple in dB and
 * a response code. Every array is built through prototype() from design_data.h and checked against
 * tabulated rows, closed forms computed here in double, or another pev result. Apart from the
 * tables, the tests cover how ripple and response codes are read and which slots pev writes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "design_data.h"

namespace quendrix::testing {
namespace {

// Classical tables of lowpass prototype element values: see the reference table.
TEST(Pev, ReproducesTabulatedElementValues) {
  for (const auto& c : reference::kPrototypeRows) {
    SCOPED_TRACE(::testing::Message() << "n=" << c.n << " response=" << responseCode(c.response)
                                      << ", " << c.source);
    const ProtoArray g = prototype(c.n, c.rippleDb, responseCode(c.response));
    // g holds n elements plus the load element g(n+1), while the row's g is zero-based, hence g[k
    // - 1].
    for (int k = 1; k <= c.n + 1; ++k) {
      EXPECT_NEAR(g(k), c.g[k - 1], quoted(c.decimals)) << "g(" << k << ")";
    }
  }
}

TEST(Pev, TchebyscheffSingleSectionIsTwoOverGamma) {
  // n = 1: g(1) = 2/gamma with gamma = sinh(beta/2), beta = ln(coth(ripple/17.37)),
  // and the load element g(1)/g(1) is exactly 1.
  for (const float ripple : {0.01f, 0.1f, 0.5f, 3.0f}) {
    SCOPED_TRACE(ripple);
    const ProtoArray g = prototype(1, ripple, kTchebyscheff);
    const double beta = std::log(1.0 / std::tanh(ripple / 17.37));
    // The tolerance is relative to g(1), since g(1) grows large as the ripple shrinks.
    EXPECT_NEAR(g(1), 2.0 / std::sinh(beta / 2.0), 1e-5 * g(1));
    // Exact equality holds because the load element is g(1)/g(1) for n = 1.
    EXPECT_EQ(g(2), 1.0f);
  }
}

TEST(Pev, ButterworthIgnoresRipple) {
  for (int n = 1; n <= MAX_POLES; ++n) {
    const ProtoArray reference = prototype(n, 0.0f, kButterworth);
    // A negative and a NaN ripple must still give bit-identical Butterworth values; ASSERT_EQ
    // stops at the first mismatch.
    for (const float ripple : {0.1f, -2.0f, NAN}) {
      const ProtoArray g = prototype(n, ripple, kButterworth);
      for (int k = 1; k <= n + 1; ++k) {
        ASSERT_EQ(g(k), reference(k)) << "n=" << n << " ripple=" << ripple << " k=" << k;
      }
    }
  }
}

TEST(Pev, AnyResponseCodeButTwoIsTchebyscheff) {
  const ProtoArray reference = prototype(5, 0.1f, kTchebyscheff);
  // Every code here differs from kButterworth (2), so each must match the Tchebyscheff result
  // exactly.
  for (const int ltype : {0, 3, -1}) {
    const ProtoArray g = prototype(5, 0.1f, ltype);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(g(k), reference(k)) << "ltype=" << ltype;
  }
}

TEST(Pev, TchebyscheffLoadElementIsOneForOddAndAboveOneForEven) {
  // The classical even-order load element depends only on the ripple:
  // g(n+1) = coth^2(beta/4), 1.3554 for 0.1 dB. A fault anywhere in the recurrence
  // for g(2)..g(n) shows here, since g(n+1) = g(1)/g(n).
  for (const float ripple : {0.01f, 0.1f, 0.5f}) {
    const double beta = std::log(1.0 / std::tanh(ripple / 17.37));
    const double evenLoad = std::pow(1.0 / std::tanh(beta / 4.0), 2.0);
    for (int n = 2; n <= MAX_POLES; ++n) {
      SCOPED_TRACE(::testing::Message() << "ripple=" << ripple << " n=" << n);
      const ProtoArray g = prototype(n, ripple, kTchebyscheff);
      const double expected = (n % 2 == 1) ? 1.0 : evenLoad;
      EXPECT_NEAR(g(n + 1), expected, 1e-4 * expected);
    }
  }
}

TEST(Pev, WritesOnlyGOneToNPlusOne) {
  const float sentinel = -777.0f;
  for (const int response : {kTchebyscheff, kButterworth}) {
    // n stops below MAX_POLES so at least one slot past g(n+1) is left to check for the sentinel.
    for (int n = 1; n < MAX_POLES; ++n) {
      ProtoArray g;
      // Every slot is filled first, so an untouched slot still reads -777.
      for (int k = 1; k <= MAX_POLES + 1; ++k) g(k) = sentinel;
      pev(g, n, 0.1f, response);
      for (int k = 1; k <= n + 1; ++k) {
        EXPECT_TRUE(std::isfinite(g(k)) && g(k) > 0.0f) << "n=" << n << " k=" << k;
      }
      for (int k = n + 2; k <= MAX_POLES + 1; ++k) {
        EXPECT_EQ(g(k), sentinel) << "n=" << n << " k=" << k;
      }
    }
  }
}

}  // namespace
}  // namespace quendrix::testing
