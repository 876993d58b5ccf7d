// The junction model's circuit and its fit to a full-wave result.
#include "artwork/compensation.h"

#include <cmath>

#include "analysis/response.h"

namespace quendrix::artwork {

analysis::Circuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                               WidthSearchState& searches) {
  analysis::StripFault fault;
  analysis::Circuit circuit = analysis::physicalCircuit(fs, electricalSynthesis(fs), c, l.method, fault, searches);
  const analysis::Element feed = analysis::stripElement(c, system, l.feedLength, false, 0);
  circuit.elements.insert(circuit.elements.begin(), feed);
  circuit.elements.push_back(feed);
  circuit.zLoad = fs.z0;
  return circuit;
}

analysis::Circuit junctionCircuit(const analysis::Circuit& board, const Layout& l, const Junction& shares) {
  analysis::Circuit c = board;
  for (analysis::Element& e : c.elements) {
    if (e.k < 1) continue;  // a feed line
    const auto k = static_cast<std::size_t>(e.k);
    if (e.stub) {
      e.length = l.stubs[k - 1].length - shares.stub * throughWidth(l, k) / 2.0;
    } else {
      e.length = l.lines[k - 1].length - shares.line * (l.stubs[k - 1].width + l.stubs[k].width) / 2.0;
    }
  }
  return c;
}

double misfit(const analysis::Circuit& c, const std::vector<Sample>& em, double f0) {
  double sum = 0;
  int count = 0;
  for (const Sample& s : em) {
    if (s.f < 0.5 * f0 || s.f > 1.5 * f0) continue;
    const analysis::SParameters p = analysis::analyse(c, s.f, c.zSource, c.zSource);
    const double d21 = std::abs(p.s21) - std::abs(s.s21), d11 = std::abs(p.s11) - std::abs(s.s11);
    sum += d21 * d21 + d11 * d11;
    ++count;
  }
  return count ? std::sqrt(sum / (2.0 * count)) : 0.0;
}

JunctionFit fitJunction(const analysis::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0) {
  // Every other sample: the response is smooth on that scale, and the search runs twice as fast.
  std::vector<Sample> used;
  for (std::size_t i = 0; i < em.size(); i += 2) used.push_back(em[i]);
  JunctionFit fit;
  double best = INFINITY;
  auto search = [&](double stubFrom, double lineFrom, double step, int count) {
    for (int i = 0; i <= count; ++i) {
      for (int j = 0; j <= count; ++j) {
        const Junction trial{stubFrom + i * step, lineFrom + j * step};
        const double m = misfit(junctionCircuit(board, l, trial), used, f0);
        if (m < best) {
          best = m;
          fit.shares = trial;
        }
      }
    }
  };
  search(-0.5, -0.5, 0.1, 25);
  // The stub's share moves a length by a share of the narrow through line, the line's by one of
  // the wide stubs: the coarse best may lie off the true one along that valley. The fine window
  // follows the best until it lies inside it.
  for (int pass = 0; pass < 6; ++pass) {
    const Junction centre = fit.shares;
    search(centre.stub - 0.1, centre.line - 0.1, 0.01, 20);
    if (std::abs(fit.shares.stub - centre.stub) < 0.095 && std::abs(fit.shares.line - centre.line) < 0.095) break;
  }
  fit.misfitFitted = misfit(junctionCircuit(board, l, fit.shares), em, f0);
  fit.misfitDrawn = misfit(junctionCircuit(board, l, {}), em, f0);
  return fit;
}

}  // namespace quendrix::artwork
