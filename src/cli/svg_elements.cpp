/*
 * Builds SVG markup as plain strings. format prints into a 512-byte buffer with vsnprintf. num and
 * label use it for coordinates and axis values, and text, line and pageStart join element strings
 * around them. Text content goes through escaped, which turns & < > and " into entities. tickStep
 * and levelAxisEnd pick round values for the plot axes.
 */
#include "cli/svg_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace quendrix::cli {

std::string format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

namespace svg {

std::string num(double x) { return format("%.2f", x); }
std::string label(double x) { return format("%g", x); }

std::string escaped(const std::string& s) {
  std::string e;
  for (const char ch : s) {
    switch (ch) {
      case '&': e += "&amp;"; break;
      case '<': e += "&lt;"; break;
      case '>': e += "&gt;"; break;
      case '"': e += "&quot;"; break;
      default: e += ch;
    }
  }
  return e;
}

// For span 37 and count 5, raw is 7.4 and p is 1; 1, 2 and 5 all fall short of 7.4, so 10 is
// returned.
double tickStep(double span, int count) {
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10.0 * p;
}

std::string text(double x, double y, const std::string& s, const char* anchor, int size, const std::string& extra) {
  return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\" font-size=\"" +
         std::to_string(size) + "\"" + extra + ">" + escaped(s) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& style) {
  return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" " + style +
         "/>\n";
}

std::string pageStart(double width, double height, const std::string& title) {
  std::string g = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  g += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + label(width) + "\" height=\"" + label(height) +
       "\" viewBox=\"0 0 " + label(width) + " " + label(height) + "\" font-family=\"sans-serif\">\n";
  g += "<title>" + title + "</title>\n";
  g += "<rect x=\"0\" y=\"0\" width=\"" + label(width) + "\" height=\"" + label(height) + "\" fill=\"white\"/>\n";
  return g;
}

// For deepest -43 and floor -60, 10 * floor(-4.3) is -50; max keeps -50 and min keeps -50. For
// deepest -3 the result is 0, pulled down to -10.
double levelAxisEnd(double deepest, double floor) {
  return std::min(-10.0, std::max(floor, 10.0 * std::floor(deepest / 10.0)));
}

}  // namespace svg
}  // namespace quendrix::cli
