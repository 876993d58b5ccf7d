// Width syntheses, time per call: mswh (microstrip, Wheeler's estimate refined by a search that
// analyses every candidate with msimp and mszo) and slwb (stripline, Cohn's or Wheeler's
// estimate refined by a search over slzo), one benchmark for each row of their reference
// tables (tests/reference/reference_values.h, shared with the unit tests). A benchmark's name carries its row, for example
//   mswh/er:2.2/f_GHz:10/h1:0.031/h2:10/t:0.0014/zod:50
//   slwb/b:0.062/er:2.2/t:0/zo:50
// Before timing, each row is run once and its result compared with the table; a row that does
// not give its width stops the program with a message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lines/lines.h"
#include "reference_values.h"

namespace quendrix {
namespace {

using reference::MicrostripWidthRow;
using reference::StriplineWidthRow;

// A value as the benchmark names show it: shortest form, a permittivity always with a decimal
// point (er:1.0, er:2.2).
std::string shown(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
std::string shownPermittivity(float v) {
  std::string text = shown(v);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// er, f (GHz), h1, h2, t, zod.
std::string label(const MicrostripWidthRow& r) {
  return "er:" + shownPermittivity(r.er) + "/f_GHz:" + shown(r.fGhz) + "/h1:" + shown(r.h1) + "/h2:" +
         shown(r.h2) + "/t:" + shown(r.t) + "/zod:" + shown(r.zod);
}

// b, er, t, wanted zo.
std::string label(const StriplineWidthRow& r) {
  return "b:" + shown(r.b) + "/er:" + shownPermittivity(r.er) + "/t:" + shown(r.t) + "/zo:" + shown(r.zoWanted);
}

// The widths of the tables are quoted to three or four significant figures, and a search may
// stop anywhere inside its tolerance: 0.5 % is ample and still catches a wrong width.
bool nearWidth(double got, double want) { return std::fabs(got - want) <= 0.005 * want; }

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_lines: %s\n", what.c_str());
  std::exit(EXIT_FAILURE);
}

void checkMswh(const MicrostripWidthRow& r) {
  const MicrostripWidth m = mswh(r.er, r.fGhz, r.h1, r.h2, r.t, r.zod);
  const std::string row = "mswh/" + label(r) + ": ";
  if (!m.realizable || !m.last) fail(row + "unrealizable");
  const float w = m.w;
  const MicrostripDispersed d = m.last->dispersed;
  if (!nearWidth(w, r.w.value)) fail(row + "width " + std::to_string(w) + ", table " + std::to_string(r.w.value));
  // eff is quoted to three decimals: half a unit, and a hair for the decimal's own rounding.
  if (std::fabs(d.eff - r.eff.value) > 0.0006) fail(row + "eff " + std::to_string(d.eff));
  if (std::fabs((r.zod - d.zof) / r.zod) >= reference::kMicrostripTolerance) fail(row + "zof " + std::to_string(d.zof));
}

void checkSlwb(const StriplineWidthRow& r) {
  const StriplineWidth s = slwb(r.b, r.er, r.t, r.zoWanted);
  const float w = s.w, zo = s.zo;
  const std::string row = "slwb/" + label(r) + ": ";
  if (!s.realizable) fail(row + "unrealizable");
  if (!nearWidth(w, r.w.value)) fail(row + "width " + std::to_string(w) + ", table " + std::to_string(r.w.value));
  // The search's own tolerance: 0.1 % of the wanted impedance.
  if (std::fabs(zo - r.zoWanted) > reference::kStriplineTolerance * r.zoWanted) {
    fail(row + "impedance reached " + std::to_string(zo));
  }
}

void benchMswh(benchmark::State& state, const MicrostripWidthRow& r) {
  checkMswh(r);
  float er = r.er, f = r.fGhz, h1 = r.h1, h2 = r.h2, t = r.t, zod = r.zod;
  for (auto _ : state) {
    MicrostripWidth m = mswh(er, f, h1, h2, t, zod);
    benchmark::DoNotOptimize(m);
  }
}

void benchSlwb(benchmark::State& state, const StriplineWidthRow& r) {
  checkSlwb(r);
  float b = r.b, er = r.er, t = r.t;
  const float zo = r.zoWanted;
  for (auto _ : state) {
    StriplineWidth s = slwb(b, er, t, zo);
    benchmark::DoNotOptimize(s);
  }
}

}  // namespace
}  // namespace quendrix

int main(int argc, char** argv) {
  for (const auto& r : quendrix::reference::kMicrostripWidthRows) {
    benchmark::RegisterBenchmark(("mswh/" + quendrix::label(r)).c_str(), quendrix::benchMswh, r);
  }
  for (const auto& r : quendrix::reference::kStriplineWidthRows) {
    benchmark::RegisterBenchmark(("slwb/" + quendrix::label(r)).c_str(), quendrix::benchSlwb, r);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
