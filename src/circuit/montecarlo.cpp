// The Monte-Carlo tolerance study: draws, boards, their figures and the statistics over them.
#include "circuit/montecarlo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <thread>

#include "circuit/passband.h"
#include "lines/lines.h"

namespace quendrix::circuit {


const char* quantityName(Quantity q) {
  switch (q) {
    case Quantity::ER: return "er";
    case Quantity::H: return "h";
    case Quantity::T: return "t";
    case Quantity::W: return "w";
    case Quantity::LENGTH: return "length";
  }
  return "";
}

namespace {

// SplitMix64's finaliser: a bijection of 64-bit words whose outputs pass the usual tests of
// randomness even for consecutive inputs, which is what a counter-based generator needs.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A uniform number in [0, 1) that depends only on (seed, board, stream): 53 random bits.
double uniform(std::uint64_t seed, std::uint64_t board, std::uint64_t stream) {
  const std::uint64_t x = mix(mix(mix(seed) ^ board) ^ stream);
  return static_cast<double>(x >> 11) * 0x1.0p-53;
}

// Draw k of a board, in units of its tolerance: uniform in [-1, 1), or normal with standard
// deviation 1/3 (the tolerance is three sigma) by Box and Muller, cut at six sigma.
double unitDraw(bool normal, std::uint64_t seed, std::uint64_t board, std::uint64_t k) {
  const double u1 = uniform(seed, board, 2 * k);
  if (!normal) return 2.0 * u1 - 1.0;
  const double u2 = uniform(seed, board, 2 * k + 1);
  const double z = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(2.0 * std::numbers::pi * u2);
  return std::clamp(z, -6.0, 6.0) / 3.0;
}

std::string stripLabel(const Element& e) {
  return e.stub ? "stub" + std::to_string(e.k) : "line" + std::to_string(e.k) + "_" + std::to_string(e.k + 1);
}

bool isMicrostrip(const Element& e) { return e.model == LineModel::MICROSTRIP; }

}  // namespace

BoardDraws drawBoard(const Tolerances& tol, std::uint64_t seed, std::uint64_t board, std::size_t strips) {
  BoardDraws d;
  const auto draw = [&](std::uint64_t k, double size) { return size == 0 ? 0.0 : size * unitDraw(tol.normal, seed, board, k); };
  d.er = draw(0, tol.er);
  d.h = draw(1, tol.h);
  d.t = draw(2, tol.t);
  d.w = draw(3, tol.w);
  d.wLocal.resize(strips);
  d.length.resize(strips);
  for (std::size_t j = 0; j < strips; ++j) {
    d.wLocal[j] = tol.wLocal ? draw(4 + 2 * j, tol.w) : 0.0;
    d.length[j] = draw(5 + 2 * j, tol.length);
  }
  return d;
}

Circuit perturbedCircuit(const Circuit& nominal, const Construction& c, const BoardDraws& d) {
  Circuit b = nominal;
  for (std::size_t j = 0; j < b.elements.size(); ++j) {
    const Element& e = nominal.elements[j];
    Construction moved = c;
    moved.er = static_cast<float>((isMicrostrip(e) ? e.msEr : e.er) * (1.0 + d.er));
    moved.height = static_cast<float>(e.h + d.h);
    moved.thick = static_cast<float>(e.t + d.t);
    Strip s;
    s.w = static_cast<float>(e.w + d.w + d.wLocal[j]);
    s.realizable = true;
    // Stripline strips are TEM lines of the impedance their cross-section has; a microstrip
    // strip gets its static analysis in stripElement.
    if (!isMicrostrip(e)) s.z = slzo(moved.height, moved.er, moved.thick, s.w);
    Element moving = stripElement(moved, s, e.length + d.length[j], e.stub, e.k);
    moving.losses = e.losses;
    b.elements[j] = moving;
  }
  return b;
}

double maskCrossing(const Circuit& c, double edge, double bandwidth, bool lowEdge, double level) {
  const auto loss = [&](double f) { return portLosses(c, f, c.zSource, c.zLoad).insertion; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Steps of 1/64 of the bandwidth, at most half of it away from the edge.
  const double step = bandwidth / 64.0;
  const bool above = loss(edge) > level;
  // Outward (away from the passband) when the edge passes, inward when it fails.
  const double direction = (lowEdge ? -1.0 : 1.0) * (above ? -1.0 : 1.0);
  double inside = edge, outside = edge;  // inside: loss at most level; outside: above it
  double f = edge;
  bool found = false;
  for (int i = 1; i <= 32; ++i) {
    const double g = edge + direction * step * i;
    if (!(g > 0)) break;
    if ((loss(g) > level) != above) {
      (above ? inside : outside) = g;
      (above ? outside : inside) = f;
      found = true;
      break;
    }
    f = g;
  }
  if (!found) return nan;
  // Regula falsi in Illinois's form (the retained end's excess halved when it is kept twice)
  // to a millionth of the edge frequency or 1e-9 dB of the level; bisection is three times
  // slower on these smooth, monotonic flanks.
  double gIn = loss(inside) - level, gOut = loss(outside) - level;
  int kept = 0;  // +1: inside kept last time, -1: outside
  double x = 0.5 * (inside + outside);
  for (int i = 0; i < 100 && std::fabs(outside - inside) > 1e-6 * edge; ++i) {
    x = gOut == gIn ? 0.5 * (inside + outside) : inside - gIn * (outside - inside) / (gOut - gIn);
    if (!(x > std::min(inside, outside) && x < std::max(inside, outside))) x = 0.5 * (inside + outside);
    const double g = loss(x) - level;
    if (std::fabs(g) < 1e-9) return x;
    if (g > 0) {
      outside = x;
      gOut = g;
      if (kept == 1) gIn *= 0.5;
      kept = 1;
    } else {
      inside = x;
      gIn = g;
      if (kept == -1) gOut *= 0.5;
      kept = -1;
    }
  }
  return 0.5 * (inside + outside);
}

BoardBand boardBand(const Circuit& c, double flow, double fhigh, double stopAbove) {
  const auto loss = [&](double f) { return portLosses(c, f, c.zSource, c.zLoad).insertion; };
  int stubs = 0;
  for (const Element& e : c.elements) stubs += e.stub ? 1 : 0;
  // The samples of the passband figures: about SAMPLES_PER_LOBE to each ripple lobe.
  const int intervals = SAMPLES_PER_LOBE * (stubs + 1);
  const double step = (fhigh - flow) / intervals;
  const auto at = [&](int i) { return i == intervals ? fhigh : flow + step * i; };
  std::vector<double> sample(static_cast<std::size_t>(intervals) + 1);
  BoardBand b;
  b.largestLoss = -1.0;
  for (int i = 0; i <= intervals; ++i) {
    const double l = loss(at(i));
    sample[static_cast<std::size_t>(i)] = l;
    b.largestLoss = std::max(b.largestLoss, l);
    if (l > stopAbove) return b;  // fails whatever its true maximum
  }
  b.lossLow = sample.front();
  b.lossHigh = sample.back();
  // Every interior sampled maximum refined by successive parabolic interpolation through the best
  // three points (the loss is smooth and near-quadratic at a ripple maximum): each step lands
  // on the vertex and keeps the bracket; it stops when a step gains less than PARABOLA_TOLERANCE.
  constexpr double PARABOLA_TOLERANCE = 1e-6;  // dB, far within the 0.001 dB wanted
  for (int i = 1; i < intervals; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!(sample[k] >= sample[k - 1] && sample[k] >= sample[k + 1])) continue;
    // Only pass or fail wanted (stopAbove finite): a maximum whose three samples put their
    // parabola's vertex well below the level cannot reach it. "Well": by twice the vertex's gain
    // over the sample and 0.01 dB, where the refinement moves a vertex by a small fraction of
    // that gain.
    if (std::isfinite(stopAbove)) {
      const double curvature = 2.0 * sample[k] - sample[k - 1] - sample[k + 1];
      const double rise = sample[k + 1] - sample[k - 1];
      const double gain = curvature > 0 ? rise * rise / (8.0 * curvature) : std::numeric_limits<double>::infinity();
      if (sample[k] + 2.0 * gain + 0.01 < stopAbove) continue;
    }
    double x0 = at(i - 1), x1 = at(i), x2 = at(i + 1);
    double y0 = sample[k - 1], y1 = sample[k], y2 = sample[k + 1];
    for (int iteration = 0; iteration < 12; ++iteration) {
      const double d1 = (x1 - x0) * (y1 - y2), d2 = (x1 - x2) * (y1 - y0);
      const double denominator = d1 - d2;
      if (!(denominator != 0)) break;
      const double x = x1 - 0.5 * ((x1 - x0) * d1 - (x1 - x2) * d2) / denominator;
      if (!(x > x0 && x < x2) || x == x1) break;
      const double y = loss(x);
      const double gain = y - y1;
      if (y >= y1) {
        // The vertex is the new best: the old best becomes the bracket's side toward it.
        if (x < x1) {
          x2 = x1;
          y2 = y1;
        } else {
          x0 = x1;
          y0 = y1;
        }
        x1 = x;
        y1 = y;
      } else if (x < x1) {
        x0 = x;
        y0 = y;
      } else {
        x2 = x;
        y2 = y;
      }
      if (std::fabs(gain) < PARABOLA_TOLERANCE) break;
    }
    b.largestLoss = std::max(b.largestLoss, y1);
    if (b.largestLoss > stopAbove) return b;
  }
  return b;
}

BoardFigures boardFigures(const Circuit& c, const FilterSpec& fs, const Mask& mask) {
  BoardFigures b;
  const BoardBand band = boardBand(c, fs.flow, fs.fhigh, std::numeric_limits<double>::infinity());
  b.largestLoss = band.largestLoss;
  b.lossLow = band.lossLow;
  b.lossHigh = band.lossHigh;
  b.skirtAttenuation = portLosses(c, mask.skirt, c.zSource, c.zLoad).insertion;
  const double bandwidth = static_cast<double>(fs.fhigh) - fs.flow;
  b.crossLow = maskCrossing(c, fs.flow, bandwidth, true, mask.maxLoss);
  b.crossHigh = maskCrossing(c, fs.fhigh, bandwidth, false, mask.maxLoss);
  b.pass = b.largestLoss <= mask.maxLoss && b.skirtAttenuation >= mask.attenuation;
  return b;
}

bool boardPasses(const Circuit& c, const FilterSpec& fs, const Mask& mask) {
  // The skirt first: one frequency, where many a board already fails.
  if (!(portLosses(c, mask.skirt, c.zSource, c.zLoad).insertion >= mask.attenuation)) return false;
  return boardBand(c, fs.flow, fs.fhigh, mask.maxLoss).largestLoss <= mask.maxLoss;
}

Percentiles percentiles(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }), values.end());
  Percentiles p;
  p.count = values.size();
  if (values.empty()) {
    p.p5 = p.p50 = p.p95 = std::numeric_limits<double>::quiet_NaN();
    return p;
  }
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    const double pos = q * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (pos - static_cast<double>(lo)) * (values[hi] - values[lo]);
  };
  p.p5 = at(0.05);
  p.p50 = at(0.50);
  p.p95 = at(0.95);
  return p;
}

