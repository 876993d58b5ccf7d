// The generic searches and Broyden's update on functions whose minima and maps are known.
#include "fullwave/optimiser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quendrix::fullwave {
namespace {

// A quadratic bowl with its least value 3 at (1.5, -2.25, 0.75), its axes scaled unequally.
double shiftedQuadratic(const std::vector<double>& x) {
  const double a = x[0] - 1.5, b = x[1] + 2.25, c = x[2] - 0.75;
  return 3 + a * a + 4 * b * b + 0.25 * c * c;
}

// Rosenbrock's valley, least value 0 at (1, 1).
double rosenbrock(const std::vector<double>& x) {
  const double a = 1 - x[0], b = x[1] - x[0] * x[0];
  return a * a + 100 * b * b;
}

TEST(Optimiser, SimplexFindsTheMinimumOfAShiftedQuadratic) {
  int calls = 0;
  const Cost cost = [&](const std::vector<double>& x) {
    ++calls;
    return shiftedQuadratic(x);
  };
  SimplexRules rules;
  rules.size = 1;
  rules.smallest = 1e-6;
  const std::vector<double> x = simplexSearch(cost, {0, 0, 0}, rules);
  ASSERT_EQ(x.size(), 3u);
  // Within 1e-4 of the minimum along every axis (the simplex stops when its costs span 1e-9).
  EXPECT_NEAR(x[0], 1.5, 1e-4);
  EXPECT_NEAR(x[1], -2.25, 1e-4);
  EXPECT_NEAR(x[2], 0.75, 1e-4);
  EXPECT_NEAR(shiftedQuadratic(x), 3, 1e-8);
  EXPECT_GT(calls, 0);
}

TEST(Optimiser, SimplexFollowsRosenbrocksValley) {
  SimplexRules rules;
  rules.size = 0.5;
  rules.smallest = 1e-7;
  rules.flat = 1e-14;
  const std::vector<double> x = simplexSearch(rosenbrock, {-1.2, 1.0}, rules);
  EXPECT_NEAR(x[0], 1, 1e-3);
  EXPECT_NEAR(x[1], 1, 2e-3);
  EXPECT_LT(rosenbrock(x), 1e-6);
}

TEST(Optimiser, SimplexStoppingRules) {
  // No restart at all when the first simplex is already as small as the smallest: the start.
  SimplexRules none;
  none.size = 1e-3;
  none.smallest = 1e-3;
  EXPECT_EQ(simplexSearch(shiftedQuadratic, {0, 0, 0}, none), (std::vector<double>{0, 0, 0}));
  // A step limit bounds the cost's calls: one for the start, and per restart n for the simplex
  // and at most n + 2 a step (a reflection, a contraction and a shrink), n = 2 here.
  int calls = 0;
  const Cost counted = [&](const std::vector<double>& x) {
    ++calls;
    return rosenbrock(x);
  };
  SimplexRules few;
  few.size = 0.5;
  few.smallest = 0.2;  // two simplexes: 0.5 and 0.25
  few.stepsPerUnknown = 3;
  simplexSearch(counted, {-1.2, 1.0}, few);
  EXPECT_LE(calls, 1 + 2 * (2 + 6 * 4));
  EXPECT_GT(calls, 1 + 2 * 2);
  // The search is deterministic: the same cost, the same point to the last bit.
  SimplexRules rules;
  rules.size = 0.5;
  rules.smallest = 1e-5;
  EXPECT_EQ(simplexSearch(rosenbrock, {-1.2, 1.0}, rules), simplexSearch(rosenbrock, {-1.2, 1.0}, rules));
}

TEST(Optimiser, GridSearchKeepsTheFirstLeastPoint) {
  const Cost bowl = [](const std::vector<double>& x) {
    return (x[0] - 0.3) * (x[0] - 0.3) + (x[1] + 0.2) * (x[1] + 0.2);
  };
  SearchBest best;
  gridSearch(bowl, -1, -1, 0.1, 20, best);
  ASSERT_EQ(best.x.size(), 2u);
  EXPECT_NEAR(best.x[0], 0.3, 1e-12);
  EXPECT_NEAR(best.x[1], -0.2, 1e-12);
  EXPECT_NEAR(best.cost, 0, 1e-20);
  // A finer grid elsewhere that finds nothing better leaves the best alone.
  const SearchBest before = best;
  gridSearch(bowl, 2, 2, 0.01, 5, best);
  EXPECT_EQ(best.x, before.x);
  // Of equal costs the first point stays: a flat cost keeps the grid's corner.
  SearchBest flat;
  gridSearch([](const std::vector<double>&) { return 1.0; }, 0.5, 0.25, 0.1, 3, flat);
  EXPECT_EQ(flat.x, (std::vector<double>{0.5, 0.25}));
}

TEST(Optimiser, CoordinateSearchMovesGroupsTogether) {
  // Unknowns 0 and 2 always move together (a mirror pair), 1 alone; the least of the cost along
  // those moves is at x0 = x2 = 0.4, x1 = -0.3.
  const Cost cost = [](const std::vector<double>& x) {
    return (x[0] - 0.4) * (x[0] - 0.4) + (x[2] - 0.4) * (x[2] - 0.4) + (x[1] + 0.3) * (x[1] + 0.3) + 1;
  };
  std::vector<double> x{0, 0, 0};
  const double best = coordinateSearch(cost, x, {{0, 2}, {1}}, 0.1, 0.001, 1e-12);
  EXPECT_EQ(x[0], x[2]);
  EXPECT_NEAR(x[0], 0.4, 1e-3);
  EXPECT_NEAR(x[1], -0.3, 1e-3);
  EXPECT_DOUBLE_EQ(best, cost(x));
  // A point where no move gains is left where it is, to the rounding of the moves undone (a step
  // added and subtracted again).
  std::vector<double> there{0.4, -0.3, 0.4};
  EXPECT_EQ(coordinateSearch(cost, there, {{0, 2}, {1}}, 0.1, 0.001, 1e-12), 1.0);
  EXPECT_NEAR(there[0], 0.4, 1e-15);
  EXPECT_NEAR(there[1], -0.3, 1e-15);
  EXPECT_NEAR(there[2], 0.4, 1e-15);
}

TEST(Optimiser, BroydenUpdateMeetsTheSecantConditionOfALinearMap) {
  // A linear map A (two complex outputs of three real inputs), learnt by rows from J = 0 with a
  // model that knows nothing (modelled = 0): after the step s, J·s = A·s for every row.
  const std::vector<std::vector<Complex>> A = {{{1, 2}, {-0.5, 0}, {0, 3}}, {{0.25, -1}, {2, 2}, {-1, 0.5}}};
  auto times = [](const std::vector<Complex>& row, const std::vector<double>& v) {
    Complex r = 0;
    for (std::size_t q = 0; q < v.size(); ++q) r += row[q] * v[q];
    return r;
  };
  std::vector<std::vector<Complex>> J(2, std::vector<Complex>(3));
  const std::vector<double> s{0.3, -1.1, 0.7};
  for (std::size_t i = 0; i < 2; ++i) {
    broydenUpdate(J[i], s, 0, times(A[i], s));
    EXPECT_NEAR(std::abs(times(J[i], s) - times(A[i], s)), 0, 1e-14) << "row " << i;
  }
  // A second step: the secant condition holds for it, and J is unchanged along a direction
  // orthogonal to it.
  const std::vector<double> t{1, 0.5, 0}, across{-0.5, 1, 3};  // t·across = 0
  for (std::size_t i = 0; i < 2; ++i) {
    const Complex alongBefore = times(J[i], across);
    const Complex modelled(0.1, -0.2);  // what the model alone says of the step
    broydenUpdate(J[i], t, modelled, times(A[i], t));
    EXPECT_NEAR(std::abs(modelled + times(J[i], t) - times(A[i], t)), 0, 1e-14) << "row " << i;
    EXPECT_NEAR(std::abs(times(J[i], across) - alongBefore), 0, 1e-14) << "row " << i;
  }
  // Steps along each axis in turn (orthogonal): J becomes A.
  std::vector<std::vector<Complex>> K(2, std::vector<Complex>(3));
  for (std::size_t axis = 0; axis < 3; ++axis) {
    std::vector<double> e(3, 0.0);
    e[axis] = 2.0;
    for (std::size_t i = 0; i < 2; ++i) broydenUpdate(K[i], e, 0, times(A[i], e));
  }
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t q = 0; q < 3; ++q) EXPECT_NEAR(std::abs(K[i][q] - A[i][q]), 0, 1e-15);
  // A step of length 0 changes nothing.
  const std::vector<Complex> kept = K[0];
  broydenUpdate(K[0], {0, 0, 0}, 1, 5);
  EXPECT_EQ(K[0], kept);
}

}  // namespace
}  // namespace quendrix::fullwave
