// One run of the analysis: the design of the request by the interactive program's own routines,
// its circuit per method (ideal, or in the construction), and the response over the sweep.
#pragma once

#include <optional>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/losses.h"
#include "circuit/response.h"
#include "design/records.h"

namespace quendrix::circuit {

// The termination of port 2 (port 1 is always in z0): z0, the terminations both methods' mirror-
// symmetric networks are made for; the design's required load impedance g(N+1)·z0 of the
// electrical report; or a resistance given in ohms.
enum class PortLoad { Z0, REQUIRED, OHMS };

// What a study is of: the complete electrical data (band values derived, n entered or derived
// from the skirt attenuation), an optional construction and its losses, port 2's load and the
// sweep.
struct StudyRequest {
  FilterSpec fs;
  bool physical = false;
  Construction c;
  PortLoad load = PortLoad::Z0;
  float loadOhms = 0;  // PortLoad::OHMS: the resistance, ohms
  Losses losses;       // of the construction's strips: none unless asked for
  double from = 0, to = 0;  // MHz
  int points = 0;
};

struct Study {
  StudyRequest request;
  FilterSpec fs;  // after the synthesis: a Butterworth ripple reads 3 dB
  ElectricalDesign ed;
  std::vector<Circuit> circuits;  // in the order of METHODS, port 2 in the load asked for, with the losses asked for
  std::vector<double> frequencies;
  std::vector<std::vector<ResponsePoint>> responses;  // per method, between the circuit's terminations
};

// Why a design cannot be analysed: a stub or line of no finite impedance, or a strip of the
// construction that cannot be realized.
struct StudyFault {
  enum class Kind { NO_FINITE_IMPEDANCE, UNREALIZABLE_STRIP };
  Kind kind = Kind::NO_FINITE_IMPEDANCE;
  Method method = Method::MATTHAEI;
  ImpedanceFault impedance;  // NO_FINITE_IMPEDANCE
  StripFault strip;          // UNREALIZABLE_STRIP
};
struct StudyResult {
  Study study;                      // complete when there is no fault
  std::optional<StudyFault> fault;  // the first, method by method: its impedances, then its strips
};
// Designs and analyses.
StudyResult runStudy(const StudyRequest& r);

// The resistance port 2 is terminated in, ohms: z0, the design's required load g(N+1)·z0, or
// the one given.
double portTwoLoad(const StudyRequest& r, const FilterSpec& fs, const ElectricalDesign& ed);

}  // namespace quendrix::circuit
