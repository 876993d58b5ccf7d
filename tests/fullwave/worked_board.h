// The worked example's boards for the full-wave tests: its layouts (the built-in defaults in
// microstrip: 3000/900 MHz, N = 5, H 0.031 in, Er 2.2), their designed circuits, and responses
// made by the junction model in place of the engine's.
#pragma once

#include <vector>

#include "artwork/geometry.h"
#include "circuit/circuit.h"
#include "circuit/response.h"
#include "cli/defaults.h"
#include "fullwave/compensation.h"
#include "response/options.h"

namespace quendrix::fullwave::testing {

inline response::Request workedRequest(const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{"--microstrip"};
  args.insert(args.end(), more.begin(), more.end());
  return response::parseRequest(args, cli::builtInDefaults());
}

inline artwork::Junction sharesOf(double stub, double line) {
  artwork::Junction j;
  j.stub = stub;
  j.line = line;
  return j;
}

// The worked example's layout of method m, drawn with a compensation.
inline artwork::Layout workedExample(circuit::Method m, const artwork::Junction& compensation = {}) {
  artwork::LayoutRequest lr;
  const response::Request r = workedRequest();
  lr.fs = r.fs;
  lr.c = r.c;
  lr.methods = {m};
  lr.compensation = compensation;
  return artwork::buildLayouts(lr).layouts.at(0);
}

// The designed circuit of a layout of the worked example, with its feed lines.
inline circuit::Circuit workedBoard(const artwork::Layout& l) {
  const response::Request r = workedRequest();
  WidthSearchState searches;
  const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
  return fullwave::boardCircuit(r.fs, r.c, l, system, searches).circuit;
}

// A circuit's response in place of a full-wave result: `count` frequencies `step` MHz apart.
inline std::vector<Sample> responseOf(const circuit::Circuit& c, double step, int count) {
  std::vector<Sample> em;
  for (int k = 1; k <= count; ++k) {
    const circuit::SParameters p = circuit::analyse(c, step * k, 50, 50);
    em.push_back({step * k, p.s11, p.s21});
  }
  return em;
}

// A stand-in for the engine: the board as the junction model draws it with shares 0.6 and 0.4,
// and with strips whose impedances are not the designed ones (stubs behaving 4 % narrower and lines
// 4 % wider than drawn), which no shortening can mend.
inline std::vector<Sample> strayBoard(const circuit::Circuit& board, artwork::Layout l) {
  for (artwork::DrawnStrip& s : l.stubs) s.width *= 0.96;
  for (artwork::DrawnStrip& s : l.lines) s.width *= 1.04;
  return responseOf(fullwave::junctionCircuit(board, l, sharesOf(0.6, 0.4)), 15.0, 400);
}

}  // namespace quendrix::fullwave::testing
