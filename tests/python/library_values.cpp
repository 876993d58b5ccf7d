// The library's own values of a design, exactly (hexadecimal floating point), for the Python
// module's tests to compare with bit for bit: the electrical design, then the dimensional pass
// in microstrip and in stripline on the shipped substrates.
//   library_values F0_MHZ BW_MHZ N RIPPLE_DB Z0
// prints one "name value" line per number.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "circuit/circuit.h"
#include "design/design.h"

using namespace quendrix;

namespace {

void put(const std::string& name, float x) { std::printf("%s %a\n", name.c_str(), static_cast<double>(x)); }

void strips(const char* medium, const DimensionalPass& pass) {
  for (std::size_t i = 0; i < pass.rows.size(); ++i) {
    for (const Method m : METHODS) {
      for (const bool stub : {true, false}) {
        if (!stub && !pass.rows[i].hasLine) continue;
        const circuit::RowStrip s = circuit::rowStrip(pass.rows[i], m, stub);
        const std::string name = std::string(medium) + " " + methodName(m) + " " + stripName(stub, static_cast<int>(i + 1));
        put(name + " width", s.strip.w);
        put(name + " length", s.length);
        put(name + " eff", s.strip.eff);
        put(name + " impedance", s.strip.z);
      }
    }
  }
  put(std::string(medium) + " system width", pass.system.w);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: library_values F0_MHZ BW_MHZ N RIPPLE_DB Z0\n");
    return 2;
  }
  FilterSpec fs;
  fs.f0 = std::strtof(argv[1], nullptr);
  fs.bw = std::strtof(argv[2], nullptr);
  const BandValues band = bandValues(fs.f0, fs.bw);
  fs.flow = band.flow;
  fs.fhigh = band.fhigh;
  fs.theta1 = band.theta1;
  fs.n = std::atoi(argv[3]);
  fs.ripple = std::strtof(argv[4], nullptr);
  fs.z0 = std::strtof(argv[5], nullptr);
  const ElectricalDesign ed = electricalSynthesis(fs);
  for (int k = 1; k <= fs.n + 1; ++k) put("g " + std::to_string(k), ed.g(k));
  put("load", ed.zload);
  for (int k = 1; k <= fs.n; ++k) {
    put("Matthaei stub " + std::to_string(k), ed.zsm(k));
    put("Cristal stub " + std::to_string(k), ed.zsc(k));
    if (k == fs.n) break;
    put("Matthaei line " + std::to_string(k), ed.zlm(k));
    put("Cristal line " + std::to_string(k), ed.zlc(k));
  }
  // The shipped substrates (Quendrix.DEF): H 0.031 in, B 0.062 in, Er 2.2, T 0.0014 in.
  WidthSearchState msState, slState;
  strips("microstrip", dimensionalPass(fs, ed, Construction{Medium::microstrip, 0.031f, 2.2f, 0.0014f}, msState));
  strips("stripline", dimensionalPass(fs, ed, Construction{Medium::stripline, 0.062f, 2.2f, 0.0014f}, slState));
  return 0;
}
