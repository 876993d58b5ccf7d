// One dimensional row and the two values a width search carries past its own strip: the
// microstrip analysis a refused estimate leaves in force, and the impedance a stripline search
// reached.
#include <gtest/gtest.h>

#include <cmath>

#include "design/design.h"

namespace quendrix {
namespace {

// The shipped substrates (H = 0.031", Er = 2.2, T = 0.0014"; B = 0.062") at 3000 MHz.
const Construction MICROSTRIP{Medium::microstrip, 0.031f, 2.2f, 0.0014f};
const Construction STRIPLINE{Medium::stripline, 0.062f, 2.2f, 0.0014f};
constexpr float F0 = 3000.0f;
// An impedance whose microstrip estimate is refused before any analysis (a strip far narrower
// than can be built).
constexpr float TOO_HIGH = 2000.0f;

TEST(DimensionalRow, ARefusedMicrostripEstimateTakesThePreviousAnalysedStrip) {
  WidthSearchState state;
  // Nothing analysed yet: the permittivity is zero and the length infinite.
  const Strip first = synthesizeStrip(MICROSTRIP, F0, TOO_HIGH, state);
  EXPECT_FALSE(first.realizable);
  EXPECT_EQ(first.eff, 0.0f);
  EXPECT_TRUE(std::isinf(stripLength(quarterWave(F0), first.eff)));

  const Strip fifty = synthesizeStrip(MICROSTRIP, F0, 50.0f, state);
  ASSERT_TRUE(fifty.realizable);
  EXPECT_GT(fifty.eff, 1.0f);
  EXPECT_EQ(state.lastMicrostrip.dispersed.eff, fifty.eff);

  const Strip refused = synthesizeStrip(MICROSTRIP, F0, TOO_HIGH, state);
  EXPECT_FALSE(refused.realizable);
  EXPECT_EQ(refused.eff, fifty.eff);  // carried from the 50 ohm strip
  EXPECT_EQ(refused.z, TOO_HIGH);     // microstrip gives back the wanted impedance
}

TEST(DimensionalRow, TheCarriedStripFollowsTheOrderCristalStubMatthaeiStubCristalLineMatthaeiLine) {
  WidthSearchState state;
  // Only the Matthaei stub is realizable: the Cristal line after it takes its permittivity, and
  // the Cristal stub before it has none.
  const RowImpedances wanted{TOO_HIGH, 40.0f, TOO_HIGH, TOO_HIGH};
  const DimensionalRow row = dimensionalRow(MICROSTRIP, F0, quarterWave(F0), wanted, true, state);
  EXPECT_EQ(row.stubCristal.eff, 0.0f);
  EXPECT_TRUE(row.stubMatthaei.realizable);
  EXPECT_EQ(row.lineCristal.eff, row.stubMatthaei.eff);
  EXPECT_EQ(row.lineMatthaei.eff, row.stubMatthaei.eff);
  EXPECT_EQ(row.qwlc, stripLength(quarterWave(F0), row.stubMatthaei.eff));

  // The state outlives the row: the next row starts from the same analysis.
  const DimensionalRow next = dimensionalRow(MICROSTRIP, F0, quarterWave(F0), {TOO_HIGH, TOO_HIGH}, false, state);
  EXPECT_EQ(next.stubCristal.eff, row.stubMatthaei.eff);
  EXPECT_EQ(next.qwlc, 0.0f);  // a last row has no line
}

TEST(DimensionalRow, StriplineReachesItsImpedanceWithinAThousandthAndEveryLengthIsTheSame) {
  WidthSearchState state;
  const RowImpedances wanted{27.0f, 13.7f, 60.2f, 38.7f};
  const DimensionalRow row = dimensionalRow(STRIPLINE, F0, quarterWave(F0), wanted, true, state);
  const float length = quarterWave(F0) / std::sqrt(2.2f);
  const std::pair<const Strip*, float> strips[] = {{&row.stubCristal, wanted.stubCristal},
                                                  {&row.stubMatthaei, wanted.stubMatthaei},
                                                  {&row.lineCristal, wanted.lineCristal},
                                                  {&row.lineMatthaei, wanted.lineMatthaei}};
  for (const auto& [strip, z] : strips) {
    EXPECT_TRUE(strip->realizable) << z;
    EXPECT_LT(std::fabs(strip->z - z) / z, 0.001f) << z;
    EXPECT_EQ(strip->eff, 2.2f);
  }
  EXPECT_EQ(row.qwsc, length);
  EXPECT_EQ(row.qwlm, length);
  // Stripline never touches the microstrip state.
  EXPECT_EQ(state.lastMicrostrip.dispersed.eff, 0.0f);
}

TEST(DimensionalRow, QuarterWaveIsTheFreeSpaceWavelengthOf300Metres) {
  EXPECT_EQ(quarterWave(3000.0f), 11811.023f * 0.25f / 3000.0f);
  EXPECT_NEAR(quarterWave(3000.0f), 0.98425, 1e-5);
}

}  // namespace
}  // namespace quendrix
