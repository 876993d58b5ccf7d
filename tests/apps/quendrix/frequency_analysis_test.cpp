// The conversation's frequency analysis against an evaluation of the same circuit written here:
// the strips the last dimensional pass kept in the run, each a lossless TEM line whose electrical
// length is 2 pi L sqrt(eff) f / c with c = 299 792 458 m/s, cascaded as ABCD matrices (Pozar)
// between z0 and z0. The microstrip strips take their impedance and effective permittivity at f
// from the microstrip model (Hammerstad-Jensen, Kirschning-Jansen), the one thing shared.
//
// The summary's figures of merit are measured on the same cascade; on ideal lines the summary's
// computation gives the even-N figures of the reference table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/passband.h"
#include "quendrix/conversation.h"
#include "lines/lines.h"
#include "reference_values.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

// ---- The conversation in this process, its run kept ------------------------------------------

struct Kept {
  std::string out;
  int status = -1;
  FilterSpec filter;
  ElectricalDesign ed;
  Construction c;
  std::vector<DimensionalRow> rows;
};

class Analysis : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("quendrix-analysis-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::copy_file(fs::path(QUENDRIX_SOURCE_DIR) / "Quendrix.DEF", dir_ / "Quendrix.DEF",
                  fs::copy_options::overwrite_existing);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

DateTimeValues clock() { return DateTimeValues{{2013, 7, 4, 0, 9, 5, 3, 0}}; }

Kept converse(const std::vector<std::string>& answers) {
  std::string in;
  for (const std::string& a : answers) in += a + "\n";
  std::FILE* inFp = fmemopen(in.data(), in.size(), "r");
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* outFp = open_memstream(&buf, &len);
  std::FILE* errFp = std::fopen("/dev/null", "w");
  Kept k;
  {
    Run run(ConsoleStreams{inFp, outFp, errFp}, StopPolicy::THROW, clock);
    try {
      k.status = quendrix(run);
      run.io.finish();
    } catch (const RunStopped& s) {
      k.status = s.status;
    }
    k.filter = run.fs;
    k.ed = run.ed;
    k.c = run.c;
    k.rows = run.rows;
  }
  std::fclose(inFp);
  std::fclose(errFp);
  std::fflush(outFp);
  k.out.assign(buf, len);
  std::fclose(outFp);
  std::free(buf);
  return k;
}

// The electrical dialogue (n sections, z0 blank), no storage, the dimensions, no storage, then the
// analysis of lowest..highest in count frequencies without losses, no storage, and the end.
std::vector<std::string> script(const std::string& n, const std::string& type, const std::string& er,
                                const std::string& lowest, const std::string& highest, const std::string& count) {
  return {"", "", "", "", "", n, "", "", "1", type, "", er, "", "", "1", lowest, highest, count, "", "", "", "", "4"};
}

// The same with a bandwidth and the losses answered: loss tangent, resistivity relative to copper,
// rms roughness (inches).
std::vector<std::string> lossyScript(const std::string& bw, const std::string& type, const std::string& lowest,
                                     const std::string& highest, const std::string& count, const std::string& tanDelta,
                                     const std::string& rho, const std::string& roughness) {
  return {"", bw, "", "", "", "", "", "", "1", type, "", "", "", "", "1", lowest, highest, count, tanDelta, rho,
          roughness, "", "4"};
}

// ---- The same circuit, evaluated here ---------------------------------------------------------

using Cx = std::complex<double>;
struct Chain {
  Cx a{1.0}, b{0.0}, c{0.0}, d{1.0};
};
Chain times(const Chain& p, const Chain& q) {
  return {p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c, p.c * q.b + p.d * q.d};
}

constexpr double kC = 299792458.0;  // m/s
constexpr double kInch = 0.0254;    // m

// One strip at f (MHz): impedance and effective permittivity.
struct StripAt {
  double z = 0, eff = 0;
};
StripAt stripAt(const Construction& c, const Strip& s, double f) {
  if (c.medium == Medium::stripline) return {s.z, c.er};
  const MicrostripStatic st = msimp(c.er, c.height, 10.0f, c.thick, s.w);
  const MicrostripDispersed d = mszo(st.ef, c.er, 0.001f * static_cast<float>(f), c.height, s.w, st.zo);
  return {d.zof, d.eff};
}
double thetaOf(double lengthInches, double eff, double f) {
  return 2.0 * M_PI * lengthInches * kInch * std::sqrt(eff) * f * 1e6 / kC;
}

