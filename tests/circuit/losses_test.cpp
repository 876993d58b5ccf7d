// Conductor and dielectric losses of the strips: the loss formulas against a published example
// and their own laws, the lossy network's physics (passive, reciprocal), the lossless path kept
// to the bit, and the mid-band loss of whole filters against Cohn's classical estimate.
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "circuit/losses.h"
#include "circuit/network.h"
#include "circuit/passband.h"
#include "study_support.h"
#include "reference_values.h"

namespace quendrix::circuit::testing {
namespace {

using namespace reference::losses;
using reference::Quoted;

void expectQuoted(double actual, Quoted quoted, const char* what) {
  EXPECT_NEAR(actual, quoted.value, 0.5 * std::pow(10.0, -quoted.decimals)) << what;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Complex& a, const Complex& b) { return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag()); }

// The copper strips and dielectric of the README's figures.
const std::vector<std::string> kCopper = {"--rho", "1", "--tand", "0.0009"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- The formulas ------------------------------------------------------------------------------

// Pozar's stripline example, through the formulas in SI units and through a strip of the
// circuit (inches, MHz), which must give the same constants.
TEST(LossFormulas, PozarStriplineExample) {
  const StriplineExample& x = kPozarStripline;
  const double sigma = conductivity(1.0);
  const double rs = surfaceResistance(x.fHz, sigma);
  const double alphaD = striplineDielectricLoss(x.fHz, x.er, x.tanDelta);
  const double alphaC = striplineConductorLoss(rs, x.er, x.z0, x.b, x.t, x.w);
  expectQuoted(rs, x.rs, "Rs");
  expectQuoted(alphaD, x.alphaD, "alpha_d");
  expectQuoted(alphaC, x.alphaC, "alpha_c");
  expectQuoted(DB_PER_NEPER * (alphaC + alphaD), x.dbPerMetre, "dB/m");

  Element e;
  e.model = LineModel::TEM;
  e.z = x.z0;
  e.er = x.er;
  e.h = static_cast<float>(x.b / METRES_PER_INCH);
  e.t = static_cast<float>(x.t / METRES_PER_INCH);
  e.w = static_cast<float>(x.w / METRES_PER_INCH);
  e.length = 1.0 / METRES_PER_INCH;
  e.losses = Losses{x.tanDelta, 1.0, 0.0};
  const Attenuation a = attenuationConstants(e, x.fHz / 1e6);
  EXPECT_NEAR(a.conductor, alphaC, 1e-6 * alphaC);  // the dimensions rounded to float inches
  EXPECT_NEAR(a.dielectric, alphaD, 1e-12 * alphaD);
  EXPECT_NEAR(lineState(e, x.fHz / 1e6).loss, alphaC + alphaD, 1e-6 * alphaC);  // one metre of it
  // Where sqrt(er)·Z0 passes 120 ohms the narrow-strip form takes over; a narrow strip loses more.
  EXPECT_GT(striplineConductorLoss(rs, x.er, 150.0, x.b, x.t, 0.1 * x.w), alphaC);
}

TEST(LossFormulas, RoughnessFactorIsHammerstadBekkadal) {
  for (const RoughnessRow& r : kRoughnessRows) {
    const double skin = skinDepth(3e9, conductivity(1.0));
    expectQuoted(roughnessFactor(r.roughnessOverSkinDepth * skin, skin), r.factor, "roughness factor");
  }
  EXPECT_NEAR(skinDepth(3e9, conductivity(1.0)), 1.2e-6, 0.01e-6);  // copper at 3 GHz: 1.2 micrometres
}

// Strips of the worked example's construction, their losses at f and at 4·f: a smooth conductor
// loses as sqrt(f) (Rs, the only term that follows f), a dielectric as f. Stripline is
// dispersion-free, so its dielectric law is exact; microstrip's eff rises with f, and so does its
// filling factor, so its dielectric loss grows a little faster than f (3.2 % faster from 3 to
// 12 GHz on the worked example's substrate: bound at 5 %). Roughness raises the conductor loss,
// by less than a factor of 2, the more the higher the frequency (the skin depth shrinks below
// the roughness).
TEST(LossLaws, DielectricLossFollowsFConductorLossSqrtFRoughnessAtMostDoubles) {
  for (const char* construction : {"--stripline", "--microstrip"}) {
    const bool stripline = std::string(construction) == "--stripline";
    const Circuit c = studyOf({construction}).circuits[0];
    for (const Element& strip : c.elements) {
      SCOPED_TRACE(::testing::Message() << construction << (strip.stub ? " stub " : " line ") << strip.k);
      ASSERT_EQ(strip.losses.any(), false);
      EXPECT_EQ(attenuationConstants(strip, 3000.0).conductor, 0.0);
      for (const double f : {300.0, 3000.0}) {
        Element dielectric = strip, smooth = strip, rough = strip;
        dielectric.losses = Losses{0.001, 0.0, 0.0};
        smooth.losses = Losses{0.0, 1.0, 0.0};
        rough.losses = Losses{0.0, 1.0, 0.0001};  // 2.5 micrometres rms
        const double d1 = attenuationConstants(dielectric, f).dielectric;
        const double d4 = attenuationConstants(dielectric, 4 * f).dielectric;
        EXPECT_EQ(attenuationConstants(dielectric, f).conductor, 0.0);
        if (stripline) {
          EXPECT_NEAR(d4 / d1, 4.0, 1e-12);
        } else {
          EXPECT_GE(d4 / d1, 4.0);
          EXPECT_LT(d4 / d1, 4.0 * 1.05);
        }
        const double c1 = attenuationConstants(smooth, f).conductor;
        EXPECT_GT(c1, 0.0);
        EXPECT_EQ(attenuationConstants(smooth, f).dielectric, 0.0);
        EXPECT_NEAR(attenuationConstants(smooth, 4 * f).conductor / c1, 2.0, 1e-12);
        const double r1 = attenuationConstants(rough, f).conductor / c1;
        const double r4 = attenuationConstants(rough, 4 * f).conductor / attenuationConstants(smooth, 4 * f).conductor;
        EXPECT_GT(r1, 1.0);
        EXPECT_GT(r4, r1);
        EXPECT_LT(r4, 2.0);
        // The loss along the element is the sum of both, times its length.
        Element both = strip;
        both.losses = Losses{0.001, 1.0, 0.0};
        const Attenuation a = attenuationConstants(both, f);
        EXPECT_NEAR(lineState(both, f).loss, (a.conductor + a.dielectric) * strip.length * METRES_PER_INCH, 1e-15);
      }
    }
  }
}

// ---- The network -------------------------------------------------------------------------------

constexpr double kPi = std::numbers::pi;

double determinantError(const Abcd& m) {
  // The true matrix is sign·10^L·m: its determinant is 10^2L·(ad - bc).
  return std::abs(std::pow(10.0, 2 * m.log10Scale) * (m.a * m.d - m.b * m.c) - 1.0);
}

// A lossy line of the terminations' impedance is matched and passes exp(-gamma·l); a lossy
// shorted stub is the shunt admittance 1/(z tanh gamma·l). Each factor has determinant 1
// (reciprocal), and at loss 0 the lossy forms are the lossless ones to rounding. A line of
// 1000 nepers (8686 dB) is no overflow.
TEST(LossyNetwork, LinesAndStubsAreTheTextbookOnes) {
  for (const double theta : {0.05, 1.0, kPi / 2, 2.5, 3.1}) {
    for (const double loss : {0.0, 1e-4, 0.3, 3.0}) {
      SCOPED_TRACE(::testing::Message() << "theta " << theta << " loss " << loss);
      const Complex gl(loss, theta);
      const SParameters line = sParameters(lossyLineAbcd(50.0, loss, theta), 50.0, 50.0);
      EXPECT_NEAR(std::abs(line.s11), 0.0, 1e-12);
      EXPECT_NEAR(std::abs(line.s21 - std::exp(-gl)), 0.0, 1e-12);
      const double z = 20.0, z0 = 50.0;
      const Complex y = 1.0 / (z * std::tanh(gl));
      const SParameters stub = sParameters(lossyShortedStubAbcd(z, loss, theta), z0, z0);
      EXPECT_NEAR(std::abs(stub.s21 - 2.0 / (2.0 + y * z0)), 0.0, 1e-12);
      EXPECT_NEAR(std::abs(stub.s11 - (-y * z0) / (2.0 + y * z0)), 0.0, 1e-12);
      EXPECT_LT(determinantError(lossyLineAbcd(35.0, loss, theta)), 1e-12);
      EXPECT_LT(determinantError(lossyShortedStubAbcd(35.0, loss, theta)), 1e-12);
      if (loss == 0.0) {
        const SParameters l0 = sParameters(lineAbcd(35.0, theta), 50.0, 50.0);
        const SParameters l1 = sParameters(lossyLineAbcd(35.0, 0.0, theta), 50.0, 50.0);
        EXPECT_NEAR(std::abs(l0.s21 - l1.s21), 0.0, 1e-14);
        const SParameters s0 = sParameters(shortedStubAbcd(35.0, theta), 50.0, 50.0);
        const SParameters s1 = sParameters(lossyShortedStubAbcd(35.0, 0.0, theta), 50.0, 50.0);
        EXPECT_NEAR(std::abs(s0.s21 - s1.s21), 0.0, 1e-14);
      }
    }
  }
  const SParameters far = sParameters(lossyLineAbcd(50.0, 1000.0, 1.0), 50.0, 50.0);
  EXPECT_NEAR(far.s21Db, -1000.0 * DB_PER_NEPER, 1e-9);
  EXPECT_TRUE(std::isfinite(std::abs(far.s11)));
}

// With every loss zero (none asked for, or each asked as 0) the circuit and every point of its
// response are those of the lossless analysis, to the bit: the lossless path runs unchanged.
TEST(LossyNetwork, NoLossesGiveTheLosslessNetworkToTheBit) {
  for (const char* construction : {"--microstrip", "--stripline"}) {
    const std::vector<std::string> sweep = {construction, "--from", "0", "--to", "7000", "--points", "141"};
    const Study plain = studyOf(sweep);
    const Study zeros = studyOf(plus(sweep, {"--tand", "0", "--rho", "0", "--roughness", "-0"}));
    EXPECT_FALSE(zeros.request.losses.any());
    for (std::size_t m = 0; m < 2; ++m) {
      const Circuit again = withLosses(plain.circuits[m], Losses{});
      for (std::size_t i = 0; i < plain.frequencies.size(); ++i) {
        const ResponsePoint& a = plain.responses[m][i];
        const ResponsePoint& b = zeros.responses[m][i];
        SCOPED_TRACE(::testing::Message() << construction << " " << m << " f = " << a.f);
        EXPECT_TRUE(sameBits(a.s.s11, b.s.s11) && sameBits(a.s.s21, b.s.s21) && sameBits(a.s.s22, b.s.s22));
        EXPECT_TRUE(sameBits(a.s.s21Db, b.s.s21Db) && sameBits(a.s.s21Angle, b.s.s21Angle));
        EXPECT_TRUE(sameBits(a.delay, b.delay));
        const SParameters c = analyse(again, a.f);
        EXPECT_TRUE(sameBits(a.s.s21, c.s21) && sameBits(a.s.s11, c.s11));
      }
    }
  }
}

// With losses the network is passive, |S11|^2 + |S21|^2 < 1 at either port and every frequency,
// and reciprocal: S21 of the circuit taken backwards, terminations swapped, is S12. Checked on a
// cascade cut short to be asymmetric (stub 1 to line 3,4) between 50 and 75 ohms, where
// reciprocity is no consequence of symmetry.
TEST(LossyNetwork, PassiveAndReciprocal) {
  const std::vector<std::vector<std::string>> cases = {
      plus({"--microstrip"}, kCopper),
      plus({"--stripline"}, kCopper),
      {"--microstrip", "--rho", "5", "--roughness", "0.0002", "--n", "8", "--bw", "600"},
      {"--stripline", "--tand", "0.02", "--response", "butterworth", "--load", "required", "--n", "4"},
      {"--stripline", "--rho", "1", "--t", "0"},  // lossless conductors: lossless, hence at the limit
  };
  for (const auto& args : cases) {
    const Study s = studyOf(args);
    const bool lossless = args.back() == "0";
    for (const Circuit& c : s.circuits) {
      Circuit cut = c;
      cut.elements.resize(6);
      Circuit backwards = cut;
      std::reverse(backwards.elements.begin(), backwards.elements.end());
      for (int i = 1; i <= 200; ++i) {
        const double f = 6500.0 * i / 200.0 + 0.37;
        SCOPED_TRACE(::testing::Message() << args[0] << " " << args[1] << " " << methodName(c.method) << " f = " << f);
        const SParameters p = analyse(c, f);
        if (lossless) {
          EXPECT_NEAR(std::norm(p.s11) + std::norm(p.s21), 1.0, 1e-9);
          continue;
        }
        EXPECT_LT(std::norm(p.s11) + std::norm(p.s21), 1.0);
        EXPECT_LT(std::norm(p.s22) + std::norm(p.s12), 1.0);
        const SParameters forward = analyse(cut, f, 50.0, 75.0);
        const SParameters reverse = analyse(backwards, f, 75.0, 50.0);
        EXPECT_NEAR(std::abs(reverse.s21 - forward.s12), 0.0, 1e-9 * std::abs(forward.s12) + 1e-15);
        EXPECT_LT(std::norm(forward.s11) + std::norm(forward.s21), 1.0);
        EXPECT_LT(std::norm(forward.s22) + std::norm(forward.s12), 1.0);
      }
    }
  }
}

// ---- Whole filters -----------------------------------------------------------------------------

// The mid-band dissipation loss of the worked example and of a 10 % design in microstrip (copper,
// tan_d 0.0009), at the strips' quarter-wave frequency where the lossless filter is matched,
// against Cohn's estimate 4.343·sum(g_k/(w·Q_k)), Q_k = beta/(2 alpha) of stub k there. Why the
// estimate is a few percent low: see kCohnRatioBelow.
TEST(WholeFilters, MidBandLossAgreesWithCohnsEstimate) {
  const auto& g = reference::kPrototypeRows[3].g;  // Tchebyscheff 0.1 dB, n = 5
  for (const char* bw : {"900", "300"}) {
    const Study s = studyOf(plus({"--microstrip", "--bw", bw}, kCopper));
    const double w = std::stod(bw) / s.fs.f0;
    const double fq = s.fs.f0 * reference::physics::kQuarterWaveRatio;
    for (const Circuit& c : s.circuits) {
      double sum = 0;
      int k = 0;
      for (const Element& e : c.elements) {
        if (!e.stub) continue;
        const LineState st = lineState(e, fq);
        const double q = st.theta / (2.0 * st.loss);  // beta/(2 alpha): theta and loss both go with the length
        EXPECT_GT(q, 300.0);
        EXPECT_LT(q, 500.0);
        sum += g[k++] / q;
      }
      const double cohn = 4.343 * sum / w;
      const double loss = -analyse(c, fq).s21Db;
      SCOPED_TRACE(::testing::Message() << "bw " << bw << " " << methodName(c.method) << " loss " << loss << " Cohn " << cohn);
      EXPECT_GE(loss / cohn, kCohnRatioAtLeast);
      EXPECT_LT(loss / cohn, kCohnRatioBelow);
    }
  }
}

// The README's passband losses (regression guard): at f0 and the largest in the band.
TEST(WholeFilters, PassbandLossOfTheReadmeDesigns) {
  for (const PassbandLossRow& row : kPassbandLossRows) {
    const Study s = studyOf(plus({"--microstrip", "--bw", row.bwMhz}, kCopper));
    SCOPED_TRACE(row.bwMhz);
    expectQuoted(attenuation(s.circuits[0], s.fs.f0), row.atF0.matthaei, "Matthaei at f0");
    expectQuoted(attenuation(s.circuits[1], s.fs.f0), row.atF0.cristal, "Cristal at f0");
    expectQuoted(passbandRipple(s, s.circuits[0]), row.largest.matthaei, "Matthaei largest");
    expectQuoted(passbandRipple(s, s.circuits[1]), row.largest.cristal, "Cristal largest");
  }
}

// The band figures of a lossy filter are the extremes of its response, found by the search over
// the band's samples: the largest loss, and the smallest return loss, which a lossy network no
// longer has where its loss is largest (a search at the loss maxima alone misses it by up to
// 0.09 dB here). Stripline, free of the microstrip model's single-precision steps (about 1e-4
// dB in the return loss), over the band and over bands short of its edges, where the extremes
// lie inside. A grid of 20000 intervals misses a smooth extreme by its curvature times the step
// squared, below 1e-5 dB here: the search must agree with it to 2e-5 dB, and may lie below it
// by that much only.
TEST(WholeFilters, BandFiguresFindTheLossyExtremes) {
  for (const char* bw : {"900", "300"}) {
    for (const char* tand : {"0.0009", "0.005", "0.02"}) {
      const Study s = studyOf(plus({"--stripline", "--bw", bw, "--tand", tand}, {"--rho", "1", "--roughness", "0.0001"}));
      for (const double inset : {0.0, 0.05, 0.2}) {
        const double lo = s.fs.flow + inset * s.fs.bw, hi = s.fs.fhigh - inset * s.fs.bw;
        for (const Circuit& c : s.circuits) {
          SCOPED_TRACE(::testing::Message() << "bw " << bw << " tan_d " << tand << " inset " << inset << " "
                                            << methodName(c.method));
          const BandFigures b = bandFigures(c, lo, hi, c.zSource, c.zLoad);
          double largest = -1e300, smallestReturn = 1e300;
          for (int i = 0; i <= 20000; ++i) {
            const PortLosses l = portLosses(c, lo + (hi - lo) * i / 20000.0, c.zSource, c.zLoad);
            largest = std::max(largest, l.insertion);
            smallestReturn = std::min(smallestReturn, l.ret);
          }
          EXPECT_NEAR(b.largestLoss, largest, 2e-5);
          EXPECT_GE(b.largestLoss, largest - 1e-9);
          EXPECT_NEAR(b.smallestReturnLoss, smallestReturn, 2e-5);
          EXPECT_LE(b.smallestReturnLoss, smallestReturn + 1e-9);
        }
      }
    }
  }
}

// A narrower band loses more: the loss at f0 grows about as 1/w (Cohn), and losses raise the
// passband's attenuation everywhere above the lossless one.
TEST(WholeFilters, LossGrowsAsTheBandNarrows) {
  double previous = 0;
  for (const char* bw : {"1800", "900", "300", "150"}) {
    const Study lossy = studyOf(plus({"--stripline", "--bw", bw}, kCopper));
    const Study lossless = studyOf({"--stripline", "--bw", bw});
    const double atF0 = attenuation(lossy.circuits[1], lossy.fs.f0);
    EXPECT_GT(atF0, previous) << bw;
    previous = atF0;
    for (int i = 0; i <= 50; ++i) {
      const double f = lossy.fs.flow + (lossy.fs.fhigh - lossy.fs.flow) * i / 50;
      for (std::size_t m = 0; m < 2; ++m)
        EXPECT_GT(attenuation(lossy.circuits[m], f), attenuation(lossless.circuits[m], f)) << bw << " " << f;
    }
  }
}

}  // namespace
}  // namespace quendrix::circuit::testing
