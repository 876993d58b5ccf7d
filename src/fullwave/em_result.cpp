// The result file of the full-wave script read back.
#include "fullwave/em_result.h"

#include "cli/touchstone.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "circuit/response.h"

namespace quendrix::fullwave {

// %.9g writes z0 with up to nine significant digits and no trailing zeros, so 50 gives "50".
std::string touchstoneHeader(double z0) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", z0);
  return cli::touchstoneHeader(buf);
}

// A Touchstone two-port row runs S11, S21, S12, S22; the reciprocal board's S12 is its S21, so
// S21's dB and angle appear twice.
std::string touchstoneRow(double f, const Complex& s11, const Complex& s21, const Complex& s22) {
  auto db = [](const Complex& s) { return circuit::reportedDb(circuit::magnitudeDb(s)); };
  const double d21 = db(s21), a21 = circuit::angleDegrees(s21);
  return cli::touchstoneRow({f, {db(s11), d21, d21, db(s22)},
                             {circuit::angleDegrees(s11), a21, a21, circuit::angleDegrees(s22)}});
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// from_chars must consume the whole word, so "1.5x", "" or "+1" fail; "inf" and "nan" parse but
// fail isfinite.
bool finiteReal(const std::string& text, double& v) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && ptr == end && std::isfinite(v);
}

// 0x1p63 is 2^63, the bound of a long long's range: 9.3e18 is refused, while 9.2e18 passes.
bool countFits(double v) { return v >= -0x1p63 && v < 0x1p63; }

// A text ending in a line end gives no empty last line, and a last line without one is still
// returned.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

SamplesResult parseResult(const std::string& text) {
  SamplesResult r;
  int number = 0;
  for (const std::string& l : textLines(text)) {
    // Blank and comment lines are counted too, so a fault names the line as it stands in the file,
    // counting from 1.
    ++number;
    const std::vector<std::string> w = words(l);
    if (w.empty()) continue;
    // Only "#" as a word of its own starts a comment: "#cells 5" is read as a data line and faults
    // for not holding five numbers.
    if (w[0] == "#") {
      double v = 0;
      // A count beyond the range of long long says nothing of the run: passed over, like a count
      // that is no number.
      if (w.size() == 3 && w[1] == "cells" && finiteReal(w[2], v) && countFits(v)) r.cells = static_cast<long long>(v);
      if (w.size() == 3 && w[1] == "seconds" && finiteReal(w[2], v)) r.seconds = v;
      continue;
    }
    double v[5];
    bool ok = w.size() == 5;
    for (std::size_t i = 0; ok && i < 5; ++i) ok = finiteReal(w[i], v[i]);
    if (!ok) {
      r.fault = "line " + std::to_string(number) + " is not a frequency and two S-parameters";
      return r;
    }
    r.samples.push_back({v[0], {v[1], v[2]}, {v[3], v[4]}});
  }
  if (r.samples.empty()) r.fault = "it holds no frequency";
  return r;
}

std::vector<double> checkFrequencies(double f0) {
  std::vector<double> f;
  // k starts at 1, so 0 is not on the grid: f0 = 100 MHz gives 0.25, 0.5, … 200 MHz, 800 points.
  for (int k = 1; k <= FREQUENCY_STEPS; ++k) f.push_back(2.0 * f0 * k / FREQUENCY_STEPS);
  return f;
}

SamplesResult checkedResult(const std::string& text, double f0) {
  SamplesResult r = parseResult(text);
  if (!r.fault.empty()) return r;
  char buf[200];
  // This is reached only with at least one sample, so text is not empty here.
  if (text.back() != '\n') {
    r.fault = "its last line is cut short (no line end): the file was not written whole";
    return r;
  }
  const std::vector<double> grid = checkFrequencies(f0);
  if (r.samples.size() != grid.size()) {
    std::snprintf(buf, sizeof buf, "it holds %zu frequencies where the set-up's grid has %zu (%.6g to %.6g MHz)",
                  r.samples.size(), grid.size(), grid.front(), grid.back());
    r.fault = buf;
    return r;
  }
  // grid.front() equals the step, so with f0 = 100 MHz a frequency may miss its grid point by at
  // most 0.00025 MHz.
  const double within = 1e-3 * grid.front();
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const Sample& s = r.samples[k];
    if (!(std::abs(s.f - grid[k]) <= within)) {
      std::snprintf(buf, sizeof buf, "its frequency %zu is %.6f MHz where the set-up's grid has %.6f MHz", k + 1, s.f,
                    grid[k]);
      r.fault = buf;
      return r;
    }
    const double power = std::norm(s.s11) + std::norm(s.s21);
    // With f0 = 100 MHz the looser tolerance covers the points from about 190 MHz up to 200 MHz.
    const double tolerance = grid[k] >= HALF_WAVE_FROM * f0 ? HALF_WAVE_TOLERANCE : PASSIVITY_TOLERANCE;
    if (!(power <= 1.0 + tolerance)) {
      std::snprintf(buf, sizeof buf,
                    "it is not passive: at %.6f MHz |S11|^2 + |S21|^2 is %.4f, above 1 + %g",
                    s.f, power, tolerance);
      r.fault = buf;
      return r;
    }
  }
  return r;
}

}  // namespace quendrix::fullwave
