// The small pieces every SVG drawing of the project is made of: numbers as the drawings print
// them, escaped text, round tick steps, and the text and line elements.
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

}  // namespace svg
}  // namespace quendrix::cli
