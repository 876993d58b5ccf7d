// The Monte-Carlo tolerance study of quendrix-response: 10 000 boards of the worked example
// (Tchebyscheff 0.1 dB, N = 5, f0 = 3000 MHz, bw = 900 MHz, z0 = 50 ohms, the built-in defaults)
// in microstrip with dispersion (H = 0.031 in, er = 2.2, T = 0.0014 in), both methods. Every
// board's passband maximum is found by the sampled-and-refined search of the passband figures
// (about eight samples a ripple lobe, each sampled maximum refined by golden sections to 1e-4
// of its bracket), which places it far within 0.001 dB.
//
// Two cases: one tolerance in force (the study itself: every board's figures, crossings and
// yield), and five (the same, plus the yield of the boards with each tolerance alone, five more
// passes over the boards that need only pass or fail). Every core is used, as the program does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "cli/defaults.h"
#include "circuit/montecarlo.h"
#include "response/options.h"
#include "circuit/study.h"

namespace quendrix::circuit {
namespace {

constexpr int kBoards = 10000;

Study workedExample() { return runStudy(response::parseRequest({"--microstrip", "--points", "2"}, cli::builtInDefaults())).study; }

void runCase(benchmark::State& state, const Tolerances& tol) {
  const Study s = workedExample();
  MonteCarloRequest mc;
  mc.boards = kBoards;
  mc.tol = tol;
  mc.seed = 1;
  // The mask: 0.5 dB across the band, 12 dB at 3600 MHz (the nominal boards give 13.0 and 12.4).
  const Mask mask{0.5, 3600.0, 12.0};
  for (auto _ : state) {
    const MonteCarloStudy r = runMonteCarlo(s, mc, mask, false);
    benchmark::DoNotOptimize(r.methods.front().passed);
    state.counters["matthaei_yield"] = static_cast<double>(r.methods[0].passed) / kBoards;
    state.counters["threads"] = r.threadsUsed;
  }
}

void BM_MonteCarloOneTolerance(benchmark::State& state) {
  Tolerances tol;
  tol.er = 0.02;
  runCase(state, tol);
}
BENCHMARK(BM_MonteCarloOneTolerance)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MonteCarloFiveTolerances(benchmark::State& state) {
  Tolerances tol;
  tol.er = 0.02;
  tol.h = 0.001;
  tol.t = 0.0002;
  tol.w = 0.0005;
  tol.wLocal = true;
  tol.length = 0.002;
  runCase(state, tol);
}
BENCHMARK(BM_MonteCarloFiveTolerances)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace quendrix::circuit

BENCHMARK_MAIN();
