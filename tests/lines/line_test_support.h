// Helpers for the line-model tests: case names and comparison with printed values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

#include "reference_values.h"

// Failure messages name a row of the reference table instead of dumping its bytes.
namespace quendrix::reference {
template <typename Row>
  requires requires(const Row& row) { { row.name } -> std::convertible_to<const char*>; }
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}
}  // namespace quendrix::reference

namespace quendrix::testing {

// A test-case name made valid for the test framework: 2.2 becomes 2p2.
inline std::string caseName(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    if (ch == '.') ch = 'p';
  }
  return out;
}

// A value as printed with `decimals` decimals: the actual value must round to it.
using Printed = reference::Quoted;

inline ::testing::AssertionResult roundsTo(const char* actualText, const char* expectedText,
                                           double actual, Printed expected) {
  const double halfUnit = 0.5 * std::pow(10.0, -expected.decimals);
  // A hair over half a unit, so that the decimal literal's own binary rounding cannot decide.
  if (std::abs(actual - expected.value) <= halfUnit * (1.0 + 1e-6)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actualText << " = " << actual << " does not round to " << expectedText << " = "
         << expected.value << " at " << expected.decimals << " decimals";
}

#define EXPECT_ROUNDS_TO(actual, expected) \
  EXPECT_PRED_FORMAT2(::quendrix::testing::roundsTo, actual, expected)

}  // namespace quendrix::testing