struct Method {
  bool matthaei = true;
  const Strip& stub(const DimensionalRow& r) const { return matthaei ? r.stubMatthaei : r.stubCristal; }
  const Strip& line(const DimensionalRow& r) const { return matthaei ? r.lineMatthaei : r.lineCristal; }
  double stubLength(const DimensionalRow& r) const { return matthaei ? r.qwsm : r.qwsc; }
  double lineLength(const DimensionalRow& r) const { return matthaei ? r.qwlm : r.qwlc; }
};

Chain chainAt(const Kept& k, Method m, double f) {
  Chain t;
  for (const DimensionalRow& r : k.rows) {
    // Each stub position: two equal short-circuited stubs in parallel across the line.
    const StripAt s = stripAt(k.c, m.stub(r), f);
    const double zs = s.z / 2.0;
    t = times(t, {1.0, 0.0, 1.0 / (Cx(0, 1) * zs * std::tan(thetaOf(m.stubLength(r), s.eff, f))), 1.0});
    if (!r.hasLine) continue;
    const StripAt l = stripAt(k.c, m.line(r), f);
    const double th = thetaOf(m.lineLength(r), l.eff, f);
    t = times(t, {std::cos(th), Cx(0, 1) * l.z * std::sin(th), Cx(0, 1) * std::sin(th) / l.z, std::cos(th)});
  }
  return t;
}

// Insertion and return loss, dB, port 1 in z1 and port 2 in z2 (Pozar's conversion of ABCD
// parameters to S-parameters between unequal real terminations).
struct Loss {
  double il = 0, rl = 0;
};
Loss lossAt(const Kept& k, Method m, double f, double z1, double z2) {
  const Chain t = chainAt(k, m, f);
  const Cx den = t.a * z2 + t.b + t.c * z1 * z2 + t.d * z1;
  const Cx s21 = 2.0 * std::sqrt(z1 * z2) / den;
  const Cx s11 = (t.a * z2 + t.b - t.c * z1 * z2 - t.d * z1) / den;
  return {-20.0 * std::log10(std::abs(s21)), -20.0 * std::log10(std::abs(s11))};
}

// ---- What the report printed ------------------------------------------------------------------

struct Row {
  double f = 0;
  bool inBand = false;
  double v[4] = {};  // Matthaei IL, RL, Cristal IL, RL
};
std::vector<Row> tableOf(const std::string& out) {
  std::vector<Row> rows;
  const std::string head = "       MHz       Loss, dB    Loss, dB     Loss, dB    Loss, dB\r\n";
  std::size_t at = out.find(head);
  if (at == std::string::npos) return rows;
  at = out.find("\r\n", at + head.size()) + 2;  // past the rule
  for (;;) {
    const std::size_t end = out.find("\r\n", at);
    const std::string line = out.substr(at, end - at);
    if (line.find("*:") != std::string::npos) break;
    Row r;
    r.inBand = line.size() > 20 && line[19] == '*';
    std::istringstream in(line.substr(0, 18) + line.substr(20));
    in >> r.f >> r.v[0] >> r.v[1] >> r.v[2] >> r.v[3];
    rows.push_back(r);
    at = end + 2;
  }
  return rows;
}

// The number after the text `label` in the summary of a method ("Per Matthaei:" or "Per Cristal:").
double summaryFigure(const std::string& out, const std::string& method, const std::string& label) {
  const std::size_t from = out.find(method);
  const std::size_t at = out.find(label, from);
  if (from == std::string::npos || at == std::string::npos) {
    ADD_FAILURE() << method << " " << label << " not in the summary";
    return NAN;
  }
  return std::strtod(out.c_str() + at + label.size(), nullptr);
}

// A printed figure: the float of the value rounded to 4 decimals.
void expectPrinted(double printed, double exact, const std::string& what) {
  EXPECT_NEAR(printed, exact, 0.5e-4 + 1e-6 * std::fabs(exact)) << what;
}

// The largest and smallest of g over lo..hi on a grid of 20000 intervals (its error, a
// curvature times the step squared, is far below the printed 1e-4 dB).
template <typename G>
void extremes(const G& g, double lo, double hi, double& largest, double& smallest) {
  largest = -1e300;
  smallest = 1e300;
  for (int i = 0; i <= 20000; ++i) {
    const double v = g(lo + (hi - lo) * i / 20000.0);
    largest = std::max(largest, v);
    smallest = std::min(smallest, v);
  }
}

