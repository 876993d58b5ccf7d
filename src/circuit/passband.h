// Figures of merit of a filter circuit read from its response: the losses across the passband,
// the smallest return loss there, and the first transmission zero above the centre frequency.
// They are computed from analyse and lineState, the response both programs show.
#pragma once

#include "circuit/circuit.h"
#include "circuit/response.h"

namespace quendrix::circuit {

// Insertion loss -20 log10 |S21| and return loss -20 log10 |S11| at f (MHz), dB, with port 1 in
// z1 and port 2 in z2, floored as the reported magnitudes are (at most 300 dB), and never below
// 0 dB (the network is passive).
struct PortLosses {
  double insertion = 0, ret = 0;
};
PortLosses portLosses(const Circuit& c, double f, double z1, double z2);

// Over the band flow..fhigh (MHz): the largest insertion loss (the ripple achieved) and where it
// lies, the losses at both edges, and the smallest return loss. The band is sampled at
// SAMPLES_PER_LOBE·(stubs + 1) intervals, about that many to every lobe of the passband ripple
// (a design of n stubs has n + 1 extremes there), and every sampled local maximum of the loss is
// refined by a golden-section search between its neighbours. A lossless network reflects most
// where it passes least, so there the smallest return loss is taken at the refined maxima of the
// loss (and at the samples); with losses that no longer holds, and every sampled local minimum of
// the return loss is refined too.
struct BandFigures {
  double largestLoss = 0, atLargest = 0;
  double lossLow = 0, lossHigh = 0;
  double smallestReturnLoss = 0, atSmallestReturn = 0;
};
inline constexpr int SAMPLES_PER_LOBE = 8;
BandFigures bandFigures(const Circuit& c, double flow, double fhigh, double z1, double z2);

// The lowest frequency above f0 (MHz) at which a stub of the circuit is half a wave long: its
// short then stands across the line, and S21 is zero there. 0 when the circuit has no stub or
// none reaches half a wave below 1000·f0.
double firstTransmissionZero(const Circuit& c, double f0);

}  // namespace quendrix::circuit
