// The small pieces every SVG drawing of the project is made of: numbers as the drawings print
// them, escaped text, round tick steps, the text and line elements, the page and a plot area.
#pragma once

#include <string>

namespace quendrix::cli {

// printf into a string (at most 511 characters: the pieces here are short).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace svg {

std::string num(double x);    // a coordinate: two decimals
std::string label(double x);  // a value on an axis: shortest form (%g)
std::string escaped(const std::string& s);
// A round tick step (1, 2 or 5 times a power of ten) giving about `count` intervals over span.
double tickStep(double span, int count);
std::string text(double x, double y, const std::string& s, const char* anchor, int size,
                 const std::string& extra = "");
std::string line(double x1, double y1, double x2, double y2, const std::string& style);

// The start of a page width x height (SVG user units): the XML declaration, the svg element with
// its view box and sans-serif text, its title, and a white ground.
std::string pageStart(double width, double height, const std::string& title);

// A plot area: frequency (MHz) along x from fmin at `left` to fmax at `right`, level (dB) along y
// from dbmin at `bottom` to dbmax at `top`; a level beyond the axis is drawn at its end.
struct PlotArea {
  double fmin, fmax, dbmin, dbmax;
  double left, right, top, bottom;
  double x(double f) const { return left + (f - fmin) / (fmax - fmin) * (right - left); }
  double y(double db) const {
    const double c = db < dbmin ? dbmin : db > dbmax ? dbmax : db;
    return bottom - (c - dbmin) / (dbmax - dbmin) * (bottom - top);
  }
};
// The lowest level of a dB axis that reaches `deepest`: rounded down to 10 dB, at least 10 dB
// deep, and no deeper than `floor`.
double levelAxisEnd(double deepest, double floor);

}  // namespace svg
}  // namespace quendrix::cli
