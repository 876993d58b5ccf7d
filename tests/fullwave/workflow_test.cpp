// The compensation's steps each alone (fit, the earlier passes' check, the goal, record), the
// board's unrealizable strip as a value, and the program's words for it.
#include "fullwave/workflow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "artwork/files.h"
#include "layout/fullwave_files.h"
#include "worked_board.h"

namespace quendrix::fullwave {
namespace {

using testing::responseOf;
using testing::sharesOf;
using testing::workedBoard;
using testing::workedExample;
using testing::workedRequest;

CompensatedDesign designOf(const response::Request& r) {
  CompensatedDesign d{r.fs, r.fs, r.c};
  d.stated.ripple = statedRipple(r.fs);
  return d;
}

TEST(CompensationRecord, TheTwoReportLines) {
  JunctionFit fit;
  fit.misfitDrawn = 0.1234;
  fit.misfitFitted = 0.00678;
  fit.shares = sharesOf(0.62, 0.35);
  fit.misfitLengths = 0.0043;
  TuningGoal goal{2550, 3450, 0.1, false};
  BandTuning t;
  t.worstNow = 0.1;
  t.transmittedNow = 0.99;
  t.worstTuned = 0.01;
  t.transmittedTuned = 0.999;
  EXPECT_EQ(record(circuit::Method::CRISTAL, "em/cristal", fit, goal, t),
            "# Cristal: the junction model fitted to the full-wave result in em/cristal: rms misfit of |S11| and "
            "|S21| from 0.5 f0 to 1.5 f0 0.1234 with no junction effect, 0.0068 with the shares stub 0.620, line "
            "0.350, 0.0043 with each strip's own shortening\n"
            "# Cristal: from 2550 to 3450 MHz the smallest return loss and the largest loss 20.00 and 0.087 dB as "
            "simulated; with the lengths tuned for them (aiming at a return loss of 20.00 dB), which the "
            "compensation draws, the model predicts 40.00 and 0.009 dB\n");
  goal.widths = true;
  goal.flow = 2412.5;
  const std::string widths = record(circuit::Method::MATTHAEI, "x/matthaei", fit, goal, t);
  EXPECT_EQ(widths.rfind("# Matthaei: the junction model fitted to the full-wave result in x/matthaei: ", 0), 0u);
  EXPECT_NE(widths.find("\n# Matthaei: from 2412.5 to 3450 MHz"), std::string::npos) << widths;
  EXPECT_NE(widths.find("with the lengths and widths tuned for them"), std::string::npos) << widths;
}

TEST(CompensationGoal, TheDesignsMatchOneDecibelBetter) {
  // Tchebyscheff 0.1 dB: |S11| 0.1526 at most (16.43 dB), aimed at 1 dB better.
  const TuningGoal g = tuningGoal(designOf(workedRequest()), true);
  EXPECT_EQ(g.flow, 2550);
  EXPECT_EQ(g.fhigh, 3450);
  EXPECT_TRUE(g.widths);
  EXPECT_NEAR(-20 * std::log10(g.target), 17.43, 0.005);
  // Butterworth: its 3 dB edges' |S11|, as it is.
  const TuningGoal b = tuningGoal(designOf(workedRequest({"--response", "butterworth"})), false);
  EXPECT_NEAR(b.target, std::sqrt(0.5), 1e-3);
  EXPECT_FALSE(b.widths);
}

TEST(CompensationFit, FitsASyntheticResultOfTheDesign) {
  // The result of a Cristal board drawn without compensation, made by the junction model with
  // known shares: the fit step finds them.
  const response::Request r = workedRequest();
  const CompensatedDesign d = designOf(r);
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL);
  FitInput result;
  result.folder = "em/cristal";
  result.design = artwork::layoutSummary(l, d.stated, d.c);
  result.samples = responseOf(junctionCircuit(workedBoard(l), l, sharesOf(0.62, 0.35)), 15.0, 400);
  const Fitted f = fit(d, l, result);
  ASSERT_FALSE(f.fault);
  EXPECT_EQ(f.board.elements.size(), 11u);  // five stubs, four lines, two feeds
  EXPECT_EQ(f.simulated.stubs.size(), 5u);
  EXPECT_NEAR(f.junction.shares.stub, 0.62, 0.011);
  EXPECT_NEAR(f.junction.shares.line, 0.35, 0.011);
  EXPECT_LT(f.junction.misfitLengths, 0.005);
  EXPECT_GT(f.junction.misfitDrawn, 0.1);

