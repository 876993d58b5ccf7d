// Generic searches for the least of a cost, and Broyden's update.
#include "fullwave/optimiser.h"

#include <algorithm>
#include <utility>

namespace quendrix::fullwave {

namespace {

// A simplex of n + 1 points and their costs.
struct Simplex {
  std::vector<std::vector<double>> points;
  std::vector<double> value;
};

// The simplex with its corner at `corner` (of cost cornerCost) and one point `size` along each
// unknown from it.
Simplex simplexAt(const Cost& cost, const std::vector<double>& corner, double cornerCost, double size) {
  const std::size_t n = corner.size();
  Simplex s{std::vector<std::vector<double>>(n + 1, corner), std::vector<double>(n + 1, cornerCost)};
  for (std::size_t p = 0; p < n; ++p) {
    s.points[p + 1][p] += size;
    s.value[p + 1] = cost(s.points[p + 1]);
  }
  return s;
}

// One step of Nelder and Mead: the worst point (hi) reflected through the centre of the others,
// then expanded, or contracted, or the whole simplex shrunk towards the best (lo); `next` is the
// second worst. Gives false when the simplex has converged (its costs span less than flat).
bool nelderMeadStep(const Cost& cost, Simplex& s, std::vector<std::size_t>& order, double flat) {
  const std::size_t n = s.points.size() - 1;
  for (std::size_t i = 0; i <= n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return s.value[a] < s.value[b]; });
  const std::size_t lo = order.front(), hi = order.back(), next = order[n - 1];
  if (s.value[hi] - s.value[lo] < flat) return false;
  std::vector<double> centre(n, 0.0);
  for (std::size_t i = 0; i <= n; ++i)
    if (i != hi)
      for (std::size_t p = 0; p < n; ++p) centre[p] += s.points[i][p] / static_cast<double>(n);
  // The point a times as far from the centre as the worst one (negative: beyond the centre).
  auto along = [&](double a) {
    std::vector<double> x(n);
    for (std::size_t p = 0; p < n; ++p) x[p] = centre[p] + a * (s.points[hi][p] - centre[p]);
    return x;
  };
  auto take = [&](std::vector<double> x, double v) {
    s.points[hi] = std::move(x);
    s.value[hi] = v;
  };
  const std::vector<double> reflected = along(-1);
  const double r = cost(reflected);
  if (r < s.value[lo]) {
    std::vector<double> expanded = along(-2);
    const double e = cost(expanded);
    if (e < r) take(std::move(expanded), e);
    else take(reflected, r);
  } else if (r < s.value[next]) {
    take(reflected, r);
  } else {
    std::vector<double> contracted = along(r < s.value[hi] ? -0.5 : 0.5);
    const double c = cost(contracted);
    if (c < std::min(r, s.value[hi])) {
      take(std::move(contracted), c);
    } else {  // shrink towards the best
      for (std::size_t i = 0; i <= n; ++i) {
        if (i == lo) continue;
        for (std::size_t p = 0; p < n; ++p) s.points[i][p] = s.points[lo][p] + 0.5 * (s.points[i][p] - s.points[lo][p]);
        s.value[i] = cost(s.points[i]);
      }
    }
  }
  return true;
}

}  // namespace

std::vector<double> simplexSearch(const Cost& cost, std::vector<double> start, const SimplexRules& rules) {
  std::vector<double> best = std::move(start);
  const std::size_t n = best.size();
  double bestCost = cost(best);
  for (double size = rules.size; size > rules.smallest; size /= 2) {
    Simplex s = simplexAt(cost, best, bestCost, size);
    std::vector<std::size_t> order(n + 1);
    for (int step = 0; step < rules.stepsPerUnknown * static_cast<int>(n); ++step) {
      if (!nelderMeadStep(cost, s, order, rules.flat)) break;
    }
    for (std::size_t i = 0; i <= n; ++i) {
      if (s.value[i] < bestCost) {
        bestCost = s.value[i];
        best = s.points[i];
      }
    }
  }
  return best;
}

void gridSearch(const Cost& cost, double from0, double from1, double step, int count, SearchBest& best) {
  for (int i = 0; i <= count; ++i) {
    for (int j = 0; j <= count; ++j) {
      std::vector<double> x{from0 + i * step, from1 + j * step};
      const double c = cost(x);
      if (c < best.cost) {
        best.cost = c;
        best.x = std::move(x);
      }
    }
  }
}

double coordinateSearch(const Cost& cost, std::vector<double>& x, const std::vector<std::vector<std::size_t>>& groups,
                        double step, double smallest, double gain) {
  double best = cost(x);
  for (; step > smallest; step /= 2) {
    for (bool better = true; better;) {
      better = false;
      for (const std::vector<std::size_t>& group : groups) {
        for (const double d : {step, -step}) {
          for (const std::size_t i : group) x[i] += d;
          const double c = cost(x);
          if (c < best * (1 - gain)) {
            best = c;
            better = true;
            break;
          }
          for (const std::size_t i : group) x[i] -= d;
        }
      }
    }
  }
  return best;
}

void broydenUpdate(std::vector<Complex>& J, const std::vector<double>& s, const Complex& modelled,
                   const Complex& observed) {
  double norm2 = 0;
  for (const double v : s) norm2 += v * v;
  if (!(norm2 > 0)) return;
  Complex predicted = modelled;
  for (std::size_t q = 0; q < s.size(); ++q) predicted += J[q] * s[q];
  const Complex error = observed - predicted;
  for (std::size_t q = 0; q < s.size(); ++q) J[q] += error * (s[q] / norm2);
}

}  // namespace quendrix::fullwave
