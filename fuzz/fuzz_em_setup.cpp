// The set-up file of a full-wave simulation (em-setup.txt) as quendrix-em reads it, and the part
// of it quendrix-layout reads for the compensation: what was drawn.
//
// Input: the set-up text: "key value" lines, comments "#" (among them "# design: ..."),
// share-stub, share-line, and extra-stub-K, extra-line-K, widen-stub-K, widen-line-K.
//
// Properties:
//  - neither reader crashes, hangs or has a sanitizer finding (a count of cells beyond the range
//    of its type included);
//  - a set-up read without a fault names a method of one word, and holds finite f0 and z0 above
//    0 and finite band, skirt, mirror and ripple values;
//  - what was drawn, when read, has its design line and finite shares, and finite changes;
//    without the design and both shares the reading says so.
#include <cmath>
#include <cstdint>
#include <string>

#include "fullwave/check.h"
#include "fuzz_common.h"
#include "layout/fullwave_files.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix::fullwave;

bool allFinite(const std::vector<double>& v) {
  for (const double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string ctx = " from " + shown(text.substr(0, 400));

  const EmSetupResult r = parseSetup(text);
  if (r.fault.empty()) {
    const EmSetup& s = r.setup;
    FUZZ_CHECK(!s.method.empty() && s.method.find_first_of(" \t\n\r\f\v") == std::string::npos,
               "parseSetup reads the method " + shown(s.method) + ctx);
    FUZZ_CHECK(std::isfinite(s.f0) && s.f0 > 0 && std::isfinite(s.z0) && s.z0 > 0,
               "parseSetup accepts f0 " + std::to_string(s.f0) + " and z0 " + std::to_string(s.z0) + ctx);
    FUZZ_CHECK(std::isfinite(s.flow) && std::isfinite(s.fhigh) && std::isfinite(s.skirt) && std::isfinite(s.mirror) &&
                   std::isfinite(s.ripple),
               "parseSetup accepts a value that is not finite" + ctx);
  }

  FitInput in;
  const bool drawn = quendrix::layout::readDrawn(text, in);
  if (drawn) {
    FUZZ_CHECK(!in.design.empty(), "readDrawn accepts a set-up without its design" + ctx);
    FUZZ_CHECK(std::isfinite(in.drawn.stub) && std::isfinite(in.drawn.line), "readDrawn accepts shares not finite" + ctx);
  }
  FUZZ_CHECK(allFinite(in.drawn.stubExtra) && allFinite(in.drawn.lineExtra) && allFinite(in.drawn.stubWiden) &&
                 allFinite(in.drawn.lineWiden),
             "readDrawn reads a change that is not finite" + ctx);
  if (text.find("# design: ") == std::string::npos)
    FUZZ_CHECK(!drawn, "readDrawn accepts a set-up without a design line" + ctx);
  return 0;
}
