// Touchstone files of the full-wave check (# MHz S DB R z) read back, and written again.
//
// Input: the file's text.
//
// Properties:
//  - the reader does not crash, hang or have a sanitizer finding;
//  - every sample it gives is finite, with a fault or without; without a fault there is one;
//  - round trip: the samples of a file read without a fault, written by touchstone() and read
//    again, come back without a fault, as many, in order, each within the precision the rows are
//    written to: f to 5e-7 MHz, S to the 1e-8 dB and 1e-6 degree of its row (a few parts in 1e8 of
//    its magnitude), a magnitude below the -300 dB floor as the floor. Frequencies far beyond any
//    filter's (above 1e15 MHz) are left out of the round trip: a row is written into a buffer
//    that holds the widths of real frequencies.
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>

#include "fullwave/check.h"
#include "fuzz_common.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix::fullwave;

bool finiteSample(const Sample& s) {
  return std::isfinite(s.f) && std::isfinite(s.s11.real()) && std::isfinite(s.s11.imag()) &&
         std::isfinite(s.s21.real()) && std::isfinite(s.s21.imag());
}

// Within the precision of a written row: 1e-8 dB is 1.2e-9 of the magnitude, 1e-6 degree 1.7e-8
// of it; the floor of -300 dB is a magnitude of 1e-15.
bool sameS(const Complex& a, const Complex& b) { return std::abs(a - b) <= 3e-8 * std::abs(a) + 2.1e-15; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string ctx = " from " + shown(text.substr(0, 400));
  const SamplesResult r = parseTouchstone(text);
  for (std::size_t k = 0; k < r.samples.size(); ++k)
    FUZZ_CHECK(finiteSample(r.samples[k]), "parseTouchstone gives sample " + std::to_string(k + 1) + " not finite" + ctx);
  FUZZ_CHECK(!r.fault.empty() || !r.samples.empty(), "parseTouchstone accepts a file without samples" + ctx);
  if (!r.fault.empty()) return 0;
  for (const Sample& s : r.samples)
    if (!(std::abs(s.f) <= 1e15)) return 0;

  const std::string written = touchstone(r.samples, 50, "fuzz");
  const SamplesResult back = parseTouchstone(written);
  FUZZ_CHECK(back.fault.empty(), "the file written of what was read is refused: " + back.fault + ctx);
  FUZZ_CHECK(back.samples.size() == r.samples.size(), "the file written holds another number of samples" + ctx);
  for (std::size_t k = 0; k < r.samples.size(); ++k) {
    const Sample& a = r.samples[k];
    const Sample& b = back.samples[k];
    const std::string which = "sample " + std::to_string(k + 1) + " written and read again";
    FUZZ_CHECK(std::abs(a.f - b.f) <= 5e-7 + 1e-15 * std::abs(a.f), which + ": f " + std::to_string(b.f) + ctx);
    FUZZ_CHECK(sameS(a.s11, b.s11), which + ": S11 differs" + ctx);
    FUZZ_CHECK(sameS(a.s21, b.s21), which + ": S21 differs" + ctx);
  }
  return 0;
}
