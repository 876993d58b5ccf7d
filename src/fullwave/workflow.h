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
    MISSES_RANGE,          // the result's samples do not reach from `from` to `to` (they span `low` to `high`)
    TOO_SPARSE,            // two neighbouring samples from `from` to `to` lie `gap` apart, from `at` on, beyond `limit`
    NOT_PASSIVE,           // at `at` |S11| or |S21| is `magnitude`, above `limit`
    EARLIER_NO_OVERLAP,    // an earlier pass has no sample at the result's frequency `at` in the band
  };
  Kind kind = Kind::OTHER_DESIGN;
  // OTHER_DESIGN, EARLIER_OTHER_DESIGN: the folder of the result at fault, the design it is of,
  // and the design it should be of.
  // Every other kind: the folder of the result at fault.
  std::string folder, found, wanted;
  BoardFault strip;  // UNREALIZABLE_STRIP
  // The samples' faults, MHz (magnitude and limit of NOT_PASSIVE: |S|).
  double from = 0, to = 0, low = 0, high = 0, gap = 0, at = 0, limit = 0, magnitude = 0;
  bool earlier = false;  // MISSES_RANGE, TOO_SPARSE, NOT_PASSIVE: of an earlier pass's result
};

// What a result must give for a fit: samples from the lower of 0.5·f0 and the band's lower edge
// to the higher of 1.5·f0 and its upper edge (the fit's misfit and the tuning's band), no two
// neighbours there further apart than f0/40 (ten times the script's step of f0/400: 40 samples
// over the fit's range, where the script writes 400), and |S11| and |S21| at most
// MAX_SAMPLE_MAGNITUDE everywhere. A passive board's are at most 1; the engine's own error adds
// hundredths, and a result far above that is of something else (a column scaled, a value garbled).
inline constexpr double SAMPLE_GAP_PER_F0 = 1.0 / 40.0;
inline constexpr double MAX_SAMPLE_MAGNITUDE = 1.05;
// The first fault of the result's samples for a fit of design d (MISSES_RANGE, TOO_SPARSE,
// NOT_PASSIVE), or none.
std::optional<CompensationFault> samplesFault(const CompensatedDesign& d, const FitInput& result);

// The fit of one method's result: the layout it simulated, the designed board's circuit, and the
// junction model fitted to the result; or the fault that stops it (nothing else set then).
struct Fitted {
  Layout simulated;
  circuit::Circuit board;
  JunctionFit junction;
  std::optional<CompensationFault> fault;
};
// `simulated` is the layout drawn with the compensation the result records (result.drawn). Its
// summary must be the design the result records (else OTHER_DESIGN), every strip of its board
// realizable (else UNREALIZABLE_STRIP), and its samples enough for the fit (samplesFault); then
// the junction model is fitted (fitJunction).
Fitted fit(const CompensatedDesign& d, const Layout& simulated, const FitInput& result);

// An earlier pass must be of the design of the result: EARLIER_OTHER_DESIGN when its design part
// differs from the result's; its samples must be as a result's (samplesFault, `earlier` set); and
// it must hold a sample at each of the result's frequencies in the band, where the tuning learns
// from it (EARLIER_NO_OVERLAP, at the first missing); else none.
std::optional<CompensationFault> earlierFault(const CompensatedDesign& d, const FitInput& result,
                                              const FitInput& earlier);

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
