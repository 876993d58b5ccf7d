// The junction model's circuit and its fit to a full-wave result.
#include "fullwave/compensation.h"

#include <cmath>

#include "circuit/response.h"
#include "fullwave/optimiser.h"
#include "lines/lines.h"

namespace quendrix::fullwave {

BoardCircuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                          WidthSearchState& searches) {
  BoardCircuit board;
  circuit::StripFault fault;
  board.circuit = circuit::physicalCircuit(fs, electricalSynthesis(fs), c, l.method, fault, searches);
  if (fault.any) {
    board.circuit = {};
    board.fault = BoardFault{l.method, fault};
    return board;
  }
  const circuit::Element feed = circuit::stripElement(c, system, l.feedLength, false, 0);
  board.circuit.elements.insert(board.circuit.elements.begin(), feed);
  board.circuit.elements.push_back(feed);
  board.circuit.zLoad = fs.z0;
  return board;
}

void setWidth(circuit::Element& e, double width) {
  const auto w = static_cast<float>(width);
  if (e.model == circuit::LineModel::IDEAL || w == e.w) return;
  e.w = w;
  if (e.model == circuit::LineModel::TEM) {
    e.z = slzo(e.h, static_cast<float>(e.er), e.t, e.w);
    return;
  }
  const MicrostripStatic st = msimp(e.msEr, e.h, MICROSTRIP_COVER_HEIGHT, e.t, e.w);
  e.ef = st.ef;
  e.zo = st.zo;
  e.zoa = st.zoa;
}

circuit::Circuit junctionCircuit(const circuit::Circuit& board, const Layout& l, const Junction& shares) {
  circuit::Circuit c = board;
  for (circuit::Element& e : c.elements) {
    if (e.k < 1) continue;  // a feed line
    const auto k = static_cast<std::size_t>(e.k);
    setWidth(e, e.stub ? l.stubs[k - 1].width : l.lines[k - 1].width);
    if (e.stub) {
      e.length = l.stubs[k - 1].length - shares.stub * throughWidth(l, k) / 2.0;
      if (k <= shares.stubExtra.size()) e.length -= shares.stubExtra[k - 1];
    } else {
      e.length = l.lines[k - 1].length - shares.line * (l.stubs[k - 1].width + l.stubs[k].width) / 2.0;
      if (k <= shares.lineExtra.size()) e.length -= shares.lineExtra[k - 1];
    }
  }
  return c;
}

double misfit(const circuit::Circuit& c, const std::vector<Sample>& em, double f0) {
  double sum = 0;
  int count = 0;
  for (const Sample& s : em) {
    if (s.f < 0.5 * f0 || s.f > 1.5 * f0) continue;
    const circuit::SParameters p = circuit::analyse(c, s.f, c.zSource, c.zSource);
    const double d21 = std::abs(p.s21) - std::abs(s.s21), d11 = std::abs(p.s11) - std::abs(s.s11);
    sum += d21 * d21 + d11 * d11;
    ++count;
  }
  return count ? std::sqrt(sum / (2.0 * count)) : 0.0;
}

Junction fitShares(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& used, double f0) {
  const Cost cost = [&](const std::vector<double>& x) {
    Junction trial;
    trial.stub = x[0];
    trial.line = x[1];
    return misfit(junctionCircuit(board, l, trial), used, f0);
  };
  SearchBest best{{0.0, 0.0}, INFINITY};
  gridSearch(cost, -0.5, -0.5, 0.1, 25, best);
  // The stub's share moves a length by a share of the narrow through line, the line's by one of
  // the wide stubs: the coarse best may lie off the true one along that valley. The fine window
  // follows the best until it lies inside it.
  for (int pass = 0; pass < 6; ++pass) {
    const std::vector<double> centre = best.x;
    gridSearch(cost, centre[0] - 0.1, centre[1] - 0.1, 0.01, 20, best);
    if (std::abs(best.x[0] - centre[0]) < 0.095 && std::abs(best.x[1] - centre[1]) < 0.095) break;
  }
  Junction shares;
  shares.stub = best.x[0];
  shares.line = best.x[1];
  return shares;
}

Junction fitLengths(const circuit::Circuit& board, const Layout& l, const Junction& shares,
                    const std::vector<Sample>& used, double f0) {
  // The unknowns: the stubs' shortenings, then the lines'; each mirror pair moved together (the
  // board is symmetric).
  const MirrorPairs pairs(l);
  std::vector<double> x;
  for (std::size_t k = 0; k < pairs.stubs; ++k) x.push_back(shares.stub * throughWidth(l, k + 1) / 2.0);
  for (std::size_t k = 0; k < pairs.lines; ++k)
    x.push_back(shares.line * (l.stubs[k].width + l.stubs[k + 1].width) / 2.0);
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t p = 0; p < pairs.count; ++p) {
    const std::size_t offset = pairs.stub(p) ? 0 : pairs.stubs;
    const std::size_t i = pairs.first(p), mirror = pairs.mirror(p);
    groups.push_back(mirror != i ? std::vector<std::size_t>{offset + i, offset + mirror}
                                 : std::vector<std::size_t>{offset + i});
  }
  auto lengths = [&](const std::vector<double>& v) {
    Junction each;
    each.stubExtra.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(pairs.stubs));
    each.lineExtra.assign(v.begin() + static_cast<std::ptrdiff_t>(pairs.stubs), v.end());
    return each;
  };
  const Cost cost = [&](const std::vector<double>& v) { return misfit(junctionCircuit(board, l, lengths(v)), used, f0); };
  // In steps from 0.1 mm down to 2.5 um.
  coordinateSearch(cost, x, groups, 0.1 / MM_PER_INCH, 0.002 / MM_PER_INCH, 1e-9);
  return lengths(x);
}

JunctionFit fitJunction(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0) {
  // Every other sample: the response is smooth on that scale, and the search runs twice as fast.
  std::vector<Sample> used;
  for (std::size_t i = 0; i < em.size(); i += 2) used.push_back(em[i]);
  JunctionFit fit;
  fit.shares = fitShares(board, l, used, f0);
  // Then each strip on its own, the mirror images together, from the shares' shortening.
  fit.lengths = fitLengths(board, l, fit.shares, used, f0);
  fit.misfitFitted = misfit(junctionCircuit(board, l, fit.shares), em, f0);
  fit.misfitLengths = misfit(junctionCircuit(board, l, fit.lengths), em, f0);
  fit.misfitDrawn = misfit(junctionCircuit(board, l, {}), em, f0);
  return fit;
}

}  // namespace quendrix::fullwave
