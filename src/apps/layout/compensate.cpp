// The compensation by a full-wave result: per method, the result read, the steps of
// fullwave/workflow.h (fit, tune, record) run on it, their faults put in the program's words.
#include "layout/compensate.h"

#include <cstdio>

#include "artwork/files.h"
#include "cli/options.h"
#include "fullwave/em.h"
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

// The layout of method m a full-wave check's set-up records (`in.drawn`), read back from the
// folder given with `option`: a strip of no length, or copper beyond the artwork's reach, is the
// set-up's fault, said as the artwork's with the file it came from; the artwork's other faults as
// they are.
Layout drawnFromSetup(const LayoutOptions& o, Method m, const FitInput& in, const char* option) {
  LayoutRequest one = o.lr;
  one.methods = {m};
  one.compensation = in.drawn;
  const LayoutResult drawn = buildLayouts(one);
  if (!drawn.fault) return drawn.layouts.front();
  using Kind = LayoutFault::Kind;
  if (drawn.fault->kind == Kind::NO_LENGTH || drawn.fault->kind == Kind::BOARD_TOO_LARGE)
    throw OptionError{option, in.folder + "/" + EM_SETUP + " draws no board: " + faultError(*drawn.fault, o.mm).what};
  throw faultError(*drawn.fault, o.mm);
}

// A frequency or a magnitude as the messages show it.
std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A fault of the compensation in the program's words.
OptionError inWords(const CompensationFault& f, const Construction& c) {
  const std::string option = f.earlier ? "--earlier-em" : "--compensate-em";
  const std::string result = f.folder + "/" + EM_RESULT;
  switch (f.kind) {
    case CompensationFault::Kind::UNREALIZABLE_STRIP:
      return unrealizableStrip(f.strip, c);
    case CompensationFault::Kind::EARLIER_OTHER_DESIGN:
      return OptionError{"--earlier-em",
                         f.folder + " holds the full-wave result of another design (" + f.found + "), not of " + f.wanted};
    case CompensationFault::Kind::MISSES_RANGE:
      return OptionError{option, result + " " +
                                     (f.high > 0 ? "spans " + number(f.low) + " to " + number(f.high) + " MHz"
                                                 : std::string("holds no sample")) +
                                     ": the fit needs " + number(f.from) + " to " + number(f.to) + " MHz"};
    case CompensationFault::Kind::TOO_SPARSE:
      return OptionError{option, result + " has no sample for " + number(f.gap) + " MHz from " + number(f.at) +
                                     " MHz on: the fit needs one at least every " + number(f.limit) + " MHz from " +
                                     number(f.from) + " to " + number(f.to) + " MHz"};
    case CompensationFault::Kind::NOT_PASSIVE:
      return OptionError{option, result + " gives |S| = " + number(f.magnitude) + " at " + number(f.at) +
                                     " MHz, above the " + number(f.limit) + " a passive board's result may reach"};
    case CompensationFault::Kind::EARLIER_NO_OVERLAP:
      return OptionError{"--earlier-em", result + " has no sample at " + number(f.at) +
                                             " MHz, where the result it teaches the tuning about has one in the band"};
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
std::vector<EarlierPass> earlierPasses(const LayoutOptions& o, const CompensatedDesign& design, Method m,
                                       const FitInput& result) {
  std::vector<EarlierPass> earlier;
  for (const std::string& dir : o.earlier) {
    const FitInput before = readFitInput(dir, m, "--earlier-em");
    if (const std::optional<CompensationFault> fault = earlierFault(design, result, before)) throw inWords(*fault, o.r.c);
    earlier.push_back({drawnFromSetup(o, m, before, "--earlier-em"), before.samples});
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
    const Fitted fitted = checked(fit(design, drawnFromSetup(o, m, in, "--compensate-em"), in), design.c);
    const BandTuning tuning = tune(fitted, in, goal, earlierPasses(o, design, m, in));
    result.layouts.push_back(drawnWith(o, m, tuning.compensation));
    result.report += record(m, in.folder, fitted.junction, goal, tuning);
  }
  return result;
}

}  // namespace quendrix::layout