  // A result recording another design is refused, as a value.
  FitInput other = result;
  other.design = "Cristal, something else";
  const Fitted refused = fit(d, l, other);
  ASSERT_TRUE(refused.fault);
  EXPECT_EQ(refused.fault->kind, CompensationFault::Kind::OTHER_DESIGN);
  EXPECT_EQ(refused.fault->folder, "em/cristal");
  EXPECT_EQ(refused.fault->found, "Cristal, something else");
  EXPECT_EQ(refused.fault->wanted, result.design);
}

TEST(CompensationFit, EarlierPassesMustBeOfTheSameDesign) {
  const CompensatedDesign d = designOf(workedRequest());
  FitInput result, earlier;
  result.samples = earlier.samples = responseOf(workedBoard(workedExample(circuit::Method::CRISTAL)), 15.0, 400);
  result.design = "Cristal, Tchebyscheff 0.100 dB, N = 5, junctions compensated (shares stub 0.920, line 0.440)";
  earlier.folder = "old/cristal";
  earlier.design = "Cristal, Tchebyscheff 0.100 dB, N = 5";
  EXPECT_EQ(designPart(result.design), earlier.design);
  EXPECT_FALSE(earlierFault(d, result, earlier));
  earlier.design = "Cristal, Tchebyscheff 0.100 dB, N = 7, junctions compensated (lengths fitted to a full-wave result)";
  const std::optional<CompensationFault> f = earlierFault(d, result, earlier);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, CompensationFault::Kind::EARLIER_OTHER_DESIGN);
  EXPECT_EQ(f->folder, "old/cristal");
  EXPECT_EQ(f->found, earlier.design);
  EXPECT_EQ(f->wanted, "Cristal, Tchebyscheff 0.100 dB, N = 5");
}

// A result that cannot be fitted is a fault, not a fit to nothing: samples that miss the fit's
// range (0.5 f0 to 1.5 f0 for the worked example's band of 2550 to 3450 MHz), too few of them, or
// values no passive board gives. An earlier pass is held to the same, and must have the result's
// frequencies in the band, where the tuning learns from it.
TEST(CompensationFit, AResultMustCoverTheFitsRangeWithPassiveSamples) {
  const CompensatedDesign d = designOf(workedRequest());
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL);
  FitInput good;
  good.folder = "em/cristal";
  good.design = artwork::layoutSummary(l, d.stated, d.c);
  good.samples = responseOf(workedBoard(l), 15.0, 400);  // 15 to 6000 MHz
  ASSERT_FALSE(samplesFault(d, good));
  ASSERT_FALSE(fit(d, l, good).fault);

  using Kind = CompensationFault::Kind;
  using Change = void (*)(std::vector<Sample>&);
  const struct {
    const char* what;
    Change change;
    Kind kind;
  } cases[] = {
      {"in GHz", [](std::vector<Sample>& s) { for (Sample& x : s) x.f /= 1000; }, Kind::MISSES_RANGE},
      {"no samples", [](std::vector<Sample>& s) { s.clear(); }, Kind::MISSES_RANGE},
      {"below 4000 MHz only", [](std::vector<Sample>& s) { s.resize(266); }, Kind::MISSES_RANGE},
      {"10 of 400", [](std::vector<Sample>& s) {
         std::vector<Sample> few;
         for (std::size_t i = 0; i < s.size(); i += 40) few.push_back(s[i]);
         few.push_back(s.back());
         s = few;
       }, Kind::TOO_SPARSE},
      {"|S| times 10", [](std::vector<Sample>& s) { for (Sample& x : s) x.s21 *= 10.0; }, Kind::NOT_PASSIVE},
      {"one 1e300", [](std::vector<Sample>& s) { s[123].s11 = 1e300; }, Kind::NOT_PASSIVE},
  };
  for (const auto& c : cases) {
    FitInput bad = good;
    c.change(bad.samples);
    const Fitted f = fit(d, l, bad);
    ASSERT_TRUE(f.fault) << c.what;
    EXPECT_EQ(f.fault->kind, c.kind) << c.what;
    EXPECT_EQ(f.fault->folder, "em/cristal") << c.what;
    EXPECT_FALSE(f.fault->earlier) << c.what;
    EXPECT_DOUBLE_EQ(f.fault->from, c.kind == Kind::NOT_PASSIVE ? 0.0 : 1500.0) << c.what;
    // The same samples as an earlier pass's.
    const std::optional<CompensationFault> e = earlierFault(d, good, bad);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->kind, c.kind) << c.what;
    EXPECT_TRUE(e->earlier) << c.what;
  }
  // The sample at 123·15 MHz is the one out of bounds.
  FitInput garbled = good;
  garbled.samples[122].s21 = {0, -1e300};
  const std::optional<CompensationFault> g = samplesFault(d, garbled);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->at, 1845.0);
  EXPECT_DOUBLE_EQ(g->magnitude, 1e300);

  // An earlier pass sampled 1 MHz off the result's frequencies has nothing to teach.
  FitInput off = good;
  for (Sample& x : off.samples) x.f += 1.0;
  const std::optional<CompensationFault> e = earlierFault(d, good, off);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::EARLIER_NO_OVERLAP);
  EXPECT_DOUBLE_EQ(e->at, 2550.0);
}

