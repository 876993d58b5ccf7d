// The files of the full-wave check read back, and the figures compared.
#include "fullwave/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>

#include "circuit/response.h"

namespace quendrix::fullwave {

namespace {

// A loss in dB, floored as the circuit's figures are (circuit::DB_FLOOR: at most 300 dB).
double lossDb(const Complex& s) { return -circuit::reportedDb(circuit::magnitudeDb(s)); }

// The insertion loss at f, interpolated linearly between the samples around it.
double lossAt(const std::vector<Sample>& s, double f) {
  // Expects samples in rising frequency. An empty set gives NaN; below the first sample the first
  // loss is used, and past the last sample the last loss is used (the return after the loop).
  if (s.empty()) return NAN;
  if (f <= s.front().f) return lossDb(s.front().s21);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].f >= f) {
      // t is the fraction of the way from the sample below f to the one at or above it. With 1 dB
      // at 100 MHz and 3 dB at 110 MHz, f = 105 gives t = 0.5 and a loss of 2 dB.
      const double t = (f - s[i - 1].f) / (s[i].f - s[i - 1].f);
      return lossDb(s[i - 1].s21) + t * (lossDb(s[i].s21) - lossDb(s[i - 1].s21));
    }
  }
  return lossDb(s.back().s21);
}

// Where the loss crosses `level` between samples i and j (neighbours), linearly.
double crossing(const Sample& a, const Sample& b, double level) {
  const double la = lossDb(a.s21), lb = lossDb(b.s21);
  // Equal losses leave the line without slope, so the first frequency stands in for the crossing
  // instead of dividing by zero.
  if (la == lb) return a.f;
  // With 5 dB at 90 MHz, 1 dB at 100 MHz and level 3: 90 + (3 - 5)/(1 - 5)·10 = 95 MHz.
  return a.f + (level - la) / (lb - la) * (b.f - a.f);
}

std::string fixed(double v, int decimals) {
  // A figure that was not found prints as a dash in figureTable's columns.
  if (std::isnan(v)) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

// Blank lines and lines starting with '#' are skipped. Every other line must split into exactly
// two words, and a repeated key keeps its last value. The first fault found is returned at once,
// with the set-up only partly filled.
EmSetupResult parseSetup(const std::string& text) {
  EmSetupResult r;
  std::map<std::string, std::string> values;
  for (const std::string& l : textLines(text)) {
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> w = words(l);
    if (w.size() != 2) {
      r.fault = "the line '" + l + "' is not 'key value'";
      return r;
    }
    values[w[0]] = w[1];
  }
  if (!values.count("method")) {
    r.fault = "it names no method";
    return r;
  }
  r.setup.method = values["method"];
  const std::pair<const char*, double*> reals[] = {
      {"f0", &r.setup.f0},       {"flow", &r.setup.flow},     {"fhigh", &r.setup.fhigh}, {"skirt", &r.setup.skirt},
      {"mirror", &r.setup.mirror}, {"ripple", &r.setup.ripple}, {"z0", &r.setup.z0}};
  for (const auto& [key, target] : reals) {
    if (!values.count(key) || !finiteReal(values[key], *target)) {
      r.fault = std::string("its '") + key + "' is missing or not a number";
      return r;
    }
  }
  double filter = 1, cells = 0;
  if (!values.count("filter") || !finiteReal(values["filter"], filter) || !values.count("cells") ||
      !finiteReal(values["cells"], cells)) {
    r.fault = "its 'filter' or 'cells' is missing or not a number";
    return r;
  }
  if (!countFits(cells)) {
    r.fault = "its 'cells' is out of range";
    return r;
  }
  // Any non-zero 'filter' value selects the filter figures. Zero selects the line check in
  // figureTable.
  r.setup.filter = filter != 0;
  // Truncated toward zero, once countFits has accepted the value.
  r.setup.cells = static_cast<long long>(cells);
  // Values this bad are still returned, but alongside a fault.
  if (!(r.setup.f0 > 0) || !(r.setup.z0 > 0)) r.fault = "its f0 and z0 must be above 0";
  return r;
}

// Text after '!' is ignored. The option line must come before any data, since a data line fails
// while option is false. Of its words only the start is checked, case-blind, so "# mhz s db r 50"
// passes and the reference value is not read.
SamplesResult parseTouchstone(const std::string& text) {
  SamplesResult r;
  bool option = false;
  int number = 0;
  for (const std::string& l : textLines(text)) {
    ++number;
    std::string data = l.substr(0, l.find('!'));
    const std::vector<std::string> w = words(data);
    if (w.empty()) continue;
    if (w[0] == "#") {
      std::string o;
      for (std::size_t i = 1; i < w.size(); ++i) {
        for (char c : w[i]) o += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        o += ' ';
      }
      if (o.rfind("MHZ S DB R ", 0) != 0) {
        r.fault = "line " + std::to_string(number) + ": only '# MHz S DB R z' files are read";
        return r;
      }
      option = true;
      continue;
    }
    double v[9];
    bool ok = w.size() == 9 && option;
    // Nine finite numbers: the frequency, then a dB and degree pair for each of the four
    // S-parameters. Only the first two pairs are kept.
    for (std::size_t i = 0; ok && i < 9; ++i) ok = finiteReal(w[i], v[i]);
    if (!ok) {
      r.fault = "line " + std::to_string(number) + " is not a frequency and four S-parameters";
      return r;
    }
    // dB to linear magnitude and degrees to radians. For example, -20 dB at 90° gives magnitude
    // 0.1 at π/2.
    auto s = [&](int k) { return std::polar(std::pow(10.0, v[k] / 20.0), v[k + 1] * std::numbers::pi / 180.0); };
    const Complex s11 = s(1), s21 = s(3);
    // A magnitude past some 6165 dB overflows the double it is held in: no S-parameter at all.
    const auto held = [](const Complex& x) { return std::isfinite(x.real()) && std::isfinite(x.imag()); };
    if (!held(s11) || !held(s21)) {
      r.fault = "line " + std::to_string(number) + " is not a frequency and four S-parameters";
      return r;
    }
    r.samples.push_back({v[0], s11, s21});
  }
  // A file that has only an option line still counts as having no frequency.
  if (r.samples.empty()) r.fault = "it holds no frequency";
  return r;
}

std::string touchstone(const std::vector<Sample>& samples, double z0, const std::string& comment) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", z0);
  std::string t = "! Quendrix full-wave response: " + comment + "\n";
  t += "! Computed by openEMS with port 1 excited; S22 = S11 and S12 = S21 by the board's mirror symmetry\n";
  t += std::string("! Both ports referenced to z0 = ") + buf + " ohms at the artwork's ports\n";
  t += touchstoneHeader(z0);
  // The sample's S11 is passed again in the last place, which the header's comment line states as
  // S22 = S11.
  for (const Sample& s : samples) t += touchstoneRow(s.f, s.s11, s.s21, s.s11);
  return t;
}

