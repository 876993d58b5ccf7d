// The analysis of one frequency is a pure function of the circuit, and a design carries its own
// search state: sweeps and whole studies on two threads at once give the bits one thread gives.
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "study_support.h"

namespace quendrix::circuit::testing {
namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<ResponsePoint>& a, const std::vector<ResponsePoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const SParameters& x = a[i].s;
    const SParameters& y = b[i].s;
    for (const auto& [p, q] : {std::pair{x.s11, y.s11}, {x.s21, y.s21}, {x.s12, y.s12}, {x.s22, y.s22}})
      if (!sameBits(p.real(), q.real()) || !sameBits(p.imag(), q.imag())) return false;
    if (!sameBits(a[i].delay, b[i].delay) || !sameBits(a[i].f, b[i].f)) return false;
  }
  return true;
}

TEST(Threads, SweepsAndStudiesOnTwoThreadsGiveTheSameBits) {
  // Microstrip (dispersion and the width searches) and stripline, both methods.
  const std::vector<std::vector<std::string>> requests = {
      {"--microstrip", "--n", "9", "--points", "301"},
      {"--stripline", "--f0", "2400", "--bw", "700", "--points", "301"},
  };
  for (const auto& args : requests) {
    const Study alone = studyOf(args);
    ASSERT_EQ(alone.circuits.size(), 2u);

    // Two sweeps of one circuit at once, and two whole studies at once.
    std::vector<ResponsePoint> sweepA, sweepB;
    Study studyA, studyB;
    {
      std::thread a([&] {
        sweepA = response(alone.circuits[0], alone.frequencies);
        studyA = studyOf(args);
      });
      std::thread b([&] {
        studyB = studyOf(args);
        sweepB = response(alone.circuits[0], alone.frequencies);
      });
      a.join();
      b.join();
    }
    EXPECT_TRUE(sameBits(sweepA, alone.responses[0])) << args[0];
    EXPECT_TRUE(sameBits(sweepB, alone.responses[0])) << args[0];
    for (std::size_t m = 0; m < 2; ++m) {
      EXPECT_TRUE(sameBits(studyA.responses[m], alone.responses[m])) << args[0] << " method " << m;
      EXPECT_TRUE(sameBits(studyB.responses[m], alone.responses[m])) << args[0] << " method " << m;
    }
  }
}

}  // namespace
}  // namespace quendrix::circuit::testing
