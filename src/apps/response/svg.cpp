// The SVG plot of |S21| and |S11| in dB against frequency, both methods, band edges marked.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "response/outputs.h"
#include "cli/svg_elements.h"

namespace quendrix::response {

namespace {

using namespace cli::svg;
using cli::format;

// Page and plot area, in SVG user units (pixels).
constexpr double WIDTH = 960, HEIGHT = 600;
// The plot area inside the page. The legend sits to the right of RIGHT.
constexpr double LEFT = 80, RIGHT = 770, TOP = 70, BOTTOM = 520;

// Methods take colours by m % 2, in the same order as the Monte-Carlo plot.
const char* const COLOURS[] = {"#1f4e9c", "#c0392b"};  // Matthaei, Cristal

}  // namespace

std::string svgPlot(const Study& s) {
  // The level axis: from 0 dB down to the deepest value in 10 dB steps, at most to the floor.
  double deepest = 0;
  // deepest starts at 0 and is lowered to the lowest S21 or S11 level of any method, taken through
  // reportedDb as in the table. levelAxisEnd then limits the axis at PLOT_FLOOR_DB.
  for (const auto& r : s.responses) {
    for (const ResponsePoint& p : r) {
      deepest = std::min({deepest, reportedDb(p.s.s21Db), reportedDb(magnitudeDb(p.s.s11))});
    }
  }
  // The axis runs to 5 dB above 0, so curves near 0 dB stay clear of the frame.
  const PlotArea ax{s.frequencies.front(), s.frequencies.back(), levelAxisEnd(deepest, PLOT_FLOOR_DB), 5.0,
                    LEFT, RIGHT, TOP, BOTTOM};

  std::string g;
  g += pageStart(WIDTH, HEIGHT, "Quendrix filter response");
  g += text(WIDTH / 2, 26, "Frequency response: |S21| and |S11| by Matthaei's and Cristal's designs", "middle", 16,
            " font-weight=\"bold\"");
  g += text(WIDTH / 2, 44, designSummary(s), "middle", 11);
  g += text(WIDTH / 2, 58, terminations(s), "middle", 11);
  // The loss line goes at the foot of the page, and only when some loss was asked for.
  if (const std::string losses = lossSummary(s); !losses.empty())
    g += text(WIDTH / 2, HEIGHT - 8, losses, "middle", 11, " id=\"losses\"");

  // Grid, ticks and tick labels.
  g += "<g id=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
  const double fstep = tickStep(ax.fmax - ax.fmin, 10);
  std::string fticks, dbticks;
  // Frequency ticks start at the first multiple of fstep at or above fmin. The 1e-9·fstep slack
  // keeps the last tick despite rounding, and a near-zero label is snapped to 0.
  for (double f = std::ceil(ax.fmin / fstep) * fstep; f <= ax.fmax + 1e-9 * fstep; f += fstep) {
    g += line(ax.x(f), TOP, ax.x(f), BOTTOM, "");
    fticks += line(ax.x(f), BOTTOM, ax.x(f), BOTTOM + 5, "stroke=\"black\"");
    fticks += text(ax.x(f), BOTTOM + 20, label(std::fabs(f) < 1e-9 * fstep ? 0.0 : f), "middle", 12);
  }
  // Grid lines run every 10 dB from 0 down to the axis end. The slack of 1e-9 keeps the last line
  // despite rounding.
  for (double db = 0; db >= ax.dbmin - 1e-9; db -= 10) {
    g += line(LEFT, ax.y(db), RIGHT, ax.y(db), "");
    dbticks += line(LEFT - 5, ax.y(db), LEFT, ax.y(db), "stroke=\"black\"");
    dbticks += text(LEFT - 9, ax.y(db) + 4, label(db), "end", 12);
  }
  g += "</g>\n";
  g += "<g id=\"ticks\">\n" + fticks + dbticks + "</g>\n";
  g += "<rect x=\"" + num(LEFT) + "\" y=\"" + num(TOP) + "\" width=\"" + num(RIGHT - LEFT) + "\" height=\"" +
       num(BOTTOM - TOP) + "\" fill=\"none\" stroke=\"black\"/>\n";
  g += text((LEFT + RIGHT) / 2, BOTTOM + 46, "Frequency (MHz)", "middle", 14);
  g += text(24, (TOP + BOTTOM) / 2, "Magnitude (dB)", "middle", 14,
            " transform=\"rotate(-90 24 " + num((TOP + BOTTOM) / 2) + ")\"");

  // Band edges.
  g += "<g id=\"band-edges\">\n";
  const struct {
    double f;
    const char* name;
    const char* anchor;
    double dx;
  } edges[] = {{s.fs.flow, "flow", "end", -4}, {s.fs.fhigh, "fhigh", "start", 4}};
  for (const auto& e : edges) {
    // An edge outside the sweep is skipped. Otherwise flow is labelled to the left of its line and
    // fhigh to the right, so the two labels do not overlap.
    if (e.f < ax.fmin || e.f > ax.fmax) continue;
    g += line(ax.x(e.f), TOP, ax.x(e.f), BOTTOM, "stroke=\"#555555\" stroke-dasharray=\"6 4\"");
    g += text(ax.x(e.f) + e.dx, TOP + 14, std::string(e.name) + " " + label(e.f) + " MHz", e.anchor, 11);
  }
  g += "</g>\n";

  // The curves: S21 solid, S11 dashed, one colour a method.
  g += "<g id=\"curves\" fill=\"none\" stroke-width=\"1.6\">\n";
  for (std::size_t m = 0; m < s.circuits.size(); ++m) {
    const std::string method = methodName(s.circuits[m].method);
    // Each method gets two polylines in its colour: S21 solid and S11 dashed.
    for (const bool s21 : {true, false}) {
      std::string pts;
      for (const ResponsePoint& p : s.responses[m]) {
        const double db = s21 ? reportedDb(p.s.s21Db) : reportedDb(magnitudeDb(p.s.s11));
        if (!pts.empty()) pts += ' ';
        pts += num(ax.x(p.f)) + "," + num(ax.y(db));
      }
      g += "<polyline id=\"" + method + (s21 ? "-S21" : "-S11") + "\" stroke=\"" + COLOURS[m % 2] + "\"" +
           (s21 ? "" : " stroke-dasharray=\"5 3\"") + " points=\"" + pts + "\"/>\n";
    }
  }
  g += "</g>\n";

  // Legend.
  g += "<g id=\"legend\" font-size=\"12\">\n";
  double ly = TOP + 10;
  for (std::size_t m = 0; m < s.circuits.size(); ++m) {
    const std::string method = methodName(s.circuits[m].method);
    for (const bool s21 : {true, false}) {
      g += line(RIGHT + 20, ly, RIGHT + 50, ly,
                std::string("stroke=\"") + COLOURS[m % 2] + "\" stroke-width=\"1.6\"" +
                    (s21 ? "" : " stroke-dasharray=\"5 3\""));
      g += text(RIGHT + 56, ly + 4, method + (s21 ? " |S21|" : " |S11|"), "start", 12);
      ly += 20;
    }
  }
  g += line(RIGHT + 20, ly, RIGHT + 50, ly, "stroke=\"#555555\" stroke-dasharray=\"6 4\"");
  g += text(RIGHT + 56, ly + 4, "band edges", "start", 12);
  ly += 20;
  // Levels below the axis end are drawn at it, and this note says so on the plot.
  g += text(RIGHT + 20, ly + 4, "below " + label(ax.dbmin) + " dB: drawn at " + label(ax.dbmin), "start", 10);
  g += "</g>\n";
  g += "</svg>\n";
  return g;
}

}  // namespace quendrix::response
