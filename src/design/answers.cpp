// The tests of the answers.
#include "design/answers.h"

#include <climits>

namespace quendrix {

std::int32_t nearestChoice(float x) {
  const double r = std::round(static_cast<double>(x));  // halves away from zero
  if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) return INT_MIN;
  return static_cast<std::int32_t>(r);
}

Response responseOr(std::int32_t choice, Response def) {
  Response r = def;
  responseOf(choice, r);
  return r;
}

Medium mediumOr(std::int32_t choice, Medium def) {
  Medium m = def;
  mediumOf(choice, m);
  return m;
}

// With flow 100 and fhigh 200, 250 is taken and 150 keeps def; 0 passes the range test as below
// flow but is caught by the zero test and also gives def.
float skirtFrequencyOr(float answer, float flow, float fhigh, float def) {
  float f1 = def;
  if (finite(answer) && (answer < flow || answer > fhigh)) f1 = answer;
  if (f1 == 0) f1 = def;
  return f1;
}

// fabs lets -40 count as 40; 0 and NaN fail aboveZero.
float attenuationOr(float answer, float def) {
  const float a = std::fabs(answer);
  return aboveZero(a) ? a : def;
}

}  // namespace quendrix
