// The caller-owned memo of microstrip width searches: the very results of mswh, whether a
// search is run or handed back, across changes of substrate.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lines/lines.h"
#include "lines/width_memo.h"

namespace quendrix {
namespace {

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Two results agree in every bit: width, status, and every field of the last analysis.
void expectSameResult(const MicrostripWidth& want, const MicrostripWidth& got, const std::string& ctx) {
  EXPECT_EQ(bits(want.w), bits(got.w)) << ctx;
  EXPECT_EQ(want.realizable, got.realizable) << ctx;
  ASSERT_EQ(want.last.has_value(), got.last.has_value()) << ctx;
  if (!want.last) return;
  const MicrostripAnalysis& a = *want.last;
  const MicrostripAnalysis& b = *got.last;
  EXPECT_EQ(bits(a.statics.ef), bits(b.statics.ef)) << ctx;
  EXPECT_EQ(bits(a.statics.u), bits(b.statics.u)) << ctx;
  EXPECT_EQ(bits(a.statics.weff), bits(b.statics.weff)) << ctx;
  EXPECT_EQ(bits(a.statics.zo), bits(b.statics.zo)) << ctx;
  EXPECT_EQ(bits(a.statics.zoa), bits(b.statics.zoa)) << ctx;
  EXPECT_EQ(bits(a.dispersed.eff), bits(b.dispersed.eff)) << ctx;
  EXPECT_EQ(bits(a.dispersed.zof), bits(b.dispersed.zof)) << ctx;
}

struct Substrate {
  float er, f, h1, h2, t;
};

const Substrate kSubstrates[] = {
    {2.2f, 3.0f, 0.031f, 10.0f, 0.0014f},   // the shipped defaults at 3000 MHz
    {9.8f, 10.0f, 0.025f, 10.0f, 0.0002f},
    {4.5f, 2.0f, 0.2f, 0.5f, 0.0f},         // cover close above
    {2.2f, 0.0f, 0.031f, 10.0f, 0.0f},      // static
    {1.0f, 10.0f, 0.031f, 10.0f, 0.0f},     // air
    {2.2f, 10.0f, 0.031f, 10.0f, 0.031f},   // a strip as thick as the substrate: analyses fail
};

// Impedances as a symmetric design asks for them, each asked twice, with a refused estimate
// (250 ohms on the thin substrates), one that fails its analyses, and values that are not
// numbers or tell 0 from -0.
const float kImpedances[] = {27.356f, 12.669f, 38.659f, 60.213f, 250.0f,  280.0f,
                             50.0f,   0.0f,    -0.0f,   std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};

TEST(MicrostripWidthMemo, GivesWhatMswhGivesWhetherSearchedOrReused) {
  MicrostripWidthMemo memo;
  std::uint64_t asked = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Substrate& s : kSubstrates) {
      for (int twice = 0; twice < 2; ++twice) {
        for (const float z : kImpedances) {
          const std::string ctx = "er " + std::to_string(s.er) + " f " + std::to_string(s.f) + " t " +
                                  std::to_string(s.t) + " zod " + std::to_string(z) + " pass " +
                                  std::to_string(pass) + (twice != 0 ? " again" : "");
          expectSameResult(mswh(s.er, s.f, s.h1, s.h2, s.t, z), memo.find(s.er, s.f, s.h1, s.h2, s.t, z), ctx);
          ++asked;
        }
      }
    }
  }
  // Each substrate change starts the memo again: every impedance is searched once per
  // substrate and pass, and its second asking is handed back.
  const std::uint64_t distinct = std::size(kSubstrates) * std::size(kImpedances) * 2;
  EXPECT_EQ(memo.searches(), distinct);
  EXPECT_EQ(memo.reuses(), asked - distinct);
}

TEST(MicrostripWidthMemo, TellsSubstratesApartByEveryValue) {
  // Substrates that differ in one value only, asked in turn for the same impedance.
  const Substrate base{2.2f, 3.0f, 0.031f, 10.0f, 0.0014f};
  std::vector<Substrate> variants(6, base);
  variants[1].er = 2.3f;
  variants[2].f = 3.5f;
  variants[3].h1 = 0.062f;
  variants[4].h2 = 0.1f;
  variants[5].t = 0.0007f;
  MicrostripWidthMemo memo;
  for (const Substrate& s : variants) {
    expectSameResult(mswh(s.er, s.f, s.h1, s.h2, s.t, 50.0f), memo.find(s.er, s.f, s.h1, s.h2, s.t, 50.0f),
                     "er " + std::to_string(s.er) + " f " + std::to_string(s.f) + " h1 " + std::to_string(s.h1) +
                         " h2 " + std::to_string(s.h2) + " t " + std::to_string(s.t));
  }
  EXPECT_EQ(memo.searches(), variants.size());
  EXPECT_EQ(memo.reuses(), 0u);

  memo.clear();
  memo.find(base.er, base.f, base.h1, base.h2, base.t, 50.0f);
  EXPECT_EQ(memo.searches(), 1u) << "clear() forgets every search";
}

}  // namespace
}  // namespace quendrix
