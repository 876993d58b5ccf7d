// The compensation by a full-wave result in its model-side steps, per method: `fit` (the result
// checked to be of the design drawn, and the junction model fitted to it), `tune` (the drawing
// tuned for the band, taught by earlier passes) and `record` (the two report lines). Reading the
// files and drawing the layouts is the program's (apps/layout/compensate.cpp); so is the wording
// of a fault, which is a value here: its kind and what it concerns, with no option named.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fullwave/compensation.h"
#include "fullwave/tuning.h"

namespace quendrix::fullwave {

// What a fit needs from a full-wave check of one method: the folder it was read from, the design
// its layout was drawn for (the layout's summary, as artwork::layoutSummary gives it), the
// compensation it was drawn with, and the samples.
struct FitInput {
  std::string folder, design;
  Junction drawn;
  std::vector<Sample> samples;
};

// A layout's summary without its compensation: the design itself.
std::string designPart(const std::string& summary);

// The design compensated: as parsed, as the files state it (a Butterworth ripple reads 3 dB), and
// its construction.
struct CompensatedDesign {
  FilterSpec fs, stated;
  Construction c;
};

// Why a compensation cannot go on.
struct CompensationFault {
  enum class Kind {
    OTHER_DESIGN,          // the result is of another design than the layout drawn from it
    EARLIER_OTHER_DESIGN,  // an earlier pass's result is of another design than the result's
    UNREALIZABLE_STRIP,    // a strip of the board cannot be realized
  };
  Kind kind = Kind::OTHER_DESIGN;
  // OTHER_DESIGN, EARLIER_OTHER_DESIGN: the folder of the result at fault, the design it is of,
  // and the design it should be of.
  std::string folder, found, wanted;
  BoardFault strip;  // UNREALIZABLE_STRIP
};

// The fit of one method's result: the layout it simulated, the designed board's circuit, and the
// junction model fitted to the result; or the fault that stops it (nothing else set then).
struct Fitted {
  Layout simulated;
  circuit::Circuit board;
  JunctionFit junction;
  std::optional<CompensationFault> fault;
};
// `simulated` is the layout drawn with the compensation the result records (result.drawn). Its
// summary must be the design the result records (else OTHER_DESIGN), and every strip of its board
// realizable (else UNREALIZABLE_STRIP); then the junction model is fitted (fitJunction).
Fitted fit(const CompensatedDesign& d, const Layout& simulated, const FitInput& result);

// An earlier pass must be of the design of the result: EARLIER_OTHER_DESIGN when its design part
// differs from the result's, else none.
std::optional<CompensationFault> earlierFault(const FitInput& result, const FitInput& earlier);

// The goal of the tuning: the design's band, and the match aimed at: the designed response's
// largest |S11| over the band (from the ripple the files state), 1 dB better where it ripples
// (not Butterworth), so that what the model misses has room; the widths tuned with `widths`.
TuningGoal tuningGoal(const CompensatedDesign& d, bool widths);

// The drawing tuned for the band from the fit of the result (tuneForBand on its samples, from each
// strip's fitted shortening), taught by the earlier passes, each the layout drawn and its result.
BandTuning tune(const Fitted& fitted, const FitInput& result, const TuningGoal& goal,
                const std::vector<EarlierPass>& earlier);

// The two report lines of method m, for standard output: the fit of the result in `folder` (the
// misfits and the shares), and the tuning (the band's smallest return loss and largest loss as
// simulated, and as the model predicts them for the tuned drawing, with the return loss aimed at).
std::string record(circuit::Method m, const std::string& folder, const JunctionFit& junction, const TuningGoal& goal,
                   const BandTuning& tuning);

}  // namespace quendrix::fullwave
