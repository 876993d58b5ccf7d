// The skirt of record: the one rule by which the frequency analysis, the tolerance study's mask and
// the full-wave set-up choose the skirt a design is judged at.
#include <gtest/gtest.h>

#include "design/design.h"

namespace quendrix {
namespace {

TEST(SkirtOfRecord, TheDesignsOwnSkirtOnlyWhenItsSectionsCameFromIt) {
  Defaults d;
  d.f1def = 3600.0f;
  d.a1def = 40.0f;
  FilterSpec fs;
  fs.f1 = 2000.0f;
  fs.a1 = 30.0f;
  struct Case {
    bool fromSkirt;
    float f1, a1;
  };
  // N entered: the skirt and attenuation the design holds are left-overs, not its own.
  for (const Case c : {Case{true, 2000.0f, 30.0f}, Case{false, 3600.0f, 40.0f}}) {
    fs.nFromSkirt = c.fromSkirt;
    const Skirt s = skirtOfRecord(fs, d);
    EXPECT_EQ(s.f1, c.f1) << c.fromSkirt;
    EXPECT_EQ(s.a1, c.a1) << c.fromSkirt;
  }
  // A design made before any question was answered has its N entered.
  EXPECT_FALSE(FilterSpec{}.nFromSkirt);
}

}  // namespace
}  // namespace quendrix