// The lowest frequency above f0 at which a stub of the method is half a wave long.
double firstZero(const Kept& k, Method m) {
  double first = 1e300;
  for (const DimensionalRow& r : k.rows) {
    double lo = k.filter.f0, hi = 4.0 * k.filter.f0;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (thetaOf(m.stubLength(r), stripAt(k.c, m.stub(r), mid).eff, mid) < M_PI ? lo : hi) = mid;
    }
    first = std::min(first, hi);
  }
  return first;
}

void expectSummary(const Kept& k, Method m) {
  const std::string name = m.matthaei ? "Per Matthaei:" : "Per Cristal:";
  const double z0 = k.filter.z0, flow = k.filter.flow, fhigh = k.filter.fhigh;
  double largest = 0, smallest = 0, rlLargest = 0, rlSmallest = 0;
  extremes([&](double f) { return lossAt(k, m, f, z0, z0).il; }, flow, fhigh, largest, smallest);
  extremes([&](double f) { return lossAt(k, m, f, z0, z0).rl; }, flow, fhigh, rlLargest, rlSmallest);
  const std::string& o = k.out;
  expectPrinted(summaryFigure(o, name, "(Ripple) ="), largest, name + " ripple");
  expectPrinted(summaryFigure(o, name, "Loss at Flow  ="), lossAt(k, m, flow, z0, z0).il, name + " at flow");
  expectPrinted(summaryFigure(o, name, "Loss at Fhigh ="), lossAt(k, m, fhigh, z0, z0).il, name + " at fhigh");
  expectPrinted(summaryFigure(o, name, "to Fhigh  ="), rlSmallest, name + " return loss");
  // The skirt of the defaults file: 3600 MHz.
  expectPrinted(summaryFigure(o, name, " MHz ="), lossAt(k, m, 3600.0, z0, z0).il, name + " at the skirt");
  // Printed to 3 decimals from a float, whose spacing is 0.0005 MHz between 4096 and 8192 MHz.
  EXPECT_NEAR(summaryFigure(o, name, "above Fo ="), firstZero(k, m), 0.001) << name << " first zero";
  if (k.filter.n % 2 == 0) {
    double withLoad = 0, unused = 0;
    extremes([&](double f) { return lossAt(k, m, f, z0, k.ed.zload).il; }, flow, fhigh, withLoad, unused);
    expectPrinted(summaryFigure(o, name, "(Required Load) ="), withLoad, name + " with port 2 in the required load");
  }
}

TEST_F(Analysis, TableAndSummaryAgainstTheCascadeOfTheSameStrips) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    double lowest, highest;
    int rows;
  };
  const Case cases[] = {
      // The worked example in microstrip, from the passband into the stubs' transmission zeros.
      {"microstrip, worked example", script("", "1", "", "100", "6500", "53"), 100, 6500, 53},
      // Stripline (Wheeler's strips, impedances reached within 0.1 %), dispersion-free; the
      // default range f0 - bw to f0 + bw in 41 frequencies.
      {"stripline, worked example", script("", "2", "", "", "", ""), 2100, 3900, 41},
      // An even-N Tchebyscheff design on a high-permittivity substrate: the summary adds the
      // passband with port 2 in the required load.
      {"microstrip Er 10.2, N = 4", script("4", "1", "10.2", "2000", "4000", "201"), 2000, 4000, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Kept k = converse(c.answers);
    ASSERT_EQ(k.status, 0);
    const std::vector<Row> table = tableOf(k.out);
    ASSERT_EQ(static_cast<int>(table.size()), c.rows);
    const double z0 = k.filter.z0;
    for (int i = 0; i < c.rows; ++i) {
      // The frequencies equally spaced, both ends included; the table shows them to 3 decimals.
      const double f = c.lowest + (c.highest - c.lowest) * i / (c.rows - 1);
      const Row& r = table[static_cast<std::size_t>(i)];
      EXPECT_NEAR(r.f, f, 0.0005 + 1e-7 * f);
      EXPECT_EQ(r.inBand, f >= k.filter.flow && f <= k.filter.fhigh) << f;
      const Loss m = lossAt(k, Method{true}, f, z0, z0), cr = lossAt(k, Method{false}, f, z0, z0);
      const double exact[4] = {m.il, m.rl, cr.il, cr.rl};
      for (int j = 0; j < 4; ++j) expectPrinted(r.v[j], exact[j], "column " + std::to_string(j) + " at " + std::to_string(f));
    }
    expectSummary(k, Method{true});
    expectSummary(k, Method{false});
  }
}

