// The compensation by a full-wave result.
#include "layout/compensate.h"

#include <cmath>
#include <cstdio>

#include "artwork/files.h"
#include "cli/options.h"
#include "fullwave/compensation.h"
#include "layout/faults.h"
#include "layout/fullwave_files.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using namespace quendrix::fullwave;
using circuit::Method;
using cli::OptionError;

FullWaveDrawing drawByFullWave(const LayoutOptions& o) {
  const LayoutRequest& lr = o.lr;
  const circuit::StudyRequest& r = o.r;
  const FilterSpec& stated = o.stated;
  FullWaveDrawing result;
  std::string& fits = result.report;
  // The match the tuning aims at: the designed response's largest |S11| over the band, 1 dB
  // better where it ripples, so that what the model misses has room.
  const double designed = std::sqrt(1.0 - std::pow(10.0, -static_cast<double>(stated.ripple) / 10.0));
  const double target = designed * (r.fs.response == Response::butterworth ? 1.0 : std::pow(10.0, -1.0 / 20.0));
  for (const Method m : lr.methods) {
    LayoutRequest one = lr;
    one.methods = {m};
    // The layout of method m drawn with a compensation.
    auto drawnWith = [&](const Junction& compensation) {
      one.compensation = compensation;
      const LayoutResult drawn = buildLayouts(one);
      if (drawn.fault) throw faultError(*drawn.fault, o.mm);
      return drawn.layouts.front();
    };
    const FitInput in = readFitInput(*o.fitFolder, m);
    const Layout sl = drawnWith(in.drawn);
    if (layoutSummary(sl, stated, r.c) != in.design)
      throw OptionError{"--compensate-em", in.folder + " holds the full-wave result of another design (" + in.design +
                                               "), not of " + layoutSummary(sl, stated, r.c)};
    WidthSearchState searches;
    const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
    const circuit::Circuit board = boardCircuit(r.fs, r.c, sl, system, searches);
    const JunctionFit fit = fitJunction(board, sl, in.samples, r.fs.f0);
    // Earlier simulations of the design, drawn otherwise, each with the layout it simulated.
    std::vector<EarlierPass> earlier;
    for (const std::string& dir : o.earlier) {
      const FitInput before = readFitInput(dir, m, "--earlier-em");
      if (designPart(before.design) != designPart(in.design))
        throw OptionError{"--earlier-em", before.folder + " holds the full-wave result of another design (" +
                                              before.design + "), not of " + designPart(in.design)};
      earlier.push_back({drawnWith(before.drawn), before.samples});
    }
    TuningGoal goal;
    goal.flow = r.fs.flow;
    goal.fhigh = r.fs.fhigh;
    goal.target = target;
    goal.widths = o.tuneWidths;
    const BandTuning tuning = tuneForBand(board, sl, fit.lengths, in.samples, goal, earlier);
    result.layouts.push_back(drawnWith(tuning.compensation));
    auto db = [](double s) { return -20.0 * std::log10(s); };
    char buf[800];
    std::snprintf(buf, sizeof buf,
                  "# %s: the junction model fitted to the full-wave result in %s: rms misfit of |S11| and |S21| "
                  "from 0.5 f0 to 1.5 f0 %.4f with no junction effect, %.4f with the shares stub %.3f, line %.3f, "
                  "%.4f with each strip's own shortening\n"
                  "# %s: from %g to %g MHz the smallest return loss and the largest loss %.2f and %.3f dB as "
                  "simulated; with the %s tuned for them (aiming at a return loss of %.2f dB), which the "
                  "compensation draws, the model predicts %.2f and %.3f dB\n",
                  circuit::methodName(m), in.folder.c_str(), fit.misfitDrawn, fit.misfitFitted, fit.shares.stub,
                  fit.shares.line, fit.misfitLengths, circuit::methodName(m), static_cast<double>(r.fs.flow),
                  static_cast<double>(r.fs.fhigh), db(tuning.worstNow), db(tuning.transmittedNow),
                  o.tuneWidths ? "lengths and widths" : "lengths", db(target), db(tuning.worstTuned),
                  db(tuning.transmittedTuned));
    fits += buf;
  }
  return result;
}

}  // namespace quendrix::layout
