// The picture of the full-wave check, drawn with the pieces every SVG drawing of the project shares.
#include "em/plot.h"

#include <algorithm>
#include <cmath>

#include "circuit/response.h"
#include "cli/svg_elements.h"

namespace quendrix::em {

namespace {

using namespace cli::svg;
using fullwave::Complex;
using fullwave::Sample;

// The page and each panel's plot area, in SVG user units (pixels): the page as quendrix-response's
// plot, a panel a method below the heading.
constexpr double WIDTH = 960;
constexpr double LEFT = 80, RIGHT = 770;
constexpr double HEADING = 56;      // the page's title and its line of explanation
constexpr double PLOT_HEIGHT = 400; // a panel's plot area
constexpr double PANEL = 32 + PLOT_HEIGHT + 64;  // the panel's title, its plot, its frequency axis
constexpr double FOOT = 10;
// Nothing is drawn below this level; a deeper value is drawn at the axis's end.
constexpr double FLOOR_DB = -80.0;

const char* const CIRCUIT_COLOUR = "#333333";
const char* const EDGE_COLOUR = "#555555";
const char* const SKIRT_COLOUR = "#8e44ad";

// The board's colour: quendrix-response's for each method, another for the line check.
const char* boardColour(const std::string& method) {
  if (method == "Matthaei") return "#1f4e9c";
  if (method == "Cristal") return "#c0392b";
  return "#1e8449";
}

double db(const Complex& s) { return circuit::reportedDb(circuit::magnitudeDb(s)); }

// One curve as a polyline of the area's points.
std::string curve(const PlotArea& ax, const std::vector<Sample>& samples, bool s21, const std::string& id,
                  const std::string& style) {
  std::string pts;
  for (const Sample& p : samples) {
    if (!pts.empty()) pts += ' ';
    pts += num(ax.x(p.f)) + "," + num(ax.y(db(s21 ? p.s21 : p.s11)));
  }
  return "<polyline id=\"" + escaped(id) + "\" " + style + " points=\"" + pts + "\"/>\n";
}

// A marked frequency: a dashed line across the plot and its label beside it, at `labelY`, on the
// side away from f0.
std::string marker(const PlotArea& ax, double f, double f0, const std::string& name, const char* colour,
                   const char* dash, double labelY) {
  if (!(f > ax.fmin && f < ax.fmax)) return "";
  const bool below = f < f0;
  return line(ax.x(f), ax.top, ax.x(f), ax.bottom,
              std::string("stroke=\"") + colour + "\" stroke-dasharray=\"" + dash + "\"") +
         text(ax.x(f) + (below ? -4 : 4), labelY, name + " " + label(f) + " MHz", below ? "end" : "start", 11);
}

std::string panelTitle(const fullwave::EmSetup& b) {
  if (!b.filter) return "The line check: a line of the system impedance from port to port";
  std::string t = b.method + ": circuit and simulated board, band " + label(b.flow) + " to " + label(b.fhigh) + " MHz";
  if (b.skirt > 0) t += ", skirt " + label(b.skirt) + " MHz";
  return t;
}

std::string panel(const EmPlotPanel& p, double top) {
  const fullwave::EmSetup& b = p.setup;
  double deepest = 0;
  for (const std::vector<Sample>* samples : {&p.circuit, &p.board})
    for (const Sample& s : *samples) deepest = std::min({deepest, db(s.s21), db(s.s11)});
  const PlotArea ax{0.0, 2.0 * b.f0, levelAxisEnd(deepest, FLOOR_DB), 5.0, LEFT, RIGHT, top + 32, top + 32 + PLOT_HEIGHT};
  const std::string id = b.filter ? b.method : "line";

  std::string g = "<g id=\"" + escaped(id) + "\">\n";
  g += text((LEFT + RIGHT) / 2, top + 20, panelTitle(b), "middle", 13, " font-weight=\"bold\"");

  // Grid, ticks and tick labels, the frame and the axes' names.
  g += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  const double fstep = tickStep(ax.fmax - ax.fmin, 10);
  std::string ticks;
  for (double f = 0; f <= ax.fmax + 1e-9 * fstep; f += fstep) {
    g += line(ax.x(f), ax.top, ax.x(f), ax.bottom, "");
    ticks += line(ax.x(f), ax.bottom, ax.x(f), ax.bottom + 5, "stroke=\"black\"");
    ticks += text(ax.x(f), ax.bottom + 20, label(f), "middle", 12);
  }
  for (double level = 0; level >= ax.dbmin - 1e-9; level -= 10) {
    g += line(LEFT, ax.y(level), RIGHT, ax.y(level), "");
    ticks += line(LEFT - 5, ax.y(level), LEFT, ax.y(level), "stroke=\"black\"");
    ticks += text(LEFT - 9, ax.y(level) + 4, label(level), "end", 12);
  }
  g += "</g>\n<g>\n" + ticks + "</g>\n";
  g += "<rect x=\"" + num(LEFT) + "\" y=\"" + num(ax.top) + "\" width=\"" + num(RIGHT - LEFT) + "\" height=\"" +
       num(ax.bottom - ax.top) + "\" fill=\"none\" stroke=\"black\"/>\n";
  g += text((LEFT + RIGHT) / 2, ax.bottom + 44, "Frequency (MHz)", "middle", 14);
  const double mid = (ax.top + ax.bottom) / 2;
  g += text(24, mid, "Magnitude (dB)", "middle", 14, " transform=\"rotate(-90 24 " + num(mid) + ")\"");

  // The band edges and the skirt with its mirror image about f0: the filter's only.
  if (b.filter) {
    g += "<g id=\"" + escaped(id) + "-marks\">\n";
    g += marker(ax, b.flow, b.f0, "flow", EDGE_COLOUR, "6 4", ax.top + 14);
    g += marker(ax, b.fhigh, b.f0, "fhigh", EDGE_COLOUR, "6 4", ax.top + 14);
    if (b.skirt > 0) {
      g += marker(ax, b.skirt, b.f0, "skirt", SKIRT_COLOUR, "2 3", ax.top + 28);
      g += marker(ax, b.mirror, b.f0, "mirror", SKIRT_COLOUR, "2 3", ax.top + 28);
    }
    g += "</g>\n";
  }

  // The curves: the circuit thin and dark, the board in its colour; S21 solid, S11 dashed.
  const std::string colour = boardColour(b.method);
  g += "<g fill=\"none\">\n";
  for (const bool s21 : {true, false}) {
    const std::string dash = s21 ? "" : " stroke-dasharray=\"5 3\"";
    const std::string which = s21 ? "-S21" : "-S11";
    g += curve(ax, p.circuit, s21, id + "-circuit" + which,
               std::string("stroke=\"") + CIRCUIT_COLOUR + "\" stroke-width=\"1\"" + dash);
    g += curve(ax, p.board, s21, id + "-board" + which, "stroke=\"" + colour + "\" stroke-width=\"1.6\"" + dash);
  }
  g += "</g>\n";

  // The legend beside the plot.
  g += "<g font-size=\"12\">\n";
  double ly = ax.top + 10;
  auto entry = [&](const std::string& style, const std::string& name) {
    g += line(RIGHT + 20, ly, RIGHT + 50, ly, style);
    g += text(RIGHT + 56, ly + 4, name, "start", 12);
    ly += 20;
  };
  entry(std::string("stroke=\"") + CIRCUIT_COLOUR + "\" stroke-width=\"1\"", "circuit |S21|");
  entry(std::string("stroke=\"") + CIRCUIT_COLOUR + "\" stroke-width=\"1\" stroke-dasharray=\"5 3\"", "circuit |S11|");
  entry("stroke=\"" + colour + "\" stroke-width=\"1.6\"", "board |S21|");
  entry("stroke=\"" + colour + "\" stroke-width=\"1.6\" stroke-dasharray=\"5 3\"", "board |S11|");
  if (b.filter) {
    entry(std::string("stroke=\"") + EDGE_COLOUR + "\" stroke-dasharray=\"6 4\"", "band edges");
    if (b.skirt > 0) entry(std::string("stroke=\"") + SKIRT_COLOUR + "\" stroke-dasharray=\"2 3\"", "skirt, mirror");
  }
  g += text(RIGHT + 20, ly + 4, "below " + label(ax.dbmin) + " dB: drawn at " + label(ax.dbmin), "start", 10);
  g += "</g>\n</g>\n";
  return g;
}

}  // namespace

std::string emPlot(const std::vector<EmPlotPanel>& panels) {
  const double height = HEADING + PANEL * static_cast<double>(panels.size()) + FOOT;
  std::string g = pageStart(WIDTH, height, "Quendrix full-wave check");
  g += text(WIDTH / 2, 26, "Full-wave check: |S21| and |S11| of the circuit and of the simulated board", "middle", 16,
            " font-weight=\"bold\"");
  g += text(WIDTH / 2, 44, "both ports referenced to z0 = " + label(panels.empty() ? 50.0 : panels.front().setup.z0) +
                               " ohms",
            "middle", 11);
  for (std::size_t i = 0; i < panels.size(); ++i) g += panel(panels[i], HEADING + PANEL * static_cast<double>(i));
  g += "</svg>\n";
  return g;
}

}  // namespace quendrix::em