// A design whose strips cannot all be realized: at z0 = 1000 ohms Matthaei's first stubs ask for
// 547 ohms, at 400 ohms Cristal's first line for 482 ohms (see tests/circuit/physical_test.cpp).
// The artwork refuses it first; a board of it is a fault, not a circuit of feed lines alone.
TEST(BoardCircuit, AnUnrealizableStripIsAFault) {
  const struct {
    const char* z0;
    circuit::Method m;
    const char* strip;
    double z;
  } cases[] = {{"1000", circuit::Method::MATTHAEI, "stub 1", 547.110},
               {"400", circuit::Method::CRISTAL, "line 1,2", 481.704}};
  for (const auto& c : cases) {
    const response::Request r = workedRequest({"--z0", c.z0});
    artwork::Layout l;
    l.method = c.m;
    l.feedLength = 0.5;
    WidthSearchState searches;
    const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
    const BoardCircuit board = boardCircuit(r.fs, r.c, l, system, searches);
    ASSERT_TRUE(board.fault) << c.z0;
    EXPECT_EQ(board.fault->method, c.m);
    EXPECT_TRUE(board.fault->strip.any);
    EXPECT_EQ(board.fault->strip.strip, c.strip);
    EXPECT_NEAR(board.fault->strip.z, c.z, 5e-4);
    EXPECT_TRUE(board.circuit.elements.empty());

    // The fit step passes it on.
    FitInput result;
    result.folder = "em";
    result.design = artwork::layoutSummary(l, designOf(r).stated, r.c);
    const Fitted f = fit(designOf(r), l, result);
    ASSERT_TRUE(f.fault);
    EXPECT_EQ(f.fault->kind, CompensationFault::Kind::UNREALIZABLE_STRIP);
    EXPECT_EQ(f.fault->strip.strip.strip, c.strip);
  }
  // A realizable board has its feed lines at both ends, `system` wide.
  const artwork::Layout l = workedExample(circuit::Method::CRISTAL);
  const circuit::Circuit board = workedBoard(l);
  ASSERT_EQ(board.elements.size(), 11u);
  EXPECT_EQ(board.elements.front().k, 0);
  EXPECT_EQ(board.elements.back().k, 0);
  EXPECT_EQ(board.elements.front().length, l.feedLength);
}

TEST(BoardCircuit, TheProgramSaysItAsTheOtherLayoutErrors) {
  BoardFault f;
  f.method = circuit::Method::MATTHAEI;
  f.strip = circuit::StripFault{true, "stub 1", 547.11f, true, 1};
  const response::Request micro = workedRequest();
  const cli::OptionError e = layout::unrealizableStrip(f, micro.c);
  EXPECT_EQ(e.option, "--microstrip");
  EXPECT_EQ(e.what, "Matthaei stub 1 (547.110 ohms) needs an unrealizable strip width");
  f.method = circuit::Method::CRISTAL;
  f.strip = circuit::StripFault{true, "line 2,3", 88.5f, false, 2};
  const response::Request strip = response::parseRequest({"--stripline"}, cli::builtInDefaults());
  const cli::OptionError s = layout::unrealizableStrip(f, strip.c);
  EXPECT_EQ(s.option, "--stripline");
  EXPECT_EQ(s.what, "Cristal line 2,3 (88.500 ohms) needs an unrealizable strip width");
}

}  // namespace
}  // namespace quendrix::fullwave