SampledFigures sampledFigures(const std::vector<Sample>& s, const EmSetup& b) {
  SampledFigures g;
  // The search window is f0 ± the design's bandwidth. With f0 1000, flow 800 and fhigh 1200, it
  // runs from 600 to 1400 MHz. If no sample falls inside it, best stays at s.size().
  const double bw = b.fhigh - b.flow;
  // The least loss near f0.
  std::size_t best = s.size();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].f < b.f0 - bw || s[i].f > b.f0 + bw) continue;
    if (best == s.size() || lossDb(s[i].s21) < lossDb(s[best].s21)) best = i;
  }
  // A board that loses 3 dB or more everywhere near f0 has no band: no edges, and no centre
  // between them (the crossings of a response that never comes up through -3 dB would be read
  // off the lines through two stopband samples, far outside the sweep).
  g.lowerEdge = g.upperEdge = g.centre = NAN;
  if (best < s.size() && lossDb(s[best].s21) < 3.0) {
    // Walks down from the best sample to the first neighbour at 3 dB or more. If none is found,
    // that edge stays NaN, and the NaN carries into the centre through the sum.
    for (std::size_t i = best; i > 0; --i) {
      if (lossDb(s[i - 1].s21) >= 3.0) {
        g.lowerEdge = crossing(s[i - 1], s[i], 3.0);
        break;
      }
    }
    for (std::size_t i = best; i + 1 < s.size(); ++i) {
      if (lossDb(s[i + 1].s21) >= 3.0) {
        g.upperEdge = crossing(s[i], s[i + 1], 3.0);
        break;
      }
    }
    g.centre = (g.lowerEdge + g.upperEdge) / 2.0;
  }
  // The largest loss over a band, the interpolated losses at its ends included.
  auto largest = [&](double from, double to) {
    double worst = std::max(lossAt(s, from), lossAt(s, to));
    for (const Sample& x : s) {
      if (x.f > from && x.f < to) worst = std::max(worst, lossDb(x.s21));
    }
    return worst;
  };
  // With flow 800, fhigh 1200, f0 1000 and a centre found at 1020, the band searched is 816 to
  // 1224 MHz.
  g.ownRipple = std::isnan(g.centre) ? NAN : largest(b.flow * g.centre / b.f0, b.fhigh * g.centre / b.f0);
  g.largestLoss = largest(b.flow, b.fhigh);
  // INFINITY only marks that no sample has been seen yet. A band with no sample inside it reports
  // NaN instead.
  g.smallestReturnLoss = INFINITY;
  for (const Sample& x : s) {
    if (x.f >= b.flow && x.f <= b.fhigh) g.smallestReturnLoss = std::min(g.smallestReturnLoss, lossDb(x.s11));
  }
  if (std::isinf(g.smallestReturnLoss)) g.smallestReturnLoss = NAN;
  // A skirt or mirror of 0 or below means "not set" and gives NaN, which prints as a dash.
  g.atSkirt = b.skirt > 0 ? lossAt(s, b.skirt) : NAN;
  g.atMirror = b.mirror > 0 ? lossAt(s, b.mirror) : NAN;
  return g;
}

