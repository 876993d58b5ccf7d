// The junction model's circuit, its fit to a full-wave result, and the drawing tuned from it for
// the band.
#include "fullwave/compensation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "circuit/response.h"
#include "lines/lines.h"

namespace quendrix::fullwave {

circuit::Circuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                               WidthSearchState& searches) {
  circuit::StripFault fault;
  circuit::Circuit circuit = circuit::physicalCircuit(fs, electricalSynthesis(fs), c, l.method, fault, searches);
  const circuit::Element feed = circuit::stripElement(c, system, l.feedLength, false, 0);
  circuit.elements.insert(circuit.elements.begin(), feed);
  circuit.elements.push_back(feed);
  circuit.zLoad = fs.z0;
  return circuit;
}

namespace {

// A microstrip element analysed at another width (msimp under the design's cover, 10 inches up).
void setWidth(circuit::Element& e, double width) {
  const auto w = static_cast<float>(width);
  if (e.model != circuit::LineModel::MICROSTRIP || w == e.w) return;
  e.w = w;
  const MicrostripStatic st = msimp(e.msEr, e.h, MICROSTRIP_COVER_HEIGHT, e.t, e.w);
  e.ef = st.ef;
  e.zo = st.zo;
  e.zoa = st.zoa;
}

// The strips of a mirror-symmetric board by pairs, each strip with its mirror image: first the
// stubs' pairs (stub k with stub n+1-k, the centre stub alone), then the lines'.
struct MirrorPairs {
  std::size_t stubs, lines, halfStubs, count;
  explicit MirrorPairs(const Layout& l)
      : stubs(l.stubs.size()), lines(l.lines.size()), halfStubs((stubs + 1) / 2), count(halfStubs + (lines + 1) / 2) {}
  bool stub(std::size_t p) const { return p < halfStubs; }
  // The first strip of pair p, an index into the stubs or the lines; the other is its mirror.
  std::size_t first(std::size_t p) const { return stub(p) ? p : p - halfStubs; }
  std::size_t mirror(std::size_t p) const { return (stub(p) ? stubs : lines) - 1 - first(p); }
  // The pair of stub (or line) k, 0-based.
  std::size_t of(bool isStub, std::size_t k) const {
    const std::size_t n = isStub ? stubs : lines;
    const std::size_t i = k < (n + 1) / 2 ? k : n - 1 - k;
    return isStub ? i : halfStubs + i;
  }
};

// Nelder and Mead's simplex from `start`, restarted from its best with a simplex half as large
// until it is `smallest` across: a minimax has ridges where the worst point changes hands, on
// which one simplex stalls.
std::vector<double> simplexSearch(const std::function<double(const std::vector<double>&)>& cost,
                                  std::vector<double> best, double size, double smallest) {
  const std::size_t n = best.size();
  double bestCost = cost(best);
  for (; size > smallest; size /= 2) {
    std::vector<std::vector<double>> simplex(n + 1, best);
    std::vector<double> value(n + 1, bestCost);
    for (std::size_t p = 0; p < n; ++p) {
      simplex[p + 1][p] += size;
      value[p + 1] = cost(simplex[p + 1]);
    }
    std::vector<std::size_t> order(n + 1);
    for (int step = 0; step < 300 * static_cast<int>(n); ++step) {
      for (std::size_t i = 0; i <= n; ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return value[a] < value[b]; });
      const std::size_t lo = order.front(), hi = order.back(), next = order[n - 1];
      if (value[hi] - value[lo] < 1e-9) break;
      std::vector<double> centre(n, 0.0);
      for (std::size_t i = 0; i <= n; ++i)
        if (i != hi)
          for (std::size_t p = 0; p < n; ++p) centre[p] += simplex[i][p] / static_cast<double>(n);
      auto along = [&](double a) {
        std::vector<double> x(n);
        for (std::size_t p = 0; p < n; ++p) x[p] = centre[p] + a * (simplex[hi][p] - centre[p]);
        return x;
      };
      auto take = [&](std::vector<double> x, double v) {
        simplex[hi] = std::move(x);
        value[hi] = v;
      };
      const std::vector<double> reflected = along(-1);
      const double r = cost(reflected);
      if (r < value[lo]) {
        std::vector<double> expanded = along(-2);
        const double e = cost(expanded);
        if (e < r) take(std::move(expanded), e);
        else take(reflected, r);
      } else if (r < value[next]) {
        take(reflected, r);
      } else {
        std::vector<double> contracted = along(r < value[hi] ? -0.5 : 0.5);
        const double c = cost(contracted);
        if (c < std::min(r, value[hi])) {
          take(std::move(contracted), c);
        } else {  // shrink towards the best
          for (std::size_t i = 0; i <= n; ++i) {
            if (i == lo) continue;
            for (std::size_t p = 0; p < n; ++p) simplex[i][p] = simplex[lo][p] + 0.5 * (simplex[i][p] - simplex[lo][p]);
            value[i] = cost(simplex[i]);
          }
        }
      }
    }
    for (std::size_t i = 0; i <= n; ++i) {
      if (value[i] < bestCost) {
        bestCost = value[i];
        best = simplex[i];
      }
    }
  }
  return best;
}

}  // namespace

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

