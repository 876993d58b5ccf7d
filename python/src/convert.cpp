// Units, option checks and errors at the boundary of the binding.
#include "convert.h"

#include <cctype>
#include <charconv>

#include "cli/defaults.h"
#include "cli/design_options.h"

namespace quendrix::python {

// Turns Python keyword values into the text and numbers the command-line option code reads, and
// turns that code's errors into Python exceptions. Numbers pass through real or whole, and lengths
// through inchesOf. Options collects them as "--option=value" strings, and scan runs those strings
// through the tools' own scanner and fault checks. checked wraps any later call to the tools so
// that an OptionError comes out as a ValueError through raise. number writes each double in its
// shortest round-trip form, so the value the scanner reads back equals the one the caller gave.
std::string number(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

void raiseValue(const std::string& keyword, const std::string& what) { throw py::value_error(keyword + ": " + what); }

void raise(const cli::OptionError& e) {
  std::string keyword = e.option;
  // Drops a leading "--" and turns each dash into an underscore, so "--tol-er" is reported as the
  // keyword tol_er.
  if (keyword.rfind("--", 0) == 0) keyword.erase(0, 2);
  for (char& ch : keyword) {
    if (ch == '-') ch = '_';
  }
  raiseValue(keyword, e.what);
}

namespace {

std::string typeName(const py::object& o) { return py::str(py::type::handle_of(o).attr("__name__")).cast<std::string>(); }

}  // namespace

double real(const py::object& o, const std::string& keyword) {
  // A str is refused outright. An object that passes the number check but will not cast to double
  // falls through to the TypeError below.
  if (PyNumber_Check(o.ptr()) != 0 && !py::isinstance<py::str>(o)) {
    try {
      return o.cast<double>();
    } catch (const py::cast_error&) {
    }
  }
  throw py::type_error(keyword + ": a number is wanted, not " + typeName(o));
}

long long whole(const py::object& o, const std::string& keyword) {
  // Only objects with __index__ pass, so 2.0 is a TypeError. An integer too large for long long is
  // a ValueError instead.
  if (PyIndex_Check(o.ptr()) != 0) {
    try {
      return o.cast<long long>();
    } catch (const py::cast_error&) {
      raiseValue(keyword, py::str(o).cast<std::string>() + " is out of range");
    }
  }
  throw py::type_error(keyword + ": a whole number is wanted, not " + typeName(o));
}

std::optional<double> inchesOf(const py::object& m, const py::object& in, const std::string& name) {
  if (!m.is_none() && !in.is_none()) raiseValue(name, "give " + name + " (metres) or " + name + "_in (inches), not both");
  if (!in.is_none()) return real(in, name + "_in");
  // Metres are divided by 0.0254, so h=0.0007874 becomes 0.031 inches.
  if (!m.is_none()) return real(m, name) / METRES_PER_INCH;
  return std::nullopt;
}

cli::GivenOptions Options::given() const {
  return cli::GivenOptions(arguments, [](const cli::Argument&) { return true; });
}

void Options::scan() {
  std::vector<cli::KnownOption> known;
  cli::addOptions(known, cli::ELECTRICAL_OPTIONS, 0);
  cli::addOptions(known, cli::CONSTRUCTION_OPTIONS, 0);
  arguments = cli::scanArguments(args, known);
  checked([&] {
    for (const cli::Argument& a : arguments) cli::throwIfAtFault(a);
    return 0;
  });
}

const Defaults& defaults() {
  // A function-local static: it is built once on the first call and shared afterwards.
  static const Defaults d = cli::builtInDefaults();
  return d;
}

Method methodOf(const std::string& name) {
  const std::string n = cli::lowerCase(name);
  if (n == "matthaei") return Method::MATTHAEI;
  if (n == "cristal") return Method::CRISTAL;
  // raiseValue never returns, so no value is returned after it.
  raiseValue("method", "'" + name + "' is neither matthaei nor cristal");
}

std::string lowerName(Method m) { return cli::lowerCase(methodName(m)); }

py::array_t<double> array(const std::vector<double>& v) {
  // The array takes the vector's length, so an empty vector gives a zero-length array.
  py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

}  // namespace quendrix::python