LineFigures lineFigures(const std::vector<Sample>& s, const EmSetup& b) {
  LineFigures g;
  // Stored as the dB of |S11|, so it is negative for a passive line. It starts at -INFINITY so
  // that the first sample sets it.
  g.largestS11 = -INFINITY;
  for (const Sample& x : s) {
    // Only the lower bound of 0.1·f0 is applied here; every sample above it counts.
    if (x.f < 0.1 * b.f0) continue;
    // The absolute value makes a gain count as a departure just as much as a loss does.
    g.s21Departure = std::max(g.s21Departure, std::abs(lossDb(x.s21)));
    g.largestS11 = std::max(g.largestS11, -lossDb(x.s11));
  }
  return g;
}

std::string figureTable(const EmSetup& b, const std::vector<Sample>& circuit, const std::vector<Sample>& em,
                        long long cells, double seconds) {
  char buf[256];
  std::string t;
  // The first line records the method, the cell count and the run time in whole seconds.
  std::snprintf(buf, sizeof buf, "# %s: %lld cells, run time %.0f s\n", b.method.c_str(), cells, seconds);
  t += buf;
  auto row = [&](const std::string& name, double c, double e, int decimals, bool percent) {
    // A name padded to 46 characters, then the circuit and full-wave values in 12-character
    // columns.
    std::snprintf(buf, sizeof buf, "%-46s %12s %12s", name.c_str(), fixed(c, decimals).c_str(),
                  fixed(e, decimals).c_str());
    t += buf;
    // The percent only appears when both values are finite and the circuit's value is non-zero.
    // For example, a circuit at 1000 and a full-wave at 1012 gives (+1.20 %).
    if (percent && std::isfinite(c) && std::isfinite(e) && c != 0) {
      std::snprintf(buf, sizeof buf, "  (%+.2f %%)", 100.0 * (e - c) / c);
      t += buf;
    }
    t += "\n";
  };
  std::snprintf(buf, sizeof buf, "%-46s %12s %12s\n", "figure", "circuit", "full-wave");
  t += buf;
  // A line check stops after its two rows and never reaches the band figures.
  if (!b.filter) {
    const LineFigures c = lineFigures(circuit, b), e = lineFigures(em, b);
    std::snprintf(buf, sizeof buf, "largest |S21| departure from 0 dB, %.0f to %.0f MHz, dB", 0.1 * b.f0, 2 * b.f0);
    row(buf, c.s21Departure, e.s21Departure, 3, false);
    row("largest |S11|, dB", c.largestS11, e.largestS11, 2, false);
    return t;
  }
  const SampledFigures c = sampledFigures(circuit, b), e = sampledFigures(em, b);
  row("centre (mean of the -3 dB edges), MHz", c.centre, e.centre, 1, true);
  row("lower -3 dB edge, MHz", c.lowerEdge, e.lowerEdge, 1, false);
  row("upper -3 dB edge, MHz", c.upperEdge, e.upperEdge, 1, false);
  row("ripple in its own band (moved with the centre), dB", c.ownRipple, e.ownRipple, 3, false);
  std::snprintf(buf, sizeof buf, "largest loss, %.0f to %.0f MHz, dB", b.flow, b.fhigh);
  row(buf, c.largestLoss, e.largestLoss, 3, false);
  std::snprintf(buf, sizeof buf, "smallest return loss, %.0f to %.0f MHz, dB", b.flow, b.fhigh);
  row(buf, c.smallestReturnLoss, e.smallestReturnLoss, 2, false);
  // The mirror row comes before the skirt row. Each appears only when its frequency is set above
  // 0.
  if (b.mirror > 0) {
    std::snprintf(buf, sizeof buf, "loss at %.0f MHz, dB", b.mirror);
    row(buf, c.atMirror, e.atMirror, 2, false);
  }
  if (b.skirt > 0) {
    std::snprintf(buf, sizeof buf, "loss at %.0f MHz (the skirt), dB", b.skirt);
    row(buf, c.atSkirt, e.atSkirt, 2, false);
  }
  return t;
}

}  // namespace quendrix::fullwave
