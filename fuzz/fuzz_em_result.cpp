// The result file of a full-wave simulation read back: parsed, and judged against the set-up's
// frequency grid.
//
// Input: the set-up's f0 (MHz) as text on the first line (a finite number; anything else means
// 3000, the worked example's), then the result file: comment lines "#" ("# cells N",
// "# seconds S"), then "f S11re S11im S21re S21im" a line.
//
// Properties:
//  - neither reader crashes, hangs or has a sanitizer finding (a count of cells beyond the range
//    of its type included);
//  - every sample the reader gives is finite, with a fault or without; the run's seconds are
//    finite; without a fault there is at least one sample;
//  - a result the check accepts holds the reader's samples, exactly FREQUENCY_STEPS of them, the
//    k-th within a thousandth of the grid's step of checkFrequencies(f0)[k], each passive within
//    PASSIVITY_TOLERANCE, and its text ends with a line end.
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "fullwave/em_result.h"
#include "fuzz_common.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix::fullwave;

bool finiteSample(const Sample& s) {
  return std::isfinite(s.f) && std::isfinite(s.s11.real()) && std::isfinite(s.s11.imag()) &&
         std::isfinite(s.s21.real()) && std::isfinite(s.s21.imag());
}

void checkFinite(const SamplesResult& r, const char* reader, const std::string& text) {
  for (std::size_t k = 0; k < r.samples.size(); ++k)
    FUZZ_CHECK(finiteSample(r.samples[k]), std::string(reader) + " gives a sample " + std::to_string(k + 1) +
                                               " that is not finite from " + shown(text.substr(0, 400)));
  FUZZ_CHECK(std::isfinite(r.seconds), std::string(reader) + " gives seconds that are not finite");
  FUZZ_CHECK(!r.fault.empty() || !r.samples.empty(), std::string(reader) + " accepts a result without samples");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::string_view first = in.until('\n');
  double f0 = 3000;
  {
    double x = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), x);
    if (ec == std::errc() && end == first.data() + first.size() && std::isfinite(x)) f0 = x;
  }
  const std::string text(in.rest());

  const SamplesResult parsed = parseResult(text);
  checkFinite(parsed, "parseResult", text);
  const SamplesResult checked = checkedResult(text, f0);
  checkFinite(checked, "checkedResult", text);
  if (!checked.fault.empty()) return 0;

  const std::string ctx = "checkedResult with f0 " + std::to_string(f0) + " accepts " + shown(text.substr(0, 400));
  FUZZ_CHECK(parsed.fault.empty() && parsed.samples.size() == checked.samples.size(), ctx + ": not the samples read");
  FUZZ_CHECK(!text.empty() && text.back() == '\n', ctx + ": the text is cut short");
  const std::vector<double> grid = checkFrequencies(f0);
  FUZZ_CHECK(checked.samples.size() == static_cast<std::size_t>(FREQUENCY_STEPS) && grid.size() == checked.samples.size(),
             ctx + ": " + std::to_string(checked.samples.size()) + " samples");
  const double within = 1e-3 * grid.front();
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const Sample& s = checked.samples[k];
    FUZZ_CHECK(s.f == parsed.samples[k].f && s.s11 == parsed.samples[k].s11 && s.s21 == parsed.samples[k].s21,
               ctx + ": sample " + std::to_string(k + 1) + " is not the one read");
    FUZZ_CHECK(std::abs(s.f - grid[k]) <= within, ctx + ": sample " + std::to_string(k + 1) + " off the grid");
    FUZZ_CHECK(std::norm(s.s11) + std::norm(s.s21) <= 1.0 + PASSIVITY_TOLERANCE,
               ctx + ": sample " + std::to_string(k + 1) + " is not passive");
  }
  return 0;
}
