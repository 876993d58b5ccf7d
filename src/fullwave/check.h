// The full-wave check read back: the S-parameters openEMS computed for an artwork and those of
// the circuit it was drawn for, their band figures side by side. Values in, results out; the
// program quendrix-em (program.cpp) reads and writes the files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fullwave/em_result.h"

namespace quendrix::fullwave {

// The set-up quendrix-layout wrote beside the script (em-setup.txt): "key value" lines.
struct EmSetup {
  std::string method;
  bool filter = true;
  double f0 = 0, flow = 0, fhigh = 0, skirt = 0, mirror = 0, ripple = 0, z0 = 50;
  long long cells = 0;
};
// The set-up, or the reason it cannot be read (a line that is not "key value", a key missing).
struct EmSetupResult {
  EmSetup setup;
  std::string fault;
};
EmSetupResult parseSetup(const std::string& text);

// The samples of a Touchstone 1.1 two-port file as quendrix-layout writes it (# MHz S DB R z),
// with the fault that stops the reading ("" when none).
SamplesResult parseTouchstone(const std::string& text);

// The result as a Touchstone 1.1 file, dB and degrees, both ports referenced to z0.
std::string touchstone(const std::vector<Sample>& samples, double z0, const std::string& comment);

// The band figures of a filter's response (losses in dB, frequencies in MHz), read from samples
// by linear interpolation of the losses between them:
// - the -3 dB edges: from the frequency of least loss within f0 ± bw, outwards to where the loss
//   first reaches 3 dB; their mean is the centre. Not found: NaN;
// - the ripple in its own band: the largest loss over the design's band moved with the centre
//   found (flow·fc/f0 to fhigh·fc/f0), which is the ripple a filter that is tuned off f0 has;
// - over the design's band flow..fhigh: the largest loss and the smallest return loss;
// - the loss at the skirt frequency and at its mirror image 2·f0 - skirt.
struct SampledFigures {
  double lowerEdge = 0, upperEdge = 0, centre = 0;
  double ownRipple = 0, largestLoss = 0, smallestReturnLoss = 0;
  double atSkirt = 0, atMirror = 0;
};
SampledFigures sampledFigures(const std::vector<Sample>& s, const EmSetup& b);

// The figures of the line check over 0.1·f0 to 2·f0: the largest departure of |S21| from 0 dB
// and the largest |S11|, dB.
struct LineFigures {
  double s21Departure = 0, largestS11 = 0;
};
LineFigures lineFigures(const std::vector<Sample>& s, const EmSetup& b);

// The table of one method (or the line check): figure, circuit, full-wave.
std::string figureTable(const EmSetup& b, const std::vector<Sample>& circuit, const std::vector<Sample>& em,
                        long long cells, double seconds);

}  // namespace quendrix::fullwave