// In stripline on air every strip is cut to the design's quarter wave, 300 m per microsecond, so
// with the speed of light the stubs are half a wave long at 2 f0 times c/(3e8 m/s): 5995.849 MHz.
TEST_F(Analysis, TheStubsOnAirReachHalfAWaveAtTheSpeedOfLight) {
  const Kept k = converse(script("", "2", "1", "", "", ""));
  ASSERT_EQ(k.status, 0);
  const double zero = 2.0 * 3000.0 * reference::physics::kQuarterWaveRatio;  // kByHand
  EXPECT_NEAR(summaryFigure(k.out, "Per Matthaei:", "above Fo ="), zero, 0.002);
  EXPECT_NEAR(summaryFigure(k.out, "Per Cristal:", "above Fo ="), zero, 0.002);
}

// The summary's computation on the ideal commensurate circuit of the conversation's own even-N
// designs (30 %, Tchebyscheff 0.1 dB) gives the measured figures of the reference table: between
// z0 and z0, the terminations the analysis uses, and with port 2 in the required load g(N+1) z0.
TEST_F(Analysis, EvenDesignsOnIdealLinesGiveTheMeasuredFigures) {
  using reference::figures::MethodFigures;
  const auto check = [](double actual, reference::Quoted q, const char* what) {
    EXPECT_NEAR(actual, q.value, 0.5 * std::pow(10.0, -q.decimals)) << what << ", " << reference::kScript;
  };
  struct Case {
    const char* n;
    MethodFigures equalEnds;
    bool withLoad;
  };
  const Case cases[] = {{"4", reference::figures::kEvenN4Ripple, true},
                        {"6", reference::figures::kEvenN6Ripple, false}};
  for (const Case& c : cases) {
    const Kept k = converse(script(c.n, "1", "", "", "", ""));
    ASSERT_EQ(k.status, 0);
    const FilterSpec& s = k.filter;
    const double z0 = s.z0;
    const circuit::Circuit m = circuit::idealCircuit(s, k.ed, circuit::Method::MATTHAEI);
    const circuit::Circuit cr = circuit::idealCircuit(s, k.ed, circuit::Method::CRISTAL);
    check(circuit::bandFigures(m, s.flow, s.fhigh, z0, z0).largestLoss, c.equalEnds.matthaei, c.n);
    check(circuit::bandFigures(cr, s.flow, s.fhigh, z0, z0).largestLoss, c.equalEnds.cristal, c.n);
    if (!c.withLoad) continue;
    const MethodFigures load = reference::figures::kEvenN4RequiredLoadRipple;
    check(circuit::bandFigures(m, s.flow, s.fhigh, z0, k.ed.zload).largestLoss, load.matthaei, c.n);
    check(circuit::bandFigures(cr, s.flow, s.fhigh, z0, k.ed.zload).largestLoss, load.cristal, c.n);
  }
}

// ---- With losses ------------------------------------------------------------------------------

// The circuit of method m as the analysis builds it from the kept run, losing as `losses` says.
circuit::Circuit lossyCircuit(const Kept& k, circuit::Method m, const circuit::Losses& losses) {
  circuit::StripFault fault;
  const circuit::Circuit c = circuit::dimensionedCircuit(k.filter, k.c, k.rows, m, fault);
  EXPECT_FALSE(fault.any);
  return circuit::withLosses(c, losses);
}

