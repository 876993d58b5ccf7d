// Stripline analysis: slzo.
#include <gtest/gtest.h>

#include <ostream>

#include "line_test_support.h"
#include "lines/lines.h"

namespace quendrix {
namespace {

using reference::StriplineImpedanceRow;

class SlzoTable : public ::testing::TestWithParam<StriplineImpedanceRow> {};

// A result passes when it rounds to the row's quoted value at the decimals the row gives.
TEST_P(SlzoTable, ReproducesReferenceValues) {
  const StriplineImpedanceRow& c = GetParam();
  SCOPED_TRACE(c.source);
  EXPECT_ROUNDS_TO(slzo(c.b, c.er, c.t, c.w), c.zo);
}

INSTANTIATE_TEST_SUITE_P(Lines, SlzoTable, ::testing::ValuesIn(reference::kStriplineImpedanceRows),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The dielectric fills the whole section, so in every case the impedance goes as 1/sqrt(er).
TEST(Slzo, ImpedanceScalesAsInverseRootOfPermittivity) {
  struct Geometry {
    float b, t, w;
  };
  // Going by the reference rows, w/b 0.5 and 1 take the narrow forms on either side of k =
  // 1/sqrt(2), w/b 2 takes the wide form, and t = 0.01 takes the thick strip.
  const Geometry cases[] = {
      {0.1f, 0.0f, 0.05f}, {0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.2f}, {0.1f, 0.01f, 0.1f}};
  for (const Geometry& g : cases) {
    const float zAir = slzo(g.b, 1.0f, g.t, g.w);
    const float z4 = slzo(g.b, 4.0f, g.t, g.w);
    const float z9 = slzo(g.b, 9.0f, g.t, g.w);
    // sqrt(4) is 2 and sqrt(9) is 3, so the impedance in air is halved and cut to a third.
    // EXPECT_FLOAT_EQ leaves 4 ULPs of room for float rounding.
    EXPECT_FLOAT_EQ(z4, zAir / 2.0f) << "t=" << g.t << " w=" << g.w;
    EXPECT_FLOAT_EQ(z9, zAir / 3.0f) << "t=" << g.t << " w=" << g.w;
  }
}

// Only ratios of lengths enter.
TEST(Slzo, DependsOnlyOnLengthRatios) {
  for (float t : {0.0f, 0.0014f}) {
    for (float w : {0.02f, 0.06f, 0.12f}) {
      const float z = slzo(0.062f, 2.2f, t, w);
      // The factor 25.4 scales b, t and w alike, so every ratio stays the same and any dependence
      // on absolute length would show.
      const float zScaled = slzo(0.062f * 25.4f, 2.2f, t * 25.4f, w * 25.4f);
      EXPECT_FLOAT_EQ(z, zScaled) << "t=" << t << " w=" << w;
    }
  }
}

}  // namespace
}  // namespace quendrix
