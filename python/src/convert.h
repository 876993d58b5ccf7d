// What every part of the binding shares: the units at the boundary (SI outside: Hz, m, ohm;
// the libraries' MHz and inches inside), the tools' option checks run on keyword arguments, and
// their messages raised as ValueError.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "circuit/study.h"
#include "cli/options.h"
#include "design/records.h"

namespace quendrix::python {

namespace py = pybind11;

inline constexpr double HZ_PER_MHZ = 1e6;
inline constexpr double METRES_PER_INCH = circuit::METRES_PER_INCH;  // 0.0254

// Hz to MHz and back, metres to inches and back: one division or one product in double.
inline double mhz(double hz) { return hz / HZ_PER_MHZ; }
inline double hz(double mhz) { return mhz * HZ_PER_MHZ; }
inline double metres(double inches) { return inches * METRES_PER_INCH; }

// The shortest text that reads back as the same double: a value handed to the tools' option
// readers arrives as the same number.
std::string number(double x);

// A tool's OptionError as ValueError: "bw: 7000 must be greater than 0 and less than 2*f0
// (6000)", the option named as its keyword (--tol-er: tol_er), the words the tool's.
[[noreturn]] void raise(const cli::OptionError& e);
[[noreturn]] void raiseValue(const std::string& keyword, const std::string& what);

// Runs f, turning an OptionError into ValueError.
template <typename F>
auto checked(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const cli::OptionError& e) {
    raise(e);
  }
}

// A number given under `keyword` (an int, a float or a numpy scalar), or a whole number;
// TypeError naming the keyword otherwise.
double real(const py::object& o, const std::string& keyword);
long long whole(const py::object& o, const std::string& keyword);

// A length given in metres (keyword `name`) or in inches (keyword `name_in`): inches, or none
// when neither is given. Both given: ValueError.
std::optional<double> inchesOf(const py::object& m, const py::object& in, const std::string& name);

// The options the tools share (the electrical data and the construction) as their command line
// would give them, scanned and judged by the same code.
struct Options {
  std::vector<std::string> args;
  std::vector<cli::Argument> arguments;
  cli::GivenOptions given() const;
  void add(const std::string& option, double value) { args.push_back(option + "=" + number(value)); }
  void add(const std::string& option, const std::string& value) { args.push_back(option + "=" + value); }
  void flag(const std::string& option) { args.push_back(option); }
  // Scans args against the shared options; a fault raises.
  void scan();
};

// The defaults a value not given takes: those of the shipped Quendrix.DEF (no file is read).
const Defaults& defaults();

// The construction a strip is built in: microstrip or stripline, its substrate in inches.
struct PyConstruction {
  Construction c;
};

// A method by its name ("matthaei" or "cristal", any case); ValueError otherwise.
Method methodOf(const std::string& name);
std::string lowerName(Method m);

// A 1-d array of doubles.
py::array_t<double> array(const std::vector<double>& v);

}  // namespace quendrix::python