JunctionFit fitJunction(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0) {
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
  const MirrorPairs pairs(l);
  const std::size_t stubs = pairs.stubs, lines = pairs.lines;
  Junction each;
  for (std::size_t k = 0; k < stubs; ++k) each.stubExtra.push_back(fit.shares.stub * throughWidth(l, k + 1) / 2.0);
  for (std::size_t k = 0; k < lines; ++k)
    each.lineExtra.push_back(fit.shares.line * (l.stubs[k].width + l.stubs[k + 1].width) / 2.0);
  double eachBest = misfit(junctionCircuit(board, l, each), used, f0);
  for (double step = 0.1 / MM_PER_INCH; step > 0.002 / MM_PER_INCH; step /= 2) {
    for (bool better = true; better;) {
      better = false;
      for (std::size_t p = 0; p < pairs.count; ++p) {
        std::vector<double>& v = pairs.stub(p) ? each.stubExtra : each.lineExtra;
        const std::size_t i = pairs.first(p), mirror = pairs.mirror(p);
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

BandTuning tuneForBand(const circuit::Circuit& board, const Layout& l, const Junction& fitted,
                       const std::vector<Sample>& em, const TuningGoal& goal, const std::vector<EarlierPass>& earlier) {
  // The values of the drawing that move, a value per mirror pair: first the strips' lengths in
  // the model (designed + y: the drawn lengths less the fitted shortening), then their widths
  // (designed + y). The tuning starts from the board as simulated.
  const MirrorPairs pairs(l);
  const std::size_t n = pairs.count;
  const std::size_t unknowns = goal.widths ? 2 * n : n;  // the first ones of y are tuned
  auto strip = [&](const Layout& of, std::size_t p) -> const DrawnStrip& {
    return pairs.stub(p) ? of.stubs[pairs.first(p)] : of.lines[pairs.first(p)];
  };
  auto shortening = [&](std::size_t p) {
    const std::vector<double>& v = pairs.stub(p) ? fitted.stubExtra : fitted.lineExtra;
    return pairs.first(p) < v.size() ? v[pairs.first(p)] : 0.0;
  };
  auto drawing = [&](const Layout& of) {
    std::vector<double> y(2 * n);
    for (std::size_t p = 0; p < n; ++p) {
      y[p] = strip(of, p).length - shortening(p) - strip(of, p).designed;
      y[n + p] = strip(of, p).width - strip(of, p).designedWidth;
    }
    return y;
  };
  const std::vector<double> start = drawing(l);

  // The model at y: the designed board with its strips so long and so wide.
  auto model = [&](const std::vector<double>& y) {
    circuit::Circuit c = board;
    for (circuit::Element& e : c.elements) {
      if (e.k < 1) continue;
      const std::size_t p = pairs.of(e.stub, static_cast<std::size_t>(e.k) - 1);
      e.length += y[p];
      setWidth(e, e.w + y[n + p]);
    }
    return c;
  };
  const circuit::Circuit asDrawn = model(start);
  // S11 in the band, S21 on the skirts.
  auto judged = [](const circuit::SParameters& s, bool skirt) { return skirt ? s.s21 : s.s11; };
  auto at = [&](const circuit::Circuit& c, double f) { return circuit::analyse(c, f, c.zSource, c.zSource); };

  // Where the board is judged, with what the fitted model misses there (the remainder): the band,
  // where the board also radiates (the power neither reflected nor transmitted, which a small
  // change of the strips leaves as it is), and the skirts, where the designed circuit loses from
  // 3 to 20 dB (from 0.5·f0 to 1.5·f0): there |S21| may exceed the design's by 1 dB at most, so
  // that the match is not bought by a wider band.
  struct Point {
    double f;
    bool skirt;
    Complex simulated, rest;  // the full-wave value, and it less the model's as drawn
    double radiated = 0, limit = 0;
    std::vector<Complex> slope;  // the model's error per change of y, learnt from earlier passes
  };
  std::vector<Point> points;
  BandTuning t;
  for (const Sample& s : em) {
    const bool inBand = s.f >= goal.flow - 1e-6 && s.f <= goal.fhigh + 1e-6;
    Point p{s.f, !inBand, inBand ? s.s11 : s.s21, {}, 0, 0, std::vector<Complex>(2 * n)};
    if (inBand) {
      p.radiated = std::max(0.0, 1.0 - std::norm(s.s11) - std::norm(s.s21));
      t.worstNow = std::max(t.worstNow, std::abs(s.s11));
      t.transmittedNow = std::min(t.transmittedNow, std::abs(s.s21));
    } else {
      if (s.f < 0.5 * board.f0 || s.f > 1.5 * board.f0) continue;
      const double designed = std::abs(at(board, s.f).s21);
      if (designed > std::pow(10.0, -3.0 / 20) || designed < std::pow(10.0, -20.0 / 20)) continue;
      p.limit = designed * std::pow(10.0, 1.0 / 20);
    }
    p.rest = p.simulated - judged(at(asDrawn, s.f), p.skirt);
    points.push_back(std::move(p));
  }

  // What earlier simulations teach (Broyden's update, as aggressive space mapping does it): the
  // full-wave change from this drawing to an earlier one, less the model's change, is the model's
  // error along that step; it is added in proportion to the step's share along it, so that the
  // prediction passes through every simulation of the design, not only the last.
  for (const EarlierPass& e : earlier) {
    const std::vector<double> then = drawing(e.layout);
    std::vector<double> step(then.size());
    double norm2 = 0;
    for (std::size_t q = 0; q < step.size(); ++q) {
      step[q] = then[q] - start[q];
      norm2 += step[q] * step[q];
    }
    if (!(norm2 > 0)) continue;
    const circuit::Circuit there = model(then);
    for (Point& p : points) {
      const auto earlierSample = std::find_if(e.samples.begin(), e.samples.end(),
                                              [&](const Sample& c) { return std::abs(c.f - p.f) < 1e-6; });
      if (earlierSample == e.samples.end()) continue;
      const Complex emChange = (p.skirt ? earlierSample->s21 : earlierSample->s11) - p.simulated;
      // The model's value as drawn is the simulated one less the remainder.
      Complex predictedChange = judged(at(there, p.f), p.skirt) - (p.simulated - p.rest);
      for (std::size_t q = 0; q < step.size(); ++q) predictedChange += p.slope[q] * step[q];
      const Complex error = emChange - predictedChange;
      for (std::size_t q = 0; q < step.size(); ++q) p.slope[q] += error * (step[q] / norm2);
    }
  }

  // The prediction at y: the largest |S11| over the band, the smallest |S21| there, and the most a
  // skirt's |S21| exceeds its limit.
  struct Prediction {
    double worstS11 = 0, transmitted = 1, over = 0;
  };
  auto predicted = [&](const std::vector<double>& y) {
    const circuit::Circuit c = model(y);
    Prediction r;
    for (const Point& p : points) {
      Complex v = judged(at(c, p.f), p.skirt) + p.rest;
      for (std::size_t q = 0; q < y.size(); ++q) v += p.slope[q] * (y[q] - start[q]);
      if (p.skirt) {
        r.over = std::max(r.over, std::abs(v) - p.limit);
      } else {
        r.worstS11 = std::max(r.worstS11, std::abs(v));
        r.transmitted = std::min(r.transmitted, std::sqrt(std::max(0.0, 1.0 - std::norm(v) - p.radiated)));
      }
    }
    return r;
  };
  // What is minimized: the worse of the largest |S11| and the |S11| that would lose as much as the
  // band's largest loss (the board radiates, so its loss exceeds its mismatch), down to the
  // target; the skirts' excess; and the changes, 0.001 of |S11| for a change of 0.1 mm.
  const double unit = 0.1 / MM_PER_INCH;
  auto full = [&](const std::vector<double>& x) {
    std::vector<double> y = start;
    std::copy(x.begin(), x.end(), y.begin());
    return y;
  };
  auto cost = [&](const std::vector<double>& x) {
    double changes = 0;
    for (std::size_t p = 0; p < unknowns; ++p) changes += ((x[p] - start[p]) / unit) * ((x[p] - start[p]) / unit);
    const Prediction p = predicted(full(x));
    const double lost = std::sqrt(std::max(0.0, 1.0 - p.transmitted * p.transmitted));
    return std::max({p.worstS11, lost, goal.target}) + p.over + 0.001 * changes;
  };
  // From a simplex 0.4 mm across down to one of a micrometre.
  const std::vector<double> y =
      full(simplexSearch(cost, std::vector<double>(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(unknowns)),
                         4 * unit, 0.01 * unit));
  const Prediction tuned = predicted(y);
  t.worstTuned = tuned.worstS11;
  t.transmittedTuned = tuned.transmitted;

  // Drawn = designed + y + the fitted shortening; the widths designed + y, where they differ.
  Junction& j = t.compensation;
  j.stubExtra.assign(pairs.stubs, 0.0);
  j.lineExtra.assign(pairs.lines, 0.0);
  const bool widened = std::any_of(y.begin() + static_cast<std::ptrdiff_t>(n), y.end(), [](double w) { return w != 0; });
  if (widened) {
    j.stubWiden.assign(pairs.stubs, 0.0);
    j.lineWiden.assign(pairs.lines, 0.0);
  }
  for (std::size_t p = 0; p < n; ++p) {
    const bool stub = pairs.stub(p);
    for (const std::size_t k : {pairs.first(p), pairs.mirror(p)}) {
      (stub ? j.stubExtra : j.lineExtra)[k] = y[p] + shortening(p);
      if (widened) (stub ? j.stubWiden : j.lineWiden)[k] = y[n + p];
    }
  }
  return t;
}

}  // namespace quendrix::fullwave
