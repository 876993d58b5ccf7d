// The compensation by a full-wave result: per method, the result read, the steps of
// fullwave/workflow.h (fit, tune, record) run on it, their faults put in the program's words.
#include "layout/compensate.h"

#include "artwork/files.h"
#include "cli/options.h"
#include "fullwave/workflow.h"
#include "layout/faults.h"
#include "layout/fullwave_files.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using namespace quendrix::fullwave;
using circuit::Method;
using cli::OptionError;

namespace {

// The layout of method m drawn with a compensation; the artwork's fault as an option error.
Layout drawnWith(const LayoutOptions& o, Method m, const Junction& compensation) {
  LayoutRequest one = o.lr;
  one.methods = {m};
  one.compensation = compensation;
  const LayoutResult drawn = buildLayouts(one);
  if (drawn.fault) throw faultError(*drawn.fault, o.mm);
  return drawn.layouts.front();
}

// A fault of the compensation in the program's words.
OptionError inWords(const CompensationFault& f, const Construction& c) {
  switch (f.kind) {
    case CompensationFault::Kind::UNREALIZABLE_STRIP:
      return unrealizableStrip(f.strip, c);
    case CompensationFault::Kind::EARLIER_OTHER_DESIGN:
      return OptionError{"--earlier-em",
                         f.folder + " holds the full-wave result of another design (" + f.found + "), not of " + f.wanted};
    case CompensationFault::Kind::OTHER_DESIGN:
      break;
  }
  return OptionError{"--compensate-em",
                     f.folder + " holds the full-wave result of another design (" + f.found + "), not of " + f.wanted};
}

// A fit that went through, or its fault thrown.
Fitted checked(Fitted f, const Construction& c) {
  if (f.fault) throw inWords(*f.fault, c);
  return f;
}

// The earlier simulations of the design (--earlier-em), in their order, each read for method m,
// checked to be of the design of `result`, and with the layout it simulated.
std::vector<EarlierPass> earlierPasses(const LayoutOptions& o, Method m, const FitInput& result) {
  std::vector<EarlierPass> earlier;
  for (const std::string& dir : o.earlier) {
    const FitInput before = readFitInput(dir, m, "--earlier-em");
    if (const std::optional<CompensationFault> fault = earlierFault(result, before)) throw inWords(*fault, o.r.c);
    earlier.push_back({drawnWith(o, m, before.drawn), before.samples});
  }
  return earlier;
}

}  // namespace

FullWaveDrawing drawByFullWave(const LayoutOptions& o) {
  const CompensatedDesign design{o.r.fs, o.stated, o.r.c};
  const TuningGoal goal = tuningGoal(design, o.tuneWidths);
  FullWaveDrawing result;
  for (const Method m : o.lr.methods) {
    const FitInput in = readFitInput(*o.fitFolder, m);
    const Fitted fitted = checked(fit(design, drawnWith(o, m, in.drawn), in), design.c);
    const BandTuning tuning = tune(fitted, in, goal, earlierPasses(o, m, in));
    result.layouts.push_back(drawnWith(o, m, tuning.compensation));
    result.report += record(m, in.folder, fitted.junction, goal, tuning);
  }
  return result;
}

}  // namespace quendrix::layout
