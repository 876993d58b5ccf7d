// What quendrix-response writes: the response table, the Touchstone files and the SVG plot,
// each built whole in memory from a Study.
#pragma once

#include <string>

#include "circuit/study.h"

namespace quendrix::response {

// The program speaks the circuit model's terms throughout.
using namespace quendrix::circuit;

// One line describing the design and its circuit, e.g. "Tchebyscheff 0.100 dB, N = 5, f0 = 3000
// MHz, band 2550 to 3450 MHz, z0 = 50 ohms, ideal TEM lines".
std::string designSummary(const Study& s);
// The terminations of the table and the plot: "port 1 in z0, port 2 in z0", "... port 2 in the
// required load g(N+1)*z0 = 67.769 ohms" or "... port 2 in 75 ohms".
std::string terminations(const Study& s);

// Which losses are in the response, on one line: "" for lossless lines (no loss asked for), else
// e.g. "losses: dielectric tan_d = 0.0009; conductors 1 x copper's resistivity, rms roughness
// 0 in". A stripline strip of no thickness has lossless conductors, and the line says so.
std::string lossSummary(const Study& s);

// The table for standard output: two comment lines (#), and a third one saying which losses are
// in it when there are any, then one line a frequency.
std::string responseTable(const Study& s);

// The Touchstone 1.1 file of method m (index into Study::circuits): both ports referenced to z0,
// frequencies in MHz, S-parameters in dB and degrees, S11 S21 S12 S22 on each line.
std::string touchstoneFile(const Study& s, std::size_t m);
// PREFIX-matthaei.s2p or PREFIX-cristal.s2p.
std::string touchstoneName(const std::string& prefix, Method m);

// The plot: |S21| and |S11| in dB against frequency for both methods, band edges marked.
std::string svgPlot(const Study& s);
// The lowest level the plot shows, dB: deeper values are drawn at it.
inline constexpr double PLOT_FLOOR_DB = -80.0;

}  // namespace quendrix::response
