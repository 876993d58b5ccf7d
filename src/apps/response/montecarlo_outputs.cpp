// The report, the CSV file and the envelope plot of the Monte-Carlo tolerance study.
#include "response/montecarlo_outputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "response/outputs.h"
#include "cli/svg_elements.h"

namespace quendrix::response {

namespace {

using namespace cli::svg;
using cli::format;


// Lower-cases the method's name so that it can prefix the CSV column names. Each byte goes through
// unsigned char first, because std::tolower is undefined for negative char values other than EOF.
std::string lowerName(Method m) {
  std::string s = methodName(m);
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Builds one comment line. The draw kind only changes the wording. er is printed as a percentage
// (0.02 shows as "er 2 %"). The same t.w is printed again "in a strip" when wLocal is set. The
// length tolerance is always given per strip.
std::string tolerancesLine(const Tolerances& t) {
  std::string s = "# tolerances (" + std::string(t.normal ? "normal draws, the tolerance as 3 sigma" : "uniform draws within +- the tolerance") + "):";
  s += format(" er %g %%, h %g in, t %g in, w %g in a board", 100.0 * t.er, t.h, t.t, t.w);
  if (t.wLocal) s += format(" and %g in a strip", t.w);
  s += format(", length %g in a strip\n", t.length);
  return s;
}

}  // namespace

// Builds the whole report in memory. responseMain calls it only when boards is above 0, so the
// divisions by n below never see zero.
std::string monteCarloReport(const Study& s, const MonteCarloStudy& mc) {
  const Mask& k = mc.mask;
  const std::size_t n = static_cast<std::size_t>(mc.request.boards);
  std::string t = "# quendrix-response: " + designSummary(s) + "; " + terminations(s) + "\n";
  // lossSummary gives "" for lossless lines, and then this line is left out.
  if (const std::string losses = lossSummary(s); !losses.empty()) t += "# " + losses + "\n";
  t += format("# Monte-Carlo tolerance study: %zu boards, seed %llu\n", n, static_cast<unsigned long long>(mc.request.seed));
  t += tolerancesLine(mc.request.tol);
  t += format("# mask: loss at most %g dB from %g to %g MHz, attenuation at least %g dB at %g MHz\n", k.maxLoss,
              static_cast<double>(s.fs.flow), static_cast<double>(s.fs.fhigh), k.attenuation, k.skirt);

  // mc.methods runs in the same order as s.circuits, so index m names each method's block through
  // s.circuits[m].
  for (std::size_t m = 0; m < mc.methods.size(); ++m) {
    const MethodStudy& ms = mc.methods[m];
    // The yield is passed over n as a percentage: 950 of 1000 boards shows as 95.00 %. ms.yield
    // holds the Wilson bounds as fractions, so they are scaled by 100 in the same way.
    t += format("\n%s: yield %.2f %% (%zu of %zu boards), 95 %% interval %.2f to %.2f %% (Wilson); nominal design %s\n",
                methodName(s.circuits[m].method), 100.0 * static_cast<double>(ms.passed) / static_cast<double>(n),
                ms.passed, n, 100.0 * ms.yield.low, 100.0 * ms.yield.high, ms.nominal.pass ? "passes" : "fails");
    t += format("  %-36s %10s %10s %10s %10s\n", "figure", "nominal", "5 %", "50 %", "95 %");
    // Each row pairs a label with a pointer to a BoardFigures member and a column format. One loop
    // can then print the nominal value and the percentiles of every figure.
    const struct {
      std::string name;
      double BoardFigures::*value;
      const char* fmt;
    } rows[] = {
        {format("largest loss %g-%g MHz (dB)", static_cast<double>(s.fs.flow), static_cast<double>(s.fs.fhigh)), &BoardFigures::largestLoss, "%10.4f"},
        {format("loss at flow %g MHz (dB)", static_cast<double>(s.fs.flow)), &BoardFigures::lossLow, "%10.4f"},
        {format("loss at fhigh %g MHz (dB)", static_cast<double>(s.fs.fhigh)), &BoardFigures::lossHigh, "%10.4f"},
        {format("attenuation at %g MHz (dB)", k.skirt), &BoardFigures::skirtAttenuation, "%10.3f"},
        {format("%g dB crossing near flow (MHz)", k.maxLoss), &BoardFigures::crossLow, "%10.3f"},
        {format("%g dB crossing near fhigh (MHz)", k.maxLoss), &BoardFigures::crossHigh, "%10.3f"},
    };
    // For each figure, gathers that member from every board, then reads the 5, 50 and 95 % points.
    for (const auto& row : rows) {
      std::vector<double> values;
      values.reserve(n);
      for (const BoardFigures& b : ms.boards) values.push_back(b.*row.value);
      // p.count is how many values entered the percentiles. When it falls short of n, the line
      // adds "(k of n boards)" so that the reader knows the points cover fewer boards.
      const Percentiles p = percentiles(values);
      // A non-finite value prints as "none", padded to the same 10 columns, so the table stays
      // aligned.
      const auto cell = [&](double v) { return std::isfinite(v) ? format(row.fmt, v) : format("%10s", "none"); };
      t += format("  %-36s ", row.name.c_str()) + cell(ms.nominal.*row.value) + " " + cell(p.p5) + " " + cell(p.p50) +
           " " + cell(p.p95);
      if (p.count != n) t += format("  (%zu of %zu boards)", p.count, n);
      t += "\n";
    }
    // A negative aloneYield marks a quantity without a tolerance, and it is skipped. A comma goes
    // before every entry but the first. When every entry is skipped, the line says " no tolerance
    // given".
    std::string alone;
    for (std::size_t q = 0; q < std::size(QUANTITIES); ++q) {
      if (ms.aloneYield[q] < 0) continue;
      alone += format("%s %s %.2f %%", alone.empty() ? "" : ",", quantityName(QUANTITIES[q]), 100.0 * ms.aloneYield[q]);
    }
    t += "  yield with one tolerance alone:" + (alone.empty() ? std::string(" no tolerance given") : alone) + "\n";
  }
  return t;
}

// The header's column order must match the fields written in each row below. A reader of the file
// depends on that pairing.
std::string monteCarloSamples(const Study& s, const MonteCarloStudy& mc) {
  std::string t = "board,d_er,d_h_in,d_t_in,d_w_in";
  // Two columns for each strip name, its width deviation and then its length deviation, in the
  // same order as the values in each row.
  for (const std::string& strip : mc.stripNames) t += ",d_w_" + strip + "_in,d_len_" + strip + "_in";
  for (const Circuit& c : s.circuits) {
    // Seven columns for each circuit, in the order of s.circuits, which is also the order of
    // mc.methods in the rows.
    const std::string m = lowerName(c.method);
    t += "," + m + "_pass," + m + "_largest_loss_dB," + m + "_loss_flow_dB," + m + "_loss_fhigh_dB," + m +
         "_skirt_attenuation_dB," + m + "_cross_low_MHz," + m + "_cross_high_MHz";
  }
  t += "\n";
  // Every field brings its own leading comma. A non-finite value becomes an empty field, as the
  // header promises for a crossing that was not found. %.9g keeps nine significant digits.
  const auto value = [](double v) { return std::isfinite(v) ? format(",%.9g", v) : std::string(","); };
  // One row for each draw. The board number is its index, counted from 0.
  for (std::size_t i = 0; i < mc.draws.size(); ++i) {
    const BoardDraws& d = mc.draws[i];
    t += std::to_string(i) + value(d.er) + value(d.h) + value(d.t) + value(d.w);
    // Writes one width and length pair per strip. d.wLocal is read at the same index as d.length,
    // so it must have at least as many entries.
    for (std::size_t j = 0; j < d.length.size(); ++j) t += value(d.wLocal[j]) + value(d.length[j]);
    for (const MethodStudy& ms : mc.methods) {
      // ms.boards is indexed by the draw's index, so each method holds one BoardFigures for each
      // entry of mc.draws.
      const BoardFigures& b = ms.boards[i];
      // Pass is written as 1 or 0.
      t += b.pass ? ",1" : ",0";
      t += value(b.largestLoss) + value(b.lossLow) + value(b.lossHigh) + value(b.skirtAttenuation) + value(b.crossLow) +
           value(b.crossHigh);
    }
    t += "\n";
  }
  return t;
}

namespace {

// Page and the plot area of each method's panel, in SVG user units (pixels).
constexpr double WIDTH = 1060, LEFT = 80, RIGHT = 770, PANEL_TOP = 80, PANEL_HEIGHT = 300, PANEL_GAP = 90;

using Panel = PlotArea;

// The polygon between two curves over the sweep.
std::string band(const Panel& p, const std::vector<double>& f, const std::vector<double>& upper,
                 const std::vector<double>& lower, const std::string& id, const char* fill) {
  // Lists the upper curve from the first to the last frequency, then the lower curve back again.
  // The outline closes into one band without crossing itself. upper and lower must each have
  // f.size() entries.
  std::string pts;
  // Appended piece by piece: GCC 12 at -O3 raises a false -Wrestrict on "literal" + string.
  const auto point = [&](double x, double y) {
    if (!pts.empty()) pts += ' ';
    pts += num(x);
    pts += ',';
    pts += num(y);
  };
  for (std::size_t i = 0; i < f.size(); ++i) point(p.x(f[i]), p.y(upper[i]));
  // Counting down with i-- > 0 stops after index 0 and avoids an unsigned wrap below zero.
  for (std::size_t i = f.size(); i-- > 0;) point(p.x(f[i]), p.y(lower[i]));
  return "<polygon id=\"" + id + "\" fill=\"" + fill + "\" stroke=\"none\" points=\"" + pts + "\"/>\n";
}

// Methods take colours by m % 2, so a third method would reuse the first method's colours.
const char* const COLOURS[] = {"#1f4e9c", "#c0392b"};  // Matthaei, Cristal
const char* const LIGHT[] = {"#d6e0f2", "#f4d5d1"};
const char* const MID[] = {"#8fa8d8", "#e49a91"};

}  // namespace

// Draws one panel for each method, stacked down the page.
std::string monteCarloSvg(const Study& s, const MonteCarloStudy& mc) {
  const std::vector<double>& f = s.frequencies;
  const Mask& k = mc.mask;
  // The page grows with the number of methods. With two methods it is 80 + 2 × (300 + 90) = 860
  // units high.
  const double height = PANEL_TOP + static_cast<double>(mc.methods.size()) * (PANEL_HEIGHT + PANEL_GAP);
  std::string g;
  g += pageStart(WIDTH, height, "Quendrix tolerance study: envelope of |S21|");
  g += text(WIDTH / 2, 26,
            format("Envelope of |S21| over %d boards (seed %llu) with the mask", mc.request.boards,
                   static_cast<unsigned long long>(mc.request.seed)),
            "middle", 16, " font-weight=\"bold\"");
  g += text(WIDTH / 2, 44, designSummary(s), "middle", 11);
  g += text(WIDTH / 2, 58, terminations(s), "middle", 11);

  for (std::size_t m = 0; m < mc.methods.size(); ++m) {
    const Envelope& e = mc.methods[m].envelope;
    const std::string method = methodName(s.circuits[m].method);
    // The level axis starts at least at -attenuation, so the skirt mark fits even when every board
    // stays above it. It then goes down to the deepest low-envelope value, and levelAxisEnd limits
    // it at PLOT_FLOOR_DB.
    double deepest = -k.attenuation;
    for (const double v : e.low) deepest = std::min(deepest, v);
    // Panel m starts PANEL_HEIGHT + PANEL_GAP below the one before it: panel 1 starts at 80 + 390
    // = 470.
    const double top = PANEL_TOP + static_cast<double>(m) * (PANEL_HEIGHT + PANEL_GAP);
    const Panel p{f.front(), f.back(), levelAxisEnd(deepest, PLOT_FLOOR_DB), 5.0, LEFT, RIGHT, top, top + PANEL_HEIGHT};

    g += "<g id=\"" + method + "\">\n";
    g += text(LEFT, top - 8, format("%s: yield %.2f %%", method.c_str(),
                                    100.0 * static_cast<double>(mc.methods[m].passed) / mc.request.boards),
              "start", 13, " font-weight=\"bold\"");
    // Grid and ticks.
    g += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
    std::string ticks;
    const double fstep = tickStep(p.fmax - p.fmin, 10);
    // Starts at the first multiple of fstep at or above fmin. The 1e-9·fstep slack keeps a tick at
    // fmax despite rounding error in the sums. A value within that slack of zero is labelled
    // exactly 0, so no "-0" or tiny residue shows.
    for (double x = std::ceil(p.fmin / fstep) * fstep; x <= p.fmax + 1e-9 * fstep; x += fstep) {
      g += line(p.x(x), p.top, p.x(x), p.bottom, "");
      ticks += text(p.x(x), p.bottom + 18, label(std::fabs(x) < 1e-9 * fstep ? 0.0 : x), "middle", 11);
    }
    // A span of over 50 dB gets 20 dB steps. With the 5 dB top and an axis end of -80 dB the span
    // is 85 dB, so the lines fall at 0, -20, …, -80.
    const double dbstep = (p.dbmax - p.dbmin) > 50 ? 20.0 : 10.0;
    // The lines start at 0 dB, not at the top of the axis, so the top 5 dB have no grid line.
    for (double db = 0; db >= p.dbmin - 1e-9; db -= dbstep) {
      g += line(LEFT, p.y(db), RIGHT, p.y(db), "");
      ticks += text(LEFT - 8, p.y(db) + 4, label(db), "end", 11);
    }
    g += "</g>\n" + ticks;
    g += "<rect x=\"" + num(LEFT) + "\" y=\"" + num(p.top) + "\" width=\"" + num(RIGHT - LEFT) + "\" height=\"" +
         num(PANEL_HEIGHT) + "\" fill=\"none\" stroke=\"black\"/>\n";
    g += text((LEFT + RIGHT) / 2, p.bottom + 36, "Frequency (MHz)", "middle", 12);
    g += text(24, (p.top + p.bottom) / 2, "|S21| (dB)", "middle", 12,
              " transform=\"rotate(-90 24 " + num((p.top + p.bottom) / 2) + ")\"");

    // The envelope: extremes, 5 to 95 %, and the median.
    g += band(p, f, e.high, e.low, method + "-extremes", LIGHT[m % 2]);
    // The bands are drawn widest first: extremes, then the 5 to 95 % band over them, then the
    // median line last. The narrower ranges therefore stay visible on top.
    g += band(p, f, e.p95, e.p5, method + "-5-95", MID[m % 2]);
    std::string pts;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (!pts.empty()) pts += ' ';
      pts += num(p.x(f[i]));
      pts += ',';
      pts += num(p.y(e.p50[i]));
    }
    g += "<polyline id=\"" + method + "-median\" fill=\"none\" stroke=\"" + COLOURS[m % 2] +
         "\" stroke-width=\"1.4\" points=\"" + pts + "\"/>\n";

    // The mask: what a passing board must stay out of, where it lies within the sweep.
    g += "<g id=\"" + method + "-mask\" fill=\"#000000\" fill-opacity=\"0.18\" stroke=\"#000000\" stroke-width=\"1.2\">\n";
    // The passband box is clipped to the sweep and left out when the passband lies outside it. It
    // covers the area from -maxLoss down to the panel's floor, where a passing board must not go.
    const double lo = std::max(p.fmin, static_cast<double>(s.fs.flow)), hi = std::min(p.fmax, static_cast<double>(s.fs.fhigh));
    if (lo < hi)
      g += "<rect x=\"" + num(p.x(lo)) + "\" y=\"" + num(p.y(-k.maxLoss)) + "\" width=\"" + num(p.x(hi) - p.x(lo)) +
           "\" height=\"" + num(p.bottom - p.y(-k.maxLoss)) + "\"/>\n";
    // The skirt mark runs from the panel's top down to -attenuation. It is drawn only when the
    // skirt frequency lies within the sweep.
    if (k.skirt >= p.fmin && k.skirt <= p.fmax)
      g += line(p.x(k.skirt), p.top, p.x(k.skirt), p.y(-k.attenuation), "stroke-width=\"3\"");
    g += "</g>\n</g>\n";
  }

