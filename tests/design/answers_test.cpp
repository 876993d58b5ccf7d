// The tests an answer must pass before it replaces its default: each requires a finite value, so
// an infinite or overflowing answer keeps the default exactly as a zero does.
#include <gtest/gtest.h>

#include <limits>

#include "design/answers.h"

namespace quendrix {
namespace {

// Both non-finite values must lead every function tested here to its default, as a zero does.
constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Each case passes its answer through take and compares exactly; 1e-30 and 3.4e38 come back
// unchanged, so only non-finite or out-of-range answers fall back to 7.
TEST(Answers, RealAnswersAgainstTheirDefaults) {
  // Band 2550..3450 MHz for the skirt frequency; every default is 7.
  struct Case {
    const char* what;
    // A plain function pointer: the capture-free lambdas below convert to it, and lossOr, which
    // takes no default, is stored directly.
    float (*take)(float);
    float answer;
    float expected;
  };
  const auto positive = [](float a) { return positiveOr(a, 7.0f); };
  // With the band 2550 to 3450 MHz, 3000 and the edge 3450 give the default 7 while 3600 and -3600
  // are kept, so a skirt must lie strictly outside the band.
  const auto skirt = [](float a) { return skirtFrequencyOr(a, 2550.0f, 3450.0f, 7.0f); };
  const auto attenuation = [](float a) { return attenuationOr(a, 7.0f); };
  const auto er = [](float a) { return permittivityOr(a, 7.0f); };
  const Case cases[] = {
      {"above zero", positive, 75.0f, 75.0f},
      {"zero", positive, 0.0f, 7.0f},
      {"negative", positive, -5.0f, 7.0f},
      {"smallest positive", positive, 1e-30f, 1e-30f},
      {"largest float", positive, 3.4e38f, 3.4e38f},
      {"infinite", positive, inf, 7.0f},
      {"NaN", positive, nan, 7.0f},
      {"skirt above the band", skirt, 3600.0f, 3600.0f},
      {"skirt below the band, negative too", skirt, -3600.0f, -3600.0f},
      {"skirt on a band edge", skirt, 3450.0f, 7.0f},
      {"skirt inside the band", skirt, 3000.0f, 7.0f},
      {"skirt 0", skirt, 0.0f, 7.0f},
      {"skirt infinite", skirt, inf, 7.0f},
      {"skirt minus infinite", skirt, -inf, 7.0f},
      {"skirt NaN", skirt, nan, 7.0f},
      {"attenuation negative is its magnitude", attenuation, -40.0f, 40.0f},
      {"attenuation 0", attenuation, 0.0f, 7.0f},
      {"attenuation minus infinite", attenuation, -inf, 7.0f},
      {"attenuation NaN", attenuation, nan, 7.0f},
      {"Er exactly 1", er, 1.0f, 1.0f},
      {"Er 0.99999", er, 0.99999f, 7.0f},
      {"Er infinite", er, inf, 7.0f},
      // A loss of the analysis: above 0 is taken, anything else means none (0).
      {"loss above zero", lossOr, 0.0009f, 0.0009f},
      {"loss negative", lossOr, -0.0009f, 0.0f},
      {"loss infinite", lossOr, inf, 0.0f},
      {"loss NaN", lossOr, nan, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.take(c.answer), c.expected) << c.what;
}

TEST(Answers, ChoicesAreRoundedThenTested) {
  struct Case {
    float answer;
    // Halves round away from zero (1.5 to 2, 2.5 to 3, -0.5 to -1); infinity, NaN and 1e30, beyond
    // int32, all give INT32_MIN.
    std::int32_t nearest;
    Response response;  // default Butterworth
    Medium medium;      // default stripline
    // The rows with 0, -1 and INT32_MIN all expect 1, while 2, 3 and 40 pass through.
    std::int32_t method;
    // 1 and below fall back to 5 but 2 is kept, so a section count must be at least 2.
    std::int32_t sections;  // default 5
  };
  const Response B = Response::butterworth, T = Response::tchebyscheff;
  const Medium S = Medium::stripline, M = Medium::microstrip;
  // 2147483520 is 2^31 - 128, the largest float below 2^31, so it rounds to itself and still fits
  // an int32.
  const Case cases[] = {
      {1.0f, 1, T, M, 1, 5},     {1.4f, 1, T, M, 1, 5},   {1.5f, 2, B, S, 2, 2},    {2.5f, 3, B, S, 3, 3},
      {0.0f, 0, B, S, 1, 5},     {-0.5f, -1, B, S, 1, 5}, {-1.0f, -1, B, S, 1, 5},  {40.0f, 40, B, S, 40, 40},
      {inf, INT32_MIN, B, S, 1, 5}, {1e30f, INT32_MIN, B, S, 1, 5}, {nan, INT32_MIN, B, S, 1, 5},
      {2147483520.0f, 2147483520, B, S, 2147483520, 2147483520},
  };
  for (const Case& c : cases) {
    const std::int32_t i = nearestChoice(c.answer);
    EXPECT_EQ(i, c.nearest) << c.answer;
    EXPECT_EQ(responseOr(i, B), c.response) << c.answer;
    EXPECT_EQ(mediumOr(i, S), c.medium) << c.answer;
    EXPECT_EQ(methodOr(i), c.method) << c.answer;
    EXPECT_EQ(sectionsOr(i, 5), c.sections) << c.answer;
  }
}

}  // namespace
}  // namespace quendrix
