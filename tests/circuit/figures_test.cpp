// The designs measured against their prototypes: passband ripple, attenuation at the band edges
// and at the skirt frequency, by both methods, for the worked example and a Butterworth design.
//
// The targets, the bounds (each with why it is that wide) and the measured figures are rows of
// the reference table (reference_values.h, namespace figures).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "study_support.h"
#include "reference_values.h"
#include "synthesis/synthesis.h"

namespace quendrix::circuit::testing {
namespace {

using namespace reference::figures;
using reference::Quoted;

const Circuit& matthaei(const Study& s) { return s.circuits[0]; }
const Circuit& cristal(const Study& s) { return s.circuits[1]; }

// A measured figure agrees with the table to half a unit of its last quoted decimal.
void expectFigure(double actual, Quoted quoted, const char* what) {
  EXPECT_NEAR(actual, quoted.value, 0.5 * std::pow(10.0, -quoted.decimals)) << what << ", " << kMeasuredSource;
}

// Both methods' figure against a row of the table.
void expectFigures(const Study& s, double (*figure)(const Study&, const Circuit&), MethodFigures want,
                   const char* what) {
  expectFigure(figure(s, matthaei(s)), want.matthaei, what);
  expectFigure(figure(s, cristal(s)), want.cristal, what);
}

double ripple(const Study& s, const Circuit& c) { return passbandRipple(s, c); }
double atFlow(const Study& s, const Circuit& c) { return attenuation(c, s.fs.flow); }
double at3600(const Study&, const Circuit& c) { return attenuation(c, 3600.0); }

// nsectn's attenuation at the skirt for n sections: the smallest whole attenuation wanted for
// which nsectn chooses exactly n gives its a2 for n (a2 depends on n only).
float prototypeSkirtAttenuation(const Study& s, float f1) {
  for (float a1 = 1.0f; a1 < 200.0f; a1 += 0.5f) {
    FilterSpec fs = s.request.fs;
    fs.f1 = f1;
    fs.a1 = a1;
    fs.fc = f1 > fs.fhigh ? fs.fhigh : fs.flow;
    const SectionCount c = nsectn(fs.ripple, fs.a1, fs.fc, fs.f1, fs.fhigh, fs.flow, 3, responseType(fs.response));
    if (c.ok && c.n == s.fs.n) return c.a2;
  }
  ADD_FAILURE() << "no attenuation gives n = " << s.fs.n;
  return 0;
}

// Worked example: Tchebyscheff 0.1 dB, N = 5, 3000 MHz, 900 MHz (30 %), 50 ohms.
TEST(Figures, WorkedExampleRippleAndBandEdges) {
  const Study s = studyOf({});
  EXPECT_NEAR(passbandRipple(s, cristal(s)), kRippleDb, kCristalWithin);
  EXPECT_NEAR(attenuation(cristal(s), s.fs.flow), kRippleDb, kCristalEdgeWithin);
  EXPECT_NEAR(attenuation(cristal(s), s.fs.fhigh), kRippleDb, kCristalEdgeWithin);
  // Matthaei at 30 % bandwidth, with its largest value at the edges.
  for (const double a : {passbandRipple(s, matthaei(s)), attenuation(matthaei(s), s.fs.flow),
                         attenuation(matthaei(s), s.fs.fhigh)}) {
    EXPECT_GE(a, kRippleDb);
    EXPECT_LE(a, kMatthaeiRippleAtMost);
  }
  expectFigures(s, ripple, kWorkedRipple, "ripple");
  expectFigures(s, atFlow, kWorkedEdge, "at flow");
}

// Butterworth, N = 5, same band: 3 dB at the edges, maximally flat (0 dB) at f0.
TEST(Figures, ButterworthBandEdgesAre3Db) {
  const Study s = studyOf({"--response", "butterworth"});
  for (const Circuit* c : {&cristal(s), &matthaei(s)}) {
    // An odd design between equal terminations is matched at f0: 0 dB up to double rounding.
    EXPECT_NEAR(attenuation(*c, s.fs.f0), 0.0, 1e-9) << methodName(c->method);
    // The largest passband attenuation is at the edges: the response falls monotonically from
    // f0, so the grid's maximum is the edge value up to the grid's own rounding.
    EXPECT_NEAR(passbandRipple(s, *c), attenuation(*c, s.fs.flow), 1e-6) << methodName(c->method);
  }
  EXPECT_NEAR(attenuation(cristal(s), s.fs.flow), kButterworthEdgeDb, kCristalWithin);
  EXPECT_NEAR(attenuation(cristal(s), s.fs.fhigh), kButterworthEdgeDb, kCristalWithin);
  EXPECT_NEAR(attenuation(matthaei(s), s.fs.flow), kButterworthEdgeDb, kMatthaeiEdgeWithin);
  EXPECT_NEAR(attenuation(matthaei(s), s.fs.fhigh), kButterworthEdgeDb, kMatthaeiEdgeWithin);
  expectFigures(s, atFlow, kButterworthEdge, "at flow");
}

// Attenuation at the skirt frequency 3600 MHz against nsectn's a2 for N = 5, which maps the skirt
// through the lumped bandpass transformation (f/fo - fo/f)/w; the stub filter falls faster (see
// the table). Also at 2400 MHz, by the arithmetic symmetry about f0.
TEST(Figures, SkirtAttenuationMeetsTheLumpedEstimate) {
  for (const char* response : {"tchebyscheff", "butterworth"}) {
    const Study s = studyOf({"--response", response});
    const double a2 = prototypeSkirtAttenuation(s, 3600.0f);
    for (const Circuit& c : s.circuits) {
      SCOPED_TRACE(::testing::Message() << response << " " << methodName(c.method) << " a2 = " << a2);
      for (const double f : {3600.0, 2400.0}) {
        EXPECT_GE(attenuation(c, f), a2) << f;
        EXPECT_LE(attenuation(c, f), a2 + kSkirtAboveA2AtMost) << f;
      }
    }
    expectFigures(s, at3600, response[0] == 't' ? kWorkedAt3600 : kButterworthAt3600, response);
  }
}

// N derived from the defaults' 40 dB at 3600 MHz: Tchebyscheff N = 10, Butterworth N = 19 (the
// skirt rows of the reference table). The attenuation asked for is reached by both methods, and
// the Butterworth edges stay at 3 dB.
TEST(Figures, DerivedOrderReachesTheSkirtAttenuation) {
  for (const char* response : {"tchebyscheff", "butterworth"}) {
    const Study s = studyOf({"--response", response, "--skirt", "3600", "--attenuation", "40"});
    EXPECT_EQ(s.fs.n, response[0] == 't' ? 10 : 19);
    for (const Circuit& c : s.circuits) {
      EXPECT_GE(attenuation(c, 3600.0), s.fs.a2) << response << " " << methodName(c.method);
      EXPECT_LE(attenuation(c, 3600.0), s.fs.a2 + kDerivedSkirtAboveA2AtMost)
          << response << " " << methodName(c.method);
    }
    if (response[0] == 'b') {
      EXPECT_NEAR(attenuation(cristal(s), s.fs.flow), kButterworthEdgeDb, kCristalWithin);
      EXPECT_NEAR(attenuation(matthaei(s), s.fs.flow), kButterworthEdgeDb, kMatthaeiLongEdgeWithin);
      expectFigures(s, atFlow, kDerivedButterworthEdge, "at flow");
    }
    expectFigures(s, at3600, response[0] == 't' ? kDerivedTchebyscheffAt3600 : kDerivedButterworthAt3600,
                  response);
  }
}

// Matthaei's approximation improves as the band narrows: its ripple error at 10, 30 and 60 %
// grows with the bandwidth, while Cristal's stays near the prototype.
TEST(Figures, MatthaeiErrorGrowsWithBandwidthCristalStaysExact) {
  double previous = 0;
  for (int i = 0; i < 3; ++i) {
    const double bw = kBandwidthsMhz[i];
    const Study s = studyOf({"--bw", std::to_string(static_cast<int>(bw))});
    const double error = passbandRipple(s, matthaei(s)) - kRippleDb;
    EXPECT_GT(error, previous) << bw;
    previous = error;
    EXPECT_NEAR(passbandRipple(s, cristal(s)), kRippleDb, kCristalWideBandWithin) << bw;
    SCOPED_TRACE(bw);
    expectFigures(s, ripple, kRippleByBandwidth[i], "ripple");
  }
  EXPECT_LT(previous, kMatthaeiWideBandErrorBelow);
}

// Both methods give mirror-symmetric networks, made for equal terminations: between z0 and z0
// (the default) an even-N Tchebyscheff design shows its prototype ripple. With port 2 in the
// required load g(n+1) z0 of the electrical report (--load required) the same designs lose about
// 0.4 dB in the band, as measured independently (the even-N rows of the reference table).
TEST(Figures, EvenDesignsShowThePrototypeRippleBetweenEqualTerminations) {
  for (const char* n : {"4", "6"}) {
    for (const char* bw : {"300", "900"}) {
      const Study s = studyOf({"--n", n, "--bw", bw});
      const Study required = studyOf({"--n", n, "--bw", bw, "--load", "required"});
      SCOPED_TRACE(::testing::Message() << "n = " << n << " bw = " << bw);
      EXPECT_NEAR(passbandRipple(s, cristal(s)), kRippleDb, kCristalWithin);
      const double m = passbandRipple(s, matthaei(s));
      EXPECT_GE(m, kRippleDb - kMatthaeiEvenRippleBelowBy);
      EXPECT_LE(m, kMatthaeiEvenRippleAtMost);
      for (const Circuit* c : {&matthaei(required), &cristal(required)})
        EXPECT_GT(passbandRipple(required, *c), 0.3) << methodName(c->method);
      if (std::string(bw) == "900") {
        expectFigures(s, ripple, std::string(n) == "4" ? kEvenN4Ripple : kEvenN6Ripple, "ripple between z0 and z0");
        if (std::string(n) == "4")
          expectFigures(required, ripple, kEvenN4RequiredLoadRipple, "ripple with port 2 in g(5) z0");
      }
    }
  }
}

}  // namespace
}  // namespace quendrix::circuit::testing