  // Legend, beside the first panel.
  g += "<g id=\"legend\" font-size=\"12\">\n";
  // The legend shows only the first method's colours. Each entry moves ly down by 20 units.
  double ly = PANEL_TOP + 10;
  const auto swatch = [&](const char* fill, const std::string& what) {
    g += "<rect x=\"" + num(RIGHT + 20) + "\" y=\"" + num(ly - 6) + "\" width=\"30\" height=\"12\" fill=\"" + fill + "\"/>\n";
    g += text(RIGHT + 56, ly + 4, what, "start", 12);
    ly += 20;
  };
  swatch(LIGHT[0], "extremes");
  swatch(MID[0], "5 to 95 %");
  // A short line in the median's colour and width stands for the median curve.
  g += line(RIGHT + 20, ly, RIGHT + 50, ly, std::string("stroke=\"") + COLOURS[0] + "\" stroke-width=\"1.4\"");
  g += text(RIGHT + 56, ly + 4, "median", "start", 12);
  ly += 20;
  // This swatch repeats the mask's fill and stroke so that it matches the panels.
  g += "<rect x=\"" + num(RIGHT + 20) + "\" y=\"" + num(ly - 6) +
       "\" width=\"30\" height=\"12\" fill=\"#000000\" fill-opacity=\"0.18\" stroke=\"#000000\"/>\n";
  g += text(RIGHT + 56, ly + 4, format("loss above %g dB", k.maxLoss), "start", 12);
  ly += 20;
  // A 3-unit-wide black line repeats the skirt mark.
  g += line(RIGHT + 20, ly, RIGHT + 50, ly, "stroke=\"#000000\" stroke-width=\"3\"");
  g += text(RIGHT + 56, ly + 4, format("under %g dB at %g MHz", k.attenuation, k.skirt), "start", 12);
  g += "</g>\n";
  g += "</svg>\n";
  return g;
}

}  // namespace quendrix::response
