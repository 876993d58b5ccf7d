// Width syntheses, time per call: mswh (microstrip, Wheeler's estimate refined by a search that
// analyses every candidate with msimp and mszo) and slwb (stripline, Cohn's or Wheeler's
// estimate refined by a search over slzo), one benchmark for each row of their reference
// tables (tests/reference/reference_values.h, shared with the unit tests). A benchmark's name carries its row, for example
//   mswh/er:2.2/f_GHz:10/h1:0.031/h2:10/t:0.0014/zod:50
//   slwb/b:0.062/er:2.2/t:0/zo:50
// Before timing, each row is run once and its result compared with the table; a row that does
// not give its width stops the program with a message.
// The microstrip pass of the n = 40 conversation of bench_conversation, its 159 width searches
// in the order the dimensional step asks for them, is timed twice: each search by mswh, and the
// same searches through one MicrostripWidthMemo made for the pass:
//   microstrip_pass/n:40/mswh
//   microstrip_pass/n:40/memo
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lines/lines.h"
#include "lines/width_memo.h"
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

// The impedances (bits of the floats) the microstrip pass of the n = 40 conversation asks for,
// in order: stub (Cristal, Matthaei) and line (Cristal, Matthaei) of each row, then the 50-ohm
// line. This program's own values, on the shipped substrate (Er 2.2, H 0.031", T 0.0014",
// cover 10" up) at 3000 MHz (f = 0.001 * 3000 GHz as the dimensional step forms it).
const std::uint32_t kPassImpedances[] = {
    0x41bb7418u, 0x41cadbccu, 0x42795cdau, 0x421b68c9u, 0x420dd882u, 0x414c4673u, 0x42b8103cu,
    0x42130c1du, 0x42009ab9u, 0x414c28acu, 0x42c36dc0u, 0x421c2082u, 0x41fdbc76u, 0x414a18c4u,
    0x42c7b5f8u, 0x421f8c46u, 0x41fc73c4u, 0x41495282u, 0x42c9c04du, 0x42212d91u, 0x41fbd4e8u,
    0x4148f21fu, 0x42cadfe2u, 0x42221350u, 0x41fb7bd7u, 0x4148bbefu, 0x42cb8e51u, 0x42229eaau,
    0x41fb44ebu, 0x41489a73u, 0x42cbffadu, 0x4222f93bu, 0x41fb20b9u, 0x4148845du, 0x42cc4d2bu,
    0x42233722u, 0x41fb07b1u, 0x41487515u, 0x42cc8432u, 0x42236319u, 0x41faf5c1u, 0x41486a1fu,
    0x42ccac69u, 0x42238338u, 0x41fae88fu, 0x41486210u, 0x42ccca69u, 0x42239b31u, 0x41fadeadu,
    0x41485c05u, 0x42cce11cu, 0x4223ad51u, 0x41fad72du, 0x4148576fu, 0x42ccf262u, 0x4223bb1fu,
    0x41fad17cu, 0x414853f5u, 0x42ccff84u, 0x4223c59cu, 0x41facd30u, 0x41485155u, 0x42cd095du,
    0x4223cd7cu, 0x41faca02u, 0x41484f62u, 0x42cd1084u, 0x4223d333u, 0x41fac7c2u, 0x41484e03u,
    0x42cd1561u, 0x4223d714u, 0x41fac653u, 0x41484d22u, 0x42cd1833u, 0x4223d956u, 0x41fac59fu,
    0x41484cb3u, 0x42cd191eu, 0x4223da12u, 0x41fac59fu, 0x41484cb3u, 0x42cd1833u, 0x4223d956u,
    0x41fac653u, 0x41484d22u, 0x42cd1561u, 0x4223d715u, 0x41fac7c4u, 0x41484e04u, 0x42cd1083u,
    0x4223d332u, 0x41faca02u, 0x41484f62u, 0x42cd095du, 0x4223cd7cu, 0x41facd30u, 0x41485155u,
    0x42ccff82u, 0x4223c59cu, 0x41fad17cu, 0x414853f5u, 0x42ccf263u, 0x4223bb21u, 0x41fad72du,
    0x4148576fu, 0x42cce11cu, 0x4223ad53u, 0x41fadeabu, 0x41485c05u, 0x42ccca6cu, 0x42239b33u,
    0x41fae88fu, 0x41486210u, 0x42ccac69u, 0x42238339u, 0x41faf5c1u, 0x41486a1fu, 0x42cc8432u,
    0x42236319u, 0x41fb07b1u, 0x41487514u, 0x42cc4d2bu, 0x42233722u, 0x41fb20b9u, 0x4148845fu,
    0x42cbffadu, 0x4222f93bu, 0x41fb44ebu, 0x41489a75u, 0x42cb8e51u, 0x42229eabu, 0x41fb7bd9u,
    0x4148bbefu, 0x42cadfe1u, 0x4222134fu, 0x41fbd4eau, 0x4148f220u, 0x42c9c04fu, 0x42212d92u,
    0x41fc73c5u, 0x41495282u, 0x42c7b5efu, 0x421f8c3fu, 0x41fdbc7au, 0x414a18c7u, 0x42c36db2u,
    0x421c2077u, 0x42009abau, 0x414c28afu, 0x42b81032u, 0x42130c16u, 0x420dd885u, 0x414c4677u,
    0x42795ccfu, 0x421b68c1u, 0x41bb7419u, 0x41cadbd0u, 0x42480000u
};
constexpr float kPassEr = 2.2f, kPassH1 = 0.031f, kPassH2 = 10.0f, kPassT = 0.0014f;
const float kPassF = 0.001f * 3000.0f;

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

void benchPassMswh(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::uint32_t z : kPassImpedances) {
      MicrostripWidth m = mswh(kPassEr, kPassF, kPassH1, kPassH2, kPassT, std::bit_cast<float>(z));
      benchmark::DoNotOptimize(m);
    }
  }
}

void benchPassMemo(benchmark::State& state) {
  // The memo must give the pass exactly what mswh gives it.
  {
    MicrostripWidthMemo memo;
    for (const std::uint32_t z : kPassImpedances) {
      const float zod = std::bit_cast<float>(z);
      const MicrostripWidth a = mswh(kPassEr, kPassF, kPassH1, kPassH2, kPassT, zod);
      const MicrostripWidth b = memo.find(kPassEr, kPassF, kPassH1, kPassH2, kPassT, zod);
      if (std::bit_cast<std::uint32_t>(a.w) != std::bit_cast<std::uint32_t>(b.w) || a.realizable != b.realizable)
        fail("microstrip_pass: the memo differs from mswh at " + std::to_string(zod) + " ohms");
    }
    state.counters["searches"] = static_cast<double>(memo.searches());
    state.counters["reuses"] = static_cast<double>(memo.reuses());
  }
  for (auto _ : state) {
    MicrostripWidthMemo memo;
    for (const std::uint32_t z : kPassImpedances) {
      MicrostripWidth m = memo.find(kPassEr, kPassF, kPassH1, kPassH2, kPassT, std::bit_cast<float>(z));
      benchmark::DoNotOptimize(m);
    }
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
  benchmark::RegisterBenchmark("microstrip_pass/n:40/mswh", quendrix::benchPassMswh)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("microstrip_pass/n:40/memo", quendrix::benchPassMemo)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
