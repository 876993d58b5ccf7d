// The electrical and the dimensional design.
#include "design.h"

#include <pybind11/stl.h>

#include <cstdio>

#include "circuit/circuit.h"
#include "cli/design_options.h"

namespace quendrix::python {

// Builds the design objects exposed to Python by feeding keyword values through the command-line
// option code and then the design libraries. makeDesign and makeConstruction convert SI inputs to
// MHz and inches and pack them into an Options. They scan it and let the tools' readers fill a
// FilterSpec or a Construction, with checked turning any OptionError into a ValueError. dimensions
// runs one dimensional pass of a design in a construction and collects each method's strips,
// raising on the first one that cannot be realized. bindDesign exposes these structs as read-only
// Python classes whose properties convert back to Hz and metres.
PyDesign makeDesign(const py::object& f0, const py::object& bw, const py::object& response, const py::object& ripple,
                    const py::object& n, const py::object& skirt, const py::object& attenuation, const py::object& z0) {
  Options o;
  // Frequencies are divided by 1e6 before they are formatted, so f0=3e9 Hz reaches the scanner as
  // "--f0=3000".
  if (!f0.is_none()) o.add("--f0", mhz(real(f0, "f0")));
  if (!bw.is_none()) o.add("--bw", mhz(real(bw, "bw")));
  // The response text is passed through unchanged; the scanner judges whether it is valid.
  if (!response.is_none()) o.add("--response", response.cast<std::string>());
  if (!ripple.is_none()) o.add("--ripple", real(ripple, "ripple"));
  // n goes through whole, so a float such as 5.0 is a TypeError rather than being truncated.
  if (!n.is_none()) o.add("--n", std::to_string(whole(n, "n")));
  if (!skirt.is_none()) o.add("--skirt", mhz(real(skirt, "skirt")));
  if (!attenuation.is_none()) o.add("--attenuation", real(attenuation, "attenuation"));
  if (!z0.is_none()) o.add("--z0", real(z0, "z0"));
  // A malformed or out-of-range option raises ValueError here, before any synthesis is attempted.
  o.scan();
  PyDesign d;
  // Every library call sits inside checked, so the impedanceError thrown below also comes out as
  // ValueError.
  checked([&] {
    std::string f0Said;
    d.fs = cli::electricalData(o.given(), defaults(), f0Said);
    d.ed = electricalSynthesis(d.fs);
    // Each method is tested in METHODS order. The first impedance fault throws, so no design is
    // returned when either method has a fault.
    for (const Method m : METHODS) {
      if (const std::optional<ImpedanceFault> f = impedanceFault(d.fs, d.ed, m)) throw cli::impedanceError(*f, d.fs);
    }
    return 0;
  });
  // stated is copied after the checks pass; its ripple is the only field set apart from fs,
  // replaced by statedRipple.
  d.stated = d.fs;
  d.stated.ripple = statedRipple(d.fs);
  return d;
}

py::array_t<double> prototypeValues(const PyDesign& d) {
  // g0 is fixed at 1 and g(1)..g(n+1) come from the synthesis, so the array holds n+2 values; for
  // n=3 it is [1, g1, g2, g3, g4].
  std::vector<double> g{1.0};
  for (std::int32_t k = 1; k <= d.fs.n + 1; ++k) g.push_back(d.ed.g(k));
  return array(g);
}

PyConstruction makeConstruction(Medium medium, const py::object& h, const py::object& er, const py::object& t,
                                const py::object& hIn, const py::object& tIn) {
  Options o;
  // The medium is passed as a bare flag, just as the command line gives it.
  o.flag(medium == Medium::microstrip ? "--microstrip" : "--stripline");
  // inchesOf already returns inches, so the option carries inches. Giving both h and h_in raises
  // before the scan.
  if (const std::optional<double> x = inchesOf(h, hIn, "h")) o.add("--h", *x);
  if (!er.is_none()) o.add("--er", real(er, "er"));
  if (const std::optional<double> x = inchesOf(t, tIn, "t")) o.add("--t", *x);
  o.scan();
  PyConstruction c;
  // Only the Construction part of what constructionData returns is kept.
  c.c = checked([&] { return cli::constructionData(o.given(), defaults()).c; });
  return c;
}

namespace {

std::string ohms(float z) {
  // Impedances appear in messages with three decimals, so 50 becomes "50.000".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(z));
  return buf;
}

std::string mediumKeyword(const Construction& c) { return c.medium == Medium::stripline ? "stripline" : "microstrip"; }

// Width and length are kept twice: as the design's float inches, and as double metres converted
// with metres().
PyStrip pyStrip(const std::string& name, const Strip& s, float length, float wanted) {
  PyStrip p;
  p.name = name;
  p.widthIn = s.w;
  p.lengthIn = length;
  p.width = metres(s.w);
  p.length = metres(length);
  p.eff = s.eff;
  p.impedance = s.z;
  p.wanted = wanted;
  p.realizable = s.realizable;
  return p;
}

// Method m's strips in the order of its circuit: stub 1, line 1,2, stub 2, ...; the first one
// that cannot be realized raises in the words of the tools.
PyMethodDimensions methodDimensions(const DimensionalPass& pass, const Construction& c, Method m) {
  PyMethodDimensions md;
  md.method = m;
  for (std::size_t i = 0; i < pass.rows.size(); ++i) {
    const auto k = static_cast<std::int32_t>(i + 1);
    for (const bool stub : {true, false}) {
      if (!stub && !pass.rows[i].hasLine) continue;
      const circuit::RowStrip rs = circuit::rowStrip(pass.rows[i], m, stub);
      // The message is keyed by the medium name and names the method, the strip and its wanted
      // impedance. The loop stops at the first strip of this method that cannot be realized.
      if (!rs.strip.realizable)
        raiseValue(mediumKeyword(c), std::string(methodName(m)) + " " + stripName(stub, k) + " (" + ohms(rs.wanted) +
                                         " ohms) needs an unrealizable strip width");
      (stub ? md.stubs : md.lines).push_back(pyStrip(stripName(stub, k), rs.strip, rs.length, rs.wanted));
    }
  }
  return md;
}

}  // namespace

PyDimensions dimensions(const PyDesign& d, const PyConstruction& c) {
  // The state is local, so every call to dimensions starts its width searches afresh.
  WidthSearchState state;  // the searches of this one design
  const DimensionalPass pass = dimensionalPass(d.fs, d.ed, c.c, state);
  PyDimensions r;
  r.c = c.c;
  r.quarterWave = metres(pass.qwave);
  // Matthaei's strips are checked before Cristal's, and the feed line last, so an error names the
  // first failure in that order.
  r.matthaei = methodDimensions(pass, c.c, Method::MATTHAEI);
  r.cristal = methodDimensions(pass, c.c, Method::CRISTAL);
  if (!pass.system.realizable)
    raiseValue(mediumKeyword(c.c), "the feed lines (" + ohms(d.fs.z0) +
                                       " ohms, the system impedance) need an unrealizable strip width");
  // The feed line's length comes from the same quarter wave, taken with the feed strip's own
  // effective permittivity.
  r.system = pyStrip("feed", pass.system, stripLength(pass.qwave, pass.system.eff), d.fs.z0);
  return r;
}

namespace {

py::array_t<double> poleValues(const PoleArray& a, std::int32_t count) {
  std::vector<double> v;
  // PoleArray is read from index 1 up to count. Callers pass n for stubs and n-1 for the lines
  // between them.
  for (std::int32_t k = 1; k <= count; ++k) v.push_back(a(k));
  return array(v);
}

// One method's side of the electrical design, as a dict of arrays.
py::dict methodImpedances(const PyDesign& d, Method m) {
  const ElectricalDesign& ed = d.ed;
  // Matthaei selects the arrays suffixed m; any other method selects those suffixed c.
  const bool mt = m == Method::MATTHAEI;
  const std::int32_t n = d.fs.n;
  py::dict r;
  r["stub"] = poleValues(mt ? ed.zsm : ed.zsc, n);
  r["stub_pair"] = poleValues(mt ? ed.zsm2 : ed.zsc2, n);
  // n stubs are joined by n-1 lines, so n=4 gives three line impedances.
  r["line"] = poleValues(mt ? ed.zlm : ed.zlc, n - 1);
  r["stub_admittance"] = poleValues(mt ? ed.ysm : ed.ysc, n);
  r["line_admittance"] = poleValues(mt ? ed.ylm : ed.ylc, n - 1);
  return r;
}

py::list cautions(const PyDesign& d) {
  py::list l;
  for (const Method m : METHODS) {
    // A fact is appended only for a method that reports negative impedances, so the list holds at
    // most one entry per method in METHODS and may be empty.
    if (const std::optional<NegativeImpedances> f = negativeImpedances(d.fs, d.ed, m))
      l.append(cli::negativeImpedanceFact(*f));
  }
  return l;
}

// The skirt properties read None when nFromSkirt is false, that is when n was not derived from a
// skirt.
py::object orNone(bool given, double x) { return given ? py::object(py::float_(x)) : py::object(py::none()); }

}  // namespace

void bindDesign(py::module_& m) {
  py::class_<PyConstruction>(m, "Construction", R"(The construction of the strips: microstrip or stripline.

Made by quendrix.microstrip(...) or quendrix.stripline(...).
Attributes: medium ('microstrip' or 'stripline'), h and t in metres (h: the substrate's
thickness H, or the stripline's ground-plane spacing B; t: the strip's thickness), h_in and
t_in the same in inches as the design holds them, er the relative dielectric constant.)")
      .def_property_readonly("medium", [](const PyConstruction& c) { return mediumKeyword(c.c); })
      .def_property_readonly("h", [](const PyConstruction& c) { return metres(c.c.height); })
      .def_property_readonly("t", [](const PyConstruction& c) { return metres(c.c.thick); })
      .def_property_readonly("h_in", [](const PyConstruction& c) { return c.c.height; })
      .def_property_readonly("t_in", [](const PyConstruction& c) { return c.c.thick; })
      .def_property_readonly("er", [](const PyConstruction& c) { return c.c.er; })
      .def("__repr__", [](const PyConstruction& c) {
        // The repr rebuilds the call in inches with round-trip numbers, so evaluating it gives the
        // same construction.
        return "quendrix." + mediumKeyword(c.c) + "(h_in=" + number(c.c.height) + ", er=" + number(c.c.er) +
               ", t_in=" + number(c.c.thick) + ")";
      });

  const char* constructionDoc = R"(The strips' construction. Every value not given is the shipped Quendrix.DEF's
(microstrip: H 0.031 in, stripline: B 0.062 in; Er 2.2; T 0.0014 in).

h   substrate thickness H (microstrip) or ground-plane spacing B (stripline), metres;
    or h_in, inches (one of the two)
er  relative dielectric constant, 1 or more
t   strip thickness, metres, 0 or more and below h; or t_in, inches

Microstrip strips follow Hammerstad and Jensen's static model with Kirschning and Jansen's
dispersion; stripline strips Cohn's formula with Wheeler's for a thick strip.
Raises ValueError for a bad value, in the words of the command-line tools.)";
  // h, er and t may be given by position or by keyword. h_in and t_in follow py::kw_only, so they
  // can only be given by keyword.
  m.def(
      "microstrip",
      [](py::object h, py::object er, py::object t, py::object hIn, py::object tIn) {
        return makeConstruction(Medium::microstrip, h, er, t, hIn, tIn);
      },
      constructionDoc, py::arg("h") = py::none(), py::arg("er") = py::none(), py::arg("t") = py::none(), py::kw_only(),
      py::arg("h_in") = py::none(), py::arg("t_in") = py::none());
  m.def(
      "stripline",
      [](py::object h, py::object er, py::object t, py::object hIn, py::object tIn) {
        return makeConstruction(Medium::stripline, h, er, t, hIn, tIn);
      },
      constructionDoc, py::arg("h") = py::none(), py::arg("er") = py::none(), py::arg("t") = py::none(), py::kw_only(),
      py::arg("h_in") = py::none(), py::arg("t_in") = py::none());

