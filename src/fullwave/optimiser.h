// Generic searches for the least of a cost over a vector of reals, and Broyden's rank-one update
// of a linear correction to a model. Nothing here knows a board: the junction fit and the tuning
// for the band (compensation.cpp, tuning.cpp) give them their costs.
//
// Every search is deterministic: the same cost gives the same points in the same order, so the
// same result to the last bit.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace quendrix::fullwave {

// What a search minimizes: a cost of a point.
using Cost = std::function<double(const std::vector<double>&)>;

// The stopping rules of simplexSearch.
struct SimplexRules {
  double size = 1;            // the first simplex's extent along each unknown
  double smallest = 1e-6;     // restarts end once the simplex (halved each time) is no larger
  int stepsPerUnknown = 300;  // each simplex takes at most this many steps per unknown
  double flat = 1e-9;         // a simplex whose costs span less than this has converged
};

// Nelder and Mead's simplex from `start` (reflection 1, expansion 2, contraction 1/2, shrink 1/2
// towards the best), the first simplex `rules.size` along each unknown from its corner `start`.
// Each simplex moves until its costs span less than `rules.flat` or it has taken
// `rules.stepsPerUnknown` steps per unknown; then it is restarted from the best point found so far
// with half its size, until that size is `rules.smallest` or less. A minimax has ridges where the
// worst point changes hands, on which one simplex stalls: the restarts take it on.
// Gives the best point found (start itself when nothing was better).
std::vector<double> simplexSearch(const Cost& cost, std::vector<double> start, const SimplexRules& rules);

// The best point a search has found, and its cost (INFINITY: none yet).
struct SearchBest {
  std::vector<double> x;
  double cost = INFINITY;
};

// A grid over two unknowns: every point (from0 + i·step, from1 + j·step) for i and j from 0 to
// count, j the inner loop. A point whose cost is lower than best's takes its place (of equal
// costs, the one found first stays).
void gridSearch(const Cost& cost, double from0, double from1, double step, int count, SearchBest& best);

// A coordinate search from x: each group of unknowns in turn (the indices moved together, by the
// same amount) tried `step` up, then `step` down, the first move that lowers the cost below
// (1 - gain) of the best kept; the groups are gone through again until none moves, then step is
// halved, while it is larger than `smallest`. x is left at the best point; gives its cost.
// A move not kept is undone by subtracting the step again, as a search by hand would.
double coordinateSearch(const Cost& cost, std::vector<double>& x, const std::vector<std::vector<std::size_t>>& groups,
                        double step, double smallest, double gain);

using Complex = std::complex<double>;

// Broyden's rank-one update of one row J of a linear correction to a model (a complex output of
// real inputs), as aggressive space mapping uses it: over the step s, the model alone changed its
// output by `modelled` and the true output changed by `observed`. The row gains
//   (observed - (modelled + J·s)) · sᵀ / (sᵀ·s),
// so that afterwards modelled + J·s = observed (the secant condition), and J·v is unchanged for
// every v orthogonal to s. A step of length 0 changes nothing.
void broydenUpdate(std::vector<Complex>& J, const std::vector<double>& s, const Complex& modelled,
                   const Complex& observed);

}  // namespace quendrix::fullwave