Interval wilsonInterval(std::size_t pass, std::size_t n) {
  if (n == 0) return {0.0, 1.0};
  const double z = 1.959964;
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(pass) / nn;
  const double z2n = z * z / nn;
  const double centre = (p + z2n / 2.0) / (1.0 + z2n);
  const double half = z / (1.0 + z2n) * std::sqrt(p * (1.0 - p) / nn + z2n / (4.0 * nn));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Mask studyMask(const Study& s, const MonteCarloRequest& mc, const Defaults& d) {
  Mask m;
  m.maxLoss = mc.maxLossGiven ? mc.maxLoss : static_cast<double>(s.fs.ripple) + DEFAULT_LOSS_MARGIN;
  const Skirt record = skirtOfRecord(s.fs, d);
  m.skirt = mc.maskSkirt != 0 ? mc.maskSkirt : record.f1;
  m.attenuation = mc.maskAttenuation != 0 ? mc.maskAttenuation : record.a1;
  return m;
}

std::optional<MaskFault> maskFault(const Study& s, const MonteCarloRequest& mc, const Defaults& d) {
  const Mask m = studyMask(s, mc, d);
  const bool byDefault = !(s.fs.nFromSkirt || mc.maskSkirt != 0);
  if (!(m.skirt > 0) || !(m.skirt < s.fs.flow || m.skirt > s.fs.fhigh))
    return MaskFault{MaskFault::Kind::SKIRT_IN_PASSBAND, m.skirt, byDefault};
  if (!(m.skirt <= MAX_MASK_SKIRT)) return MaskFault{MaskFault::Kind::SKIRT_TOO_HIGH, m.skirt, byDefault};
  if (!(m.attenuation > 0)) return MaskFault{MaskFault::Kind::NO_ATTENUATION, m.attenuation, byDefault};
  return std::nullopt;
}

namespace {

// The tolerances with every one but q at 0.
Tolerances alone(const Tolerances& t, Quantity q) {
  Tolerances a;
  a.normal = t.normal;
  switch (q) {
    case Quantity::ER: a.er = t.er; break;
    case Quantity::H: a.h = t.h; break;
    case Quantity::T: a.t = t.t; break;
    case Quantity::W: a.w = t.w; a.wLocal = t.wLocal; break;
    case Quantity::LENGTH: a.length = t.length; break;
  }
  return a;
}

double toleranceOf(const Tolerances& t, Quantity q) {
  switch (q) {
    case Quantity::ER: return t.er;
    case Quantity::H: return t.h;
    case Quantity::T: return t.t;
    case Quantity::W: return t.w;
    case Quantity::LENGTH: return t.length;
  }
  return 0;
}

// Boards 0..n-1 shared among the threads by an atomic counter; work(i) writes only board i's own
// slots, so the result does not depend on which thread took which board.
template <typename Work>
void forEachBoard(std::size_t n, int threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i = next++; i < n; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

std::size_t passedOf(const std::vector<BoardFigures>& boards) {
  return static_cast<std::size_t>(std::count_if(boards.begin(), boards.end(), [](const BoardFigures& b) { return b.pass; }));
}

}  // namespace

std::optional<ReachFault> reachFault(const Study& s, const Tolerances& tol) {
  const Construction& c = s.request.c;
  const double k = tol.reach();
  if (!(c.er * (1.0 - k * tol.er) >= 1.0)) return ReachFault{Quantity::ER, tol.er, c.er, {}, {}};
  if (!(c.thick - k * tol.t >= 0.0)) return ReachFault{Quantity::T, tol.t, c.thick, {}, {}};
  if (!(c.height - k * tol.h > c.thick + k * tol.t)) return ReachFault{Quantity::H, tol.h, c.height, {}, {}};
  const double etch = k * tol.w * (tol.wLocal ? 2.0 : 1.0);
  for (const Circuit& circuit : s.circuits) {
    for (const Element& e : circuit.elements) {
      if (!(e.w - etch > 0.0)) return ReachFault{Quantity::W, tol.w, e.w, circuit.method, stripLabel(e)};
      if (!(e.length - k * tol.length > 0.0))
        return ReachFault{Quantity::LENGTH, tol.length, e.length, circuit.method, stripLabel(e)};
    }
  }
  return std::nullopt;
}

MonteCarloStudy runMonteCarlo(const Study& s, const MonteCarloRequest& mc, const Mask& mask, bool envelope) {
  MonteCarloStudy r;
  r.request = mc;
  r.mask = mask;
  const unsigned cores = std::thread::hardware_concurrency();
  r.threadsUsed = mc.threads > 0 ? mc.threads : static_cast<int>(cores == 0 ? 1 : cores);
  const auto n = static_cast<std::size_t>(mc.boards);
  const std::size_t strips = s.circuits.front().elements.size();
  for (const Element& e : s.circuits.front().elements) r.stripNames.push_back(stripLabel(e));
  const Construction& con = s.request.c;
  const std::size_t methods = s.circuits.size();
  const std::size_t points = s.frequencies.size();

  r.methods.resize(methods);
  r.draws.resize(n);
  std::vector<std::vector<double>> s21(methods);  // board-major: s21[m][i·points + p]
  for (std::size_t m = 0; m < methods; ++m) {
    r.methods[m].boards.resize(n);
    r.methods[m].nominal = boardFigures(s.circuits[m], s.fs, mask);
    if (envelope) s21[m].resize(n * points);
  }
  forEachBoard(n, r.threadsUsed, [&](std::size_t i) {
    r.draws[i] = drawBoard(mc.tol, mc.seed, i, strips);
    for (std::size_t m = 0; m < methods; ++m) {
      const Circuit c = perturbedCircuit(s.circuits[m], con, r.draws[i]);
      r.methods[m].boards[i] = boardFigures(c, s.fs, mask);
      if (!envelope) continue;
      for (std::size_t p = 0; p < points; ++p) s21[m][i * points + p] = reportedDb(analyse(c, s.frequencies[p]).s21Db);
    }
  });
  for (MethodStudy& ms : r.methods) {
    ms.passed = passedOf(ms.boards);
    ms.yield = wilsonInterval(ms.passed, n);
  }

  // The yield with each tolerance alone: the same boards (the same draws of that quantity) with
  // every other tolerance at 0. With a single tolerance in force it is the study itself.
  const auto inForce = std::count_if(std::begin(QUANTITIES), std::end(QUANTITIES), [&](Quantity q) { return toleranceOf(mc.tol, q) != 0; });
  for (std::size_t qi = 0; qi < std::size(QUANTITIES); ++qi) {
    const Quantity q = QUANTITIES[qi];
    if (toleranceOf(mc.tol, q) == 0) continue;
    if (inForce == 1) {
      for (MethodStudy& ms : r.methods) ms.aloneYield[qi] = static_cast<double>(ms.passed) / static_cast<double>(n);
      continue;
    }
    const Tolerances only = alone(mc.tol, q);
    std::vector<std::vector<char>> pass(methods, std::vector<char>(n));
    forEachBoard(n, r.threadsUsed, [&](std::size_t i) {
      const BoardDraws d = drawBoard(only, mc.seed, i, strips);
      for (std::size_t m = 0; m < methods; ++m) {
        const Circuit c = perturbedCircuit(s.circuits[m], con, d);
        pass[m][i] = boardPasses(c, s.fs, mask) ? 1 : 0;
      }
    });
    for (std::size_t m = 0; m < methods; ++m) {
      const auto k = std::count(pass[m].begin(), pass[m].end(), 1);
      r.methods[m].aloneYield[qi] = static_cast<double>(k) / static_cast<double>(n);
    }
  }

  if (envelope) {
    for (std::size_t m = 0; m < methods; ++m) {
      Envelope& env = r.methods[m].envelope;
      std::vector<double> column(n);
      for (std::size_t p = 0; p < points; ++p) {
        for (std::size_t i = 0; i < n; ++i) column[i] = s21[m][i * points + p];
        const auto [lo, hi] = std::minmax_element(column.begin(), column.end());
        env.low.push_back(*lo);
        env.high.push_back(*hi);
        const Percentiles pc = percentiles(column);
        env.p5.push_back(pc.p5);
        env.p50.push_back(pc.p50);
        env.p95.push_back(pc.p95);
      }
    }
  }
  return r;
}

}  // namespace quendrix::circuit
