// The compensation by a full-wave result in its model-side steps.
#include "fullwave/workflow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "artwork/files.h"

namespace quendrix::fullwave {

// Cuts the summary at the first ", junctions compensated"; when that text is absent, find gives
// npos and substr keeps the whole summary.
std::string designPart(const std::string& summary) { return summary.substr(0, summary.find(", junctions compensated")); }

namespace {

// Fills only the kind and the folder; each caller adds the fields its kind reports.
CompensationFault samplesFaultOf(CompensationFault::Kind kind, const FitInput& result) {
  CompensationFault f;
  f.kind = kind;
  f.folder = result.folder;
  return f;
}

}  // namespace

// Checks run in a fixed order (magnitudes, then coverage, then gaps), and the first one that fails
// is returned. The range widens to take in the band: with f0 = 100, flow = 90 and fhigh = 110 it
// runs from 50 to 150 MHz.
std::optional<CompensationFault> samplesFault(const CompensatedDesign& d, const FitInput& result) {
  const double f0 = d.fs.f0;
  const double from = std::min(0.5 * f0, static_cast<double>(d.fs.flow));
  const double to = std::max(1.5 * f0, static_cast<double>(d.fs.fhigh));
  for (const Sample& s : result.samples) {
    // Every sample is checked here, including those outside the range.
    const double magnitude = std::max(std::abs(s.s11), std::abs(s.s21));
    if (magnitude <= MAX_SAMPLE_MAGNITUDE) continue;
    CompensationFault f = samplesFaultOf(CompensationFault::Kind::NOT_PASSIVE, result);
    f.at = s.f;
    f.magnitude = magnitude;
    f.limit = MAX_SAMPLE_MAGNITUDE;
    return f;
  }
  // Sorts a copy of the frequencies, so the samples may come in any order.
  std::vector<double> fs;
  for (const Sample& s : result.samples) fs.push_back(s.f);
  std::sort(fs.begin(), fs.end());
  // An empty result also counts as MISSES_RANGE, reported with low and high set to 0.
  if (fs.empty() || fs.front() > from || fs.back() < to) {
    CompensationFault f = samplesFaultOf(CompensationFault::Kind::MISSES_RANGE, result);
    f.from = from;
    f.to = to;
    f.low = fs.empty() ? 0 : fs.front();
    f.high = fs.empty() ? 0 : fs.back();
    return f;
  }
  const double limit = SAMPLE_GAP_PER_F0 * f0;
  for (std::size_t i = 0; i + 1 < fs.size(); ++i) {
    // A gap is judged only where the pair touches from..to. With f0 = 100 the limit is 2.5 MHz, so
    // neighbours at 60 and 63 give TOO_SPARSE at 60 with a gap of 3.
    if (fs[i + 1] < from || fs[i] > to || fs[i + 1] - fs[i] <= limit) continue;
    CompensationFault f = samplesFaultOf(CompensationFault::Kind::TOO_SPARSE, result);
    f.from = from;
    f.to = to;
    f.at = fs[i];
    f.gap = fs[i + 1] - fs[i];
    f.limit = limit;
    return f;
  }
  return std::nullopt;
}

Fitted fit(const CompensatedDesign& d, const Layout& simulated, const FitInput& result) {
  Fitted f;
  // The layout's summary has to equal the recorded design exactly, compensation part included.
  const std::string drawn = layoutSummary(simulated, d.stated, d.c);
  if (drawn != result.design) {
    f.fault = CompensationFault{CompensationFault::Kind::OTHER_DESIGN, result.folder, result.design, drawn, {}};
    return f;
  }
  // One search state serves both the system strip's synthesis and the board's strips.
  WidthSearchState searches;
  const Strip system = synthesizeStrip(d.c, d.fs.f0, d.fs.z0, searches);
  BoardCircuit board = boardCircuit(d.fs, d.c, simulated, system, searches);
  if (board.fault) {
    f.fault = CompensationFault{CompensationFault::Kind::UNREALIZABLE_STRIP, result.folder, {}, {}, *board.fault};
    return f;
  }
  if (std::optional<CompensationFault> fault = samplesFault(d, result)) {
    f.fault = fault;
    return f;
  }
  f.simulated = simulated;
  f.board = std::move(board.circuit);
  // The junction is fitted only once the design, the strips and the samples have all passed.
  f.junction = fitJunction(f.board, f.simulated, result.samples, d.fs.f0);
  return f;
}

std::optional<CompensationFault> earlierFault(const CompensatedDesign& d, const FitInput& result,
                                              const FitInput& earlier) {
  // Only the design parts are compared, so an earlier pass may carry any compensation.
  if (designPart(earlier.design) != designPart(result.design))
    return CompensationFault{CompensationFault::Kind::EARLIER_OTHER_DESIGN, earlier.folder, earlier.design,
                             designPart(result.design), {}};
  // The earlier pass's samples get the same checks as the result's; the flag marks which of the
  // two failed.
  if (std::optional<CompensationFault> fault = samplesFault(d, earlier)) {
    fault->earlier = true;
    return fault;
  }
  // The tuning matches the samples by frequency, to a millionth of a MHz.
  for (const Sample& s : result.samples) {
    // Only in-band samples of the result need a partner, matched within 1e-6 MHz; samples outside
    // the band are never looked for.
    if (s.f < d.fs.flow || s.f > d.fs.fhigh) continue;
    const auto same = [&](const Sample& e) { return std::abs(e.f - s.f) < 1e-6; };
    if (std::any_of(earlier.samples.begin(), earlier.samples.end(), same)) continue;
    CompensationFault f = samplesFaultOf(CompensationFault::Kind::EARLIER_NO_OVERLAP, earlier);
    f.at = s.f;
    return f;
  }
  return std::nullopt;
}

TuningGoal tuningGoal(const CompensatedDesign& d, bool widths) {
  // Converts the stated ripple in dB to |S11|. For 0.1 dB: 1 − 10^−0.01 = 0.0228, whose square
  // root is 0.151; the 1 dB margin then brings this to 0.135. A Butterworth design's stated 3 dB
  // gives 0.706, which is kept as it is.
  const double designed = std::sqrt(1.0 - std::pow(10.0, -static_cast<double>(d.stated.ripple) / 10.0));
  TuningGoal goal;
  goal.flow = d.fs.flow;
  goal.fhigh = d.fs.fhigh;
  goal.target = designed * (d.fs.response == Response::butterworth ? 1.0 : std::pow(10.0, -1.0 / 20.0));
  goal.widths = widths;
  return goal;
}

BandTuning tune(const Fitted& fitted, const FitInput& result, const TuningGoal& goal,
                const std::vector<EarlierPass>& earlier) {
  // Passes the per-strip shortenings, not the shared stub and line shares.
  return tuneForBand(fitted.board, fitted.simulated, fitted.junction.lengths, result.samples, goal, earlier);
}

std::string record(circuit::Method m, const std::string& folder, const JunctionFit& junction, const TuningGoal& goal,
                   const BandTuning& tuning) {
  // Turns a magnitude into a positive loss in dB: |S11| = 0.1 reads 20 dB of return loss, and
  // |S21| = 0.99 reads a loss of 0.087 dB.
  auto db = [](double s) { return -20.0 * std::log10(s); };
  char buf[800];
  std::snprintf(buf, sizeof buf,
                "# %s: the junction model fitted to the full-wave result in %s: rms misfit of |S11| and |S21| "
                "from 0.5 f0 to 1.5 f0 %.4f with no junction effect, %.4f with the shares stub %.3f, line %.3f, "
                "%.4f with each strip's own shortening\n"
                "# %s: from %g to %g MHz the smallest return loss and the largest loss %.2f and %.3f dB as "
                "simulated; with the %s tuned for them (aiming at a return loss of %.2f dB), which the "
                "compensation draws, the model predicts %.2f and %.3f dB\n",
                circuit::methodName(m), folder.c_str(), junction.misfitDrawn, junction.misfitFitted,
                junction.shares.stub, junction.shares.line, junction.misfitLengths, circuit::methodName(m), goal.flow,
                goal.fhigh, db(tuning.worstNow), db(tuning.transmittedNow),
                goal.widths ? "lengths and widths" : "lengths", db(goal.target), db(tuning.worstTuned),
                db(tuning.transmittedTuned));
  return buf;
}

}  // namespace quendrix::fullwave