// With losses the table and the summary are those of the lossy circuits of both methods, and
// the summary's band figures are the true extremes of their response: the largest loss, and the
// smallest return loss, which a lossy network no longer has where its loss is largest. The
// circuits are the program's own (the lossy network and the loss formulas are checked against
// their textbook forms in tests/circuit/losses_test.cpp); here the dense grid checks the search.
TEST_F(Analysis, WithLossesTheTableAndSummaryAreThoseOfTheLossyCircuits) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    circuit::Losses losses;
    double lowest, highest;
    int rows;
  };
  const Case cases[] = {
      {"microstrip, worked example, copper, tan_d 0.0009",
       lossyScript("", "1", "2550", "3450", "7", "0.0009", "1", ""), {0.0009f, 1, 0}, 2550, 3450, 7},
      {"stripline, 10 %, rough brass-like conductors, tan_d 0.004",
       lossyScript("300", "2", "", "", "", "0.004", "4", "0.0001"), {0.004f, 4, 0.0001f}, 2700, 3300, 41},
      {"microstrip, 10 %, a very lossy dielectric alone",
       lossyScript("300", "1", "2800", "3200", "5", "0.05", "", ""), {0.05f, 0, 0}, 2800, 3200, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Kept k = converse(c.answers);
    ASSERT_EQ(k.status, 0);
    const FilterSpec& s = k.filter;
    const double z0 = s.z0;
    const std::vector<Row> table = tableOf(k.out);
    ASSERT_EQ(static_cast<int>(table.size()), c.rows);
    for (const circuit::Method m : circuit::METHODS) {
      const bool matthaei = m == circuit::Method::MATTHAEI;
      const circuit::Circuit circuit = lossyCircuit(k, m, c.losses);
      const auto at = [&](double f) { return circuit::portLosses(circuit, f, z0, z0); };
      for (int i = 0; i < c.rows; ++i) {
        const double f = c.lowest + (c.highest - c.lowest) * i / (c.rows - 1);
        const Row& r = table[static_cast<std::size_t>(i)];
        expectPrinted(r.v[matthaei ? 0 : 2], at(f).insertion, "insertion loss at " + std::to_string(f));
        expectPrinted(r.v[matthaei ? 1 : 3], at(f).ret, "return loss at " + std::to_string(f));
      }
      const std::string name = matthaei ? "Per Matthaei:" : "Per Cristal:";
      double largest = 0, smallest = 0, rlLargest = 0, rlSmallest = 0;
      extremes([&](double f) { return at(f).insertion; }, s.flow, s.fhigh, largest, smallest);
      extremes([&](double f) { return at(f).ret; }, s.flow, s.fhigh, rlLargest, rlSmallest);
      const std::string& o = k.out;
      expectPrinted(summaryFigure(o, name, "Insertion Loss at Fo                     ="), at(s.f0).insertion,
                    name + " at f0");
      expectPrinted(summaryFigure(o, name, "Flow to Fhigh          ="), largest, name + " largest");
      expectPrinted(summaryFigure(o, name, "Loss at Flow  ="), at(s.flow).insertion, name + " at flow");
      expectPrinted(summaryFigure(o, name, "Loss at Fhigh ="), at(s.fhigh).insertion, name + " at fhigh");
      expectPrinted(summaryFigure(o, name, "to Fhigh  ="), rlSmallest, name + " return loss");
      expectPrinted(summaryFigure(o, name, " MHz ="), at(3600.0).insertion, name + " at the skirt");
    }
  }
}

// The conversation's lossy figures are quendrix-response's for the same design, construction and
// losses (reference::losses::kPassbandLossRows, the README's figures): both programs synthesize
// every strip with the same routines from the same design, the conversation's rows holding the
// widths and quarter-wave lengths that quendrix-response's circuit computes again; both put the
// same losses on it (withLosses) and read the same response. Only the loss tangent differs, a
// float answer here (0.0009 to 2e-8 relative) against a double option there: it moves the loss by
// about 1e-9 dB, far below the 4 decimals printed.
TEST_F(Analysis, LossyFiguresAreThoseOfQuendrixResponse) {
  using reference::losses::kPassbandLossRows;
  const auto check = [](double printed, reference::Quoted q, const std::string& what) {
    EXPECT_NEAR(printed, q.value, 0.5 * std::pow(10.0, -q.decimals)) << what;
  };
  for (const auto& row : kPassbandLossRows) {
    SCOPED_TRACE(row.bwMhz);
    const Kept k = converse(lossyScript(row.bwMhz, "1", "", "", "", "0.0009", "1", ""));
    ASSERT_EQ(k.status, 0);
    const std::string atF0 = "Insertion Loss at Fo                     =";
    const std::string largest = "Largest Loss from Flow to Fhigh          =";
    check(summaryFigure(k.out, "Per Matthaei:", atF0), row.atF0.matthaei, "Matthaei at f0");
    check(summaryFigure(k.out, "Per Cristal:", atF0), row.atF0.cristal, "Cristal at f0");
    check(summaryFigure(k.out, "Per Matthaei:", largest), row.largest.matthaei, "Matthaei largest");
    check(summaryFigure(k.out, "Per Cristal:", largest), row.largest.cristal, "Cristal largest");
  }
}

}  // namespace
}  // namespace quendrix