  py::class_<PyStrip>(m, "Strip", R"(One strip of the dimensional design.

name        'stub K', 'line K,K+1' or 'feed' (the system impedance's line)
width       metres; width_in, inches (the design's own single-precision value)
length      the quarter-wave length at f0, metres; length_in, inches
eff         the effective permittivity the length is taken with (microstrip: dispersive, at f0)
impedance   ohms: the strip's impedance (stripline: the one the width search reached)
wanted      ohms: the impedance the strip was synthesized for (each stub position is two
            stubs in parallel: a stub's is twice the one-stub impedance)
realizable  True (an unrealizable strip raises ValueError instead))")
      .def_readonly("name", &PyStrip::name)
      .def_readonly("width", &PyStrip::width)
      .def_readonly("length", &PyStrip::length)
      .def_readonly("width_in", &PyStrip::widthIn)
      .def_readonly("length_in", &PyStrip::lengthIn)
      .def_readonly("eff", &PyStrip::eff)
      .def_readonly("impedance", &PyStrip::impedance)
      .def_readonly("wanted", &PyStrip::wanted)
      .def_readonly("realizable", &PyStrip::realizable)
      .def("__repr__", [](const PyStrip& s) {
        return "<Strip " + s.name + ": width " + number(s.width) + " m, length " + number(s.length) + " m, " +
               number(s.impedance) + " ohms>";
      });

  py::class_<PyMethodDimensions>(m, "MethodDimensions", R"(One method's strips: stubs (stub 1..N) and lines (line 1,2 .. N-1,N), lists of Strip.)")
      .def_property_readonly("method", [](const PyMethodDimensions& d) { return lowerName(d.method); })
      .def_readonly("stubs", &PyMethodDimensions::stubs)
      .def_readonly("lines", &PyMethodDimensions::lines);

  py::class_<PyDimensions>(m, "Dimensions", R"(The dimensional design of both methods in one construction.

matthaei, cristal  MethodDimensions
system             the Strip of the system impedance z0 (the feed lines)
quarter_wave       a quarter of the free-space wavelength at f0, metres (taken, as the design
                   takes it, with 300 m per microsecond))")
      .def_property_readonly("construction", [](const PyDimensions& d) { return PyConstruction{d.c}; })
      .def_readonly("matthaei", &PyDimensions::matthaei)
      .def_readonly("cristal", &PyDimensions::cristal)
      .def_readonly("system", &PyDimensions::system)
      .def_readonly("quarter_wave", &PyDimensions::quarterWave)
      .def("method", [](const PyDimensions& d, const std::string& name) {
        // methodOf raises ValueError for an unknown name. The chosen MethodDimensions is returned
        // by value.
        return methodOf(name) == Method::MATTHAEI ? d.matthaei : d.cristal;
      }, "The MethodDimensions of 'matthaei' or 'cristal'.", py::arg("name"));

  py::class_<PyDesign>(m, "Design", R"(An electrical design of the stub filter, by Matthaei's and by Cristal's equations.

Made by quendrix.design(...). Frequencies in Hz, impedances in ohms, admittances in siemens,
levels in dB.

f0, bw, flow, fhigh    centre frequency, bandwidth and band edges, Hz
percent                bandwidth in % of f0
theta1                 electrical length of the stubs and lines at flow, radians
response_type          'tchebyscheff' or 'butterworth' (the design(response=...) asked for)
ripple                 the ripple the reports state, dB (3 for a Butterworth design)
n                      number of sections
skirt, attenuation     the skirt frequency (Hz) and attenuation (dB) n was derived from, else None
attenuation_reached    the attenuation n sections give there, dB, else None
z0                     system impedance, ohms
g                      prototype values g0 (= 1) .. g(n+1), a numpy array
load                   the required load impedance g(n+1)*z0, ohms
matthaei, cristal      dicts of numpy arrays, in ohms: 'stub' (one stub's impedance, stubs 1..n),
                       'stub_pair' (each of two equal stubs per position), 'line' (lines
                       1,2 .. n-1,n); in siemens: 'stub_admittance', 'line_admittance'
cautions               a list of facts the tools warn of (a strip of negative impedance)

The values are those of the conversation and the tools, bit for bit: the same routines in
single precision.)")
      .def_property_readonly("f0", [](const PyDesign& d) { return hz(d.fs.f0); })
      .def_property_readonly("bw", [](const PyDesign& d) { return hz(d.fs.bw); })
      .def_property_readonly("flow", [](const PyDesign& d) { return hz(d.fs.flow); })
      .def_property_readonly("fhigh", [](const PyDesign& d) { return hz(d.fs.fhigh); })
      .def_property_readonly("percent", [](const PyDesign& d) { return bandValues(d.fs.f0, d.fs.bw).percent; })
      .def_property_readonly("theta1", [](const PyDesign& d) { return d.fs.theta1; })
      .def_property_readonly("response_type", [](const PyDesign& d) {
        // Any response other than Butterworth is reported as tchebyscheff.
        return d.fs.response == Response::butterworth ? "butterworth" : "tchebyscheff";
      })
      .def_property_readonly("ripple", [](const PyDesign& d) { return d.stated.ripple; })
      .def_property_readonly("n", [](const PyDesign& d) { return d.fs.n; })
      .def_property_readonly("skirt", [](const PyDesign& d) { return orNone(d.fs.nFromSkirt, hz(d.fs.f1)); })
      .def_property_readonly("attenuation", [](const PyDesign& d) { return orNone(d.fs.nFromSkirt, d.fs.a1); })
      .def_property_readonly("attenuation_reached", [](const PyDesign& d) { return orNone(d.fs.nFromSkirt, d.fs.a2); })
      .def_property_readonly("z0", [](const PyDesign& d) { return d.fs.z0; })
      .def_property_readonly("g", &prototypeValues)
      .def_property_readonly("load", [](const PyDesign& d) { return d.ed.zload; })
      .def_property_readonly("matthaei", [](const PyDesign& d) { return methodImpedances(d, Method::MATTHAEI); })
      .def_property_readonly("cristal", [](const PyDesign& d) { return methodImpedances(d, Method::CRISTAL); })
      .def_property_readonly("cautions", &cautions)
      .def("dimensions", &dimensions, R"(The dimensional design in a Construction: every strip's width, quarter-wave length,
impedance and effective permittivity, as the conversation's dimensional report gives them.
Raises ValueError naming the first strip that cannot be realized (Matthaei's strips first, in
the order of the circuit, then Cristal's, then the feed lines').)",
           py::arg("construction"))
      .def("__repr__", [](const PyDesign& d) {
        // The repr shows the stated ripple, so a Butterworth design reads 3 dB.
        return "<quendrix.Design " + std::string(d.fs.response == Response::butterworth ? "butterworth" : "tchebyscheff") +
               " " + number(d.stated.ripple) + " dB, n = " + std::to_string(d.fs.n) + ", f0 = " + number(hz(d.fs.f0)) +
               " Hz, bw = " + number(hz(d.fs.bw)) + " Hz, z0 = " + number(d.fs.z0) + " ohms>";
      });
}

}  // namespace quendrix::python
