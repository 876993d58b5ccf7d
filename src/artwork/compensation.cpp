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
      if (k <= shares.stubExtra.size()) e.length -= shares.stubExtra[k - 1];
    } else {
      e.length = l.lines[k - 1].length - shares.line * (l.stubs[k - 1].width + l.stubs[k].width) / 2.0;
      if (k <= shares.lineExtra.size()) e.length -= shares.lineExtra[k - 1];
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
        Junction trial;
        trial.stub = stubFrom + i * step;
        trial.line = lineFrom + j * step;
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

  // Then each strip on its own, the mirror images together (the board is symmetric): from the
  // shares' shortening, a coordinate search in steps from 0.1 mm down to 2.5 um.
  const std::size_t stubs = l.stubs.size(), lines = l.lines.size();
  Junction each;
  for (std::size_t k = 0; k < stubs; ++k) each.stubExtra.push_back(fit.shares.stub * throughWidth(l, k + 1) / 2.0);
  for (std::size_t k = 0; k < lines; ++k)
    each.lineExtra.push_back(fit.shares.line * (l.stubs[k].width + l.stubs[k + 1].width) / 2.0);
  double eachBest = misfit(junctionCircuit(board, l, each), used, f0);
  for (double step = 0.1 / MM_PER_INCH; step > 0.002 / MM_PER_INCH; step /= 2) {
    for (bool better = true; better;) {
      better = false;
      for (std::size_t p = 0; p < (stubs + 1) / 2 + (lines + 1) / 2; ++p) {
        const bool stub = p < (stubs + 1) / 2;
        std::vector<double>& v = stub ? each.stubExtra : each.lineExtra;
        const std::size_t i = stub ? p : p - (stubs + 1) / 2;
        const std::size_t mirror = v.size() - 1 - i;
        for (const double d : {step, -step}) {
          v[i] += d;
          if (mirror != i) v[mirror] += d;
          const double m = misfit(junctionCircuit(board, l, each), used, f0);
          if (m < eachBest * (1 - 1e-9)) {
            eachBest = m;
            better = true;
            break;
          }
          v[i] -= d;
          if (mirror != i) v[mirror] -= d;
        }
      }
    }
  }
  fit.lengths = each;
  fit.misfitFitted = misfit(junctionCircuit(board, l, fit.shares), em, f0);
  fit.misfitLengths = misfit(junctionCircuit(board, l, fit.lengths), em, f0);
  fit.misfitDrawn = misfit(junctionCircuit(board, l, {}), em, f0);
  return fit;
}

}  // namespace quendrix::artwork
