// The response over a numpy array of frequencies, its conversion to a scikit-rf Network, and the
// band figures.
#include "analysis.h"

#include <pybind11/stl.h>

#include <cmath>
#include <complex>
#include <cstdio>

#include "circuit/passband.h"
#include "circuit/response.h"
#include "cli/design_options.h"

namespace quendrix::python {

using namespace quendrix::circuit;

namespace {

// The highest frequency analysed, MHz: that of a quendrix-response sweep.
constexpr double MAX_FREQUENCY = 1e6;
// The least resistivity of lossy conductors relative to copper's, as quendrix-response takes it.
constexpr double MIN_RHO = 1e-6;

// A value of 0, which -0 also equals, means no such loss: it is accepted even on ideal lines and
// leaves the target untouched. Any other value first needs a construction, so -1 on ideal lines is
// refused for the missing construction. Then !(x >= 0) refuses negative values and NaN alike, and
// only a value that passes is stored.
void lossValue(const char* keyword, double x, double& target, bool physical) {
  if (x == 0) return;  // none; -0 too
  if (!physical) raiseValue(keyword, "needs a construction (ideal lines have no losses)");
  if (!(x >= 0)) raiseValue(keyword, number(x) + " must be 0 or more");
  target = x;
}

}  // namespace

// Fills a StudyRequest from the design's spec and the arguments, checking each in turn so that the
// first bad one raises, then runs the study only for its circuits. The lines are physical exactly
// when a construction is given; None gives ideal lines and leaves r.c as the request starts it.
Study circuitsOf(const PyDesign& d, const AnalysisArgs& a) {
  StudyRequest r;
  r.fs = d.fs;
  r.physical = !a.construction.is_none();
  if (r.physical) r.c = a.construction.cast<const PyConstruction&>().c;
  if (!a.load.is_none()) {
    // A string load is compared case-insensitively: 'Required' selects the required load, 'z0'
    // keeps the load the request starts with, and any other word raises.
    if (py::isinstance<py::str>(a.load)) {
      const std::string t = a.load.cast<std::string>();
      if (cli::lowerCase(t) == "required") {
        r.load = PortLoad::REQUIRED;
      } else if (cli::lowerCase(t) != "z0") {
        raiseValue("load", "'" + t + "' is neither 'z0' nor 'required' (or give ohms)");
      }
    } else {
      // Ohms are stored as a float, so the check is made on the float. 1e40 becomes infinite and
      // 1e-50 rounds to 0, and both are refused although the double would pass.
      const double ohms = real(a.load, "load");
      const float f = static_cast<float>(ohms);
      if (!std::isfinite(f) || !(f > 0)) raiseValue("load", number(ohms) + " must be greater than 0 ohms, or 'required'");
      r.load = PortLoad::OHMS;
      r.loadOhms = f;
    }
  }
  // The losses are checked in the order tand, rho, roughness, so the first offending one names the
  // error.
  lossValue("tand", a.tand, r.losses.tanDelta, r.physical);
  lossValue("rho", a.rho, r.losses.rho, r.physical);
  // Roughness is looked at only when given in metres or in inches; inchesOf merges the two forms,
  // and an empty result counts as 0, that is, no roughness.
  if (!a.roughness.is_none() || !a.roughnessIn.is_none()) {
    lossValue("roughness", inchesOf(a.roughness, a.roughnessIn, "roughness").value_or(0), r.losses.roughness, r.physical);
  }
  // Far better conductors than copper overflow the skin depth at a sweep's frequencies.
  if (r.losses.rho != 0 && !(r.losses.rho >= MIN_RHO))
    raiseValue("rho", number(r.losses.rho) + " must be 0 (perfect conductors) or at least " + cli::shown(MIN_RHO));
  // A fixed two-point sweep from 0 to 1 MHz. The study is run for its circuits, and the
  // frequencies a caller asks for are evaluated from those circuits afterwards.
  r.from = 0;
  r.to = 1;
  r.points = 2;
  StudyResult result = runStudy(r);
  if (!result.fault) return std::move(result.study);
  // Any fault other than a missing finite impedance is reported as an unrealizable strip under its
  // medium's keyword, with the impedance to three decimals: 12.3456 is shown as 12.346.
  const StudyFault& f = *result.fault;
  if (f.kind == StudyFault::Kind::NO_FINITE_IMPEDANCE) raise(cli::impedanceError(f.impedance, r.fs));
  char z[32];
  std::snprintf(z, sizeof z, "%.3f", f.strip.z);
  raiseValue(r.c.medium == Medium::stripline ? "stripline" : "microstrip",
             std::string(methodName(f.method)) + " " + f.strip.strip + " (" + z + " ohms) needs an unrealizable strip width");
}

namespace {

// The response of one method over the frequencies.
struct PyMethodResponse {
  // Which circuit these arrays came from; Python sees it as its lower-case name.
  Method method = Method::MATTHAEI;
  py::array_t<std::complex<double>> s;  // (frequencies, 2, 2)
  // One value per frequency each, in the order of the frequencies given.
  py::array_t<double> s21Db, s21Deg, s11Db, s11Deg, s22Db, delay;
};

// f keeps the caller's frequencies in Hz, unconverted; z1 and z2 are the terminations the
// S-parameters are referenced to.
struct PyResponse {
  py::array_t<double> f;  // Hz
  double z1 = 0, z2 = 0;  // ohms
  std::string construction;
  std::vector<PyMethodResponse> methods;
};

// Requires a one-dimensional array; forcecast first turns other numeric dtypes into a contiguous
// array of doubles. Each frequency is converted to MHz and must lie from 0 to MAX_FREQUENCY. NaN
// fails !(x >= 0) and is refused, and the message gives both the value and the bound in Hz.
std::vector<double> frequenciesMhz(const py::array_t<double, py::array::c_style | py::array::forcecast>& f) {
  if (f.ndim() != 1) raiseValue("f", "must be a one-dimensional array of frequencies in Hz");
  std::vector<double> v;
  v.reserve(static_cast<std::size_t>(f.size()));
  const double* p = f.data();
  for (py::ssize_t i = 0; i < f.size(); ++i) {
    const double x = mhz(p[i]);
    if (!(x >= 0) || !(x <= MAX_FREQUENCY))
      raiseValue("f", number(p[i]) + " Hz must be from 0 to " + number(hz(MAX_FREQUENCY)) + " Hz");
    v.push_back(x);
  }
  return v;
}

// Evaluates the circuit at every frequency and spreads each point over the arrays. s[i][0][0] is
// S11, [0][1] is S12, [1][0] is S21 and [1][1] is S22, as the docstring's s[:, 1, 0] expects.
// Magnitudes pass through reportedDb for the -300 dB floor the docstring states. The delay is
// scaled by 1e-9 into seconds, and NaN marks the points where delayDefined finds none.
PyMethodResponse methodResponse(const Circuit& c, const std::vector<double>& f) {
  const std::vector<ResponsePoint> points = response(c, f);
  const auto n = static_cast<py::ssize_t>(f.size());
  PyMethodResponse r;
  r.method = c.method;
  r.s = py::array_t<std::complex<double>>({n, py::ssize_t{2}, py::ssize_t{2}});
  std::vector<double> s21Db, s21Deg, s11Db, s11Deg, s22Db, delay;
  auto s = r.s.mutable_unchecked<3>();
  for (py::ssize_t i = 0; i < n; ++i) {
    const ResponsePoint& p = points[static_cast<std::size_t>(i)];
    s(i, 0, 0) = p.s.s11;
    s(i, 0, 1) = p.s.s12;
    s(i, 1, 0) = p.s.s21;
    s(i, 1, 1) = p.s.s22;
    s21Db.push_back(reportedDb(p.s.s21Db));
    s21Deg.push_back(angleDegrees(p.s.s21Angle));
    s11Db.push_back(reportedDb(magnitudeDb(p.s.s11)));
    s11Deg.push_back(angleDegrees(p.s.s11));
    s22Db.push_back(reportedDb(magnitudeDb(p.s.s22)));
    delay.push_back(delayDefined(p) ? p.delay * 1e-9 : std::nan(""));
  }
  r.s21Db = array(s21Db);
  r.s21Deg = array(s21Deg);
  r.s11Db = array(s11Db);
  r.s11Deg = array(s11Deg);
  r.s22Db = array(s22Db);
  r.delay = array(delay);
  return r;
}

AnalysisArgs analysisArgs(py::object construction, py::object load, double tand, double rho, py::object roughness,
                          py::object roughnessIn) {
  return AnalysisArgs{construction, load, tand, rho, roughness, roughnessIn};
}

// The frequencies are checked before any circuit is built, so a bad f raises first. The port
// terminations are read from the first circuit and the construction is named from the argument.
// One MethodResponse is then added per circuit, in the study's order.
PyResponse designResponse(const PyDesign& d, const py::array_t<double, py::array::c_style | py::array::forcecast>& f,
                          const AnalysisArgs& a) {
  const std::vector<double> freqs = frequenciesMhz(f);
  const Study s = circuitsOf(d, a);
  PyResponse r;
  r.f = array(std::vector<double>(f.data(), f.data() + f.size()));
  r.z1 = s.circuits.front().zSource;
  r.z2 = s.circuits.front().zLoad;
  r.construction = a.construction.is_none() ? "ideal" : a.construction.cast<const PyConstruction&>().c.medium == Medium::stripline
                                                              ? "stripline"
                                                              : "microstrip";
  for (const Circuit& c : s.circuits) r.methods.push_back(methodResponse(c, freqs));
  return r;
}

// The scikit-rf Network of one method's response: each port referenced to its termination.
py::object network(const PyResponse& r, const PyMethodResponse& m) {
  // scikit-rf is imported only when a network is asked for. Only an ImportError is replaced by the
  // message naming the package; any other Python error propagates unchanged.
  py::module_ skrf;
  try {
    skrf = py::module_::import("skrf");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error("Response.network needs scikit-rf (Debian: python3-scikit-rf; pip: scikit-rf)");
  }
  py::object n = skrf.attr("Network")();
  n.attr("frequency") = skrf.attr("Frequency").attr("from_f")(r.f, py::arg("unit") = "hz");
  n.attr("s") = m.s;
  // skrf takes z0 per frequency and port, so every row holds z1 for port 1 and z2 for port 2.
  py::array_t<double> z0({static_cast<py::ssize_t>(r.f.size()), py::ssize_t{2}});
  auto z = z0.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < z0.shape(0); ++i) {
    z(i, 0) = r.z1;
    z(i, 1) = r.z2;
  }
  n.attr("z0") = z0;
  n.attr("name") = lowerName(m.method);
  return n;
}

// A linear search of the response's methods; a method that is not in it raises ValueError.
const PyMethodResponse& methodIn(const PyResponse& r, Method m) {
  for (const PyMethodResponse& x : r.methods) {
    if (x.method == m) return x;
  }
  throw py::value_error("no such method");
}

// The band figures of one method, as the conversation's frequency analysis reads them.
py::dict figures(const Circuit& c, const Study& s) {
  // The band is measured from flow to fhigh between the circuit's own terminations. The skirt
  // comes from skirtOfRecord with the shipped defaults, and its attenuation is the insertion loss
  // there. Frequencies go out in Hz, and a first transmission zero of 0 or less is given as None.
  const FilterSpec& fs = s.fs;
  const double z1 = c.zSource, z2 = c.zLoad;
  const BandFigures b = bandFigures(c, fs.flow, fs.fhigh, z1, z2);
  const Skirt skirt = skirtOfRecord(fs, defaults());
  py::dict r;
  r["ripple"] = b.largestLoss;
  r["at_largest"] = hz(b.atLargest);
  r["loss_low"] = b.lossLow;
  r["loss_high"] = b.lossHigh;
  r["loss_f0"] = portLosses(c, fs.f0, z1, z2).insertion;
  r["return_loss"] = b.smallestReturnLoss;
  r["at_return"] = hz(b.atSmallestReturn);
  r["skirt"] = hz(skirt.f1);
  r["skirt_attenuation"] = portLosses(c, skirt.f1, z1, z2).insertion;
  r["skirt_wanted"] = skirt.a1;
  const double zero = firstTransmissionZero(c, fs.f0);
  r["first_zero"] = zero > 0 ? py::object(py::float_(hz(zero))) : py::object(py::none());
  return r;
}

py::dict bandFiguresOf(const PyDesign& d, const AnalysisArgs& a) {
  const Study s = circuitsOf(d, a);
  py::dict r;
  // One entry per circuit, keyed by the method's lower-case name.
  for (const Circuit& c : s.circuits) r[py::str(lowerName(c.method))] = figures(c, s);
  return r;
}

}  // namespace

// Registers the response classes, then adds response and band_figures to the Design class already
// in the module. m.attr("Design") must exist by then, so this runs only after Design is bound.
void bindAnalysis(py::module_& m) {
  py::class_<PyMethodResponse>(m, "MethodResponse", R"(One method's response over the frequencies of a Response.

method           'matthaei' or 'cristal'
s                S-parameters, a complex numpy array (frequencies, 2, 2): s[:, 1, 0] is S21;
                 port 1 referenced to z1, port 2 to z2 (see Response)
s21_db, s11_db, s22_db
                 magnitudes in dB, floored at -300 dB as quendrix-response reports them
s21_deg, s11_deg angles in degrees, in (-180, 180]
delay            group delay of S21, seconds (NaN at a transmission zero, where it is not
                 defined; 0 at f = 0))")
      .def_property_readonly("method", [](const PyMethodResponse& r) { return lowerName(r.method); })
      .def_readonly("s", &PyMethodResponse::s)
      .def_readonly("s21_db", &PyMethodResponse::s21Db)
      .def_readonly("s21_deg", &PyMethodResponse::s21Deg)
      .def_readonly("s11_db", &PyMethodResponse::s11Db)
      .def_readonly("s11_deg", &PyMethodResponse::s11Deg)
      .def_readonly("s22_db", &PyMethodResponse::s22Db)
      .def_readonly("delay", &PyMethodResponse::delay);

  py::class_<PyResponse>(m, "Response", R"(The response of a design's circuits, both methods, over an array of frequencies.

f                the frequencies, Hz
z1, z2           port 1's termination (z0) and port 2's (z0, the required load or the one
                 given), ohms; the S-parameters are referenced to them
construction     'ideal', 'microstrip' or 'stripline'
matthaei, cristal, methods
                 MethodResponse objects
network(method)  the method's scikit-rf Network (needs scikit-rf, imported only then))")
      .def_readonly("f", &PyResponse::f)
      .def_readonly("z1", &PyResponse::z1)
      .def_readonly("z2", &PyResponse::z2)
      .def_readonly("construction", &PyResponse::construction)
      .def_readonly("methods", &PyResponse::methods)
      .def_property_readonly("matthaei", [](const PyResponse& r) { return methodIn(r, Method::MATTHAEI); })
      .def_property_readonly("cristal", [](const PyResponse& r) { return methodIn(r, Method::CRISTAL); })
      .def(
          "network", [](const PyResponse& r, const std::string& name) { return network(r, methodIn(r, methodOf(name))); },
          R"(A skrf.Network of method 'matthaei' or 'cristal', each port referenced to its termination
(z1, z2). Raises ImportError without scikit-rf.)",
          py::arg("method"));

  const char* responseDoc = R"(The S-parameters of both methods' circuits at the frequencies f (Hz, a numpy array,
0 to 1e12), computed exactly from the circuit (ABCD matrices of TEM lines) as quendrix-response
computes them.

construction  None: ideal lines, each a quarter wave at f0; else a Construction (the strips
              of the dimensional design: microstrip dispersive, stripline TEM)
load          port 2's termination: None or 'z0' (the system impedance), 'required' (the
              design's required load g(n+1)*z0), or ohms; port 1 is always in z0
tand          loss tangent of the dielectric, 0 or more (with a construction only)
rho           resistivity of the conductors relative to copper's (1.72e-8 ohm m): 0 for
              perfect conductors, else at least 1e-06
roughness     rms surface roughness of the conductors, metres; or roughness_in, inches
              Losses: microstrip after Hammerstad and Jensen, stripline by Wheeler's
              incremental-inductance rule, roughness after Hammerstad and Bekkadal.
The electrical lengths take the speed of light, 299 792 458 m/s. Returns a Response; raises
ValueError for a bad value or a strip that cannot be realized.)";
  // f and construction may be passed by position; py::kw_only makes load and the loss arguments
  // keyword-only. Their defaults of None and 0 mean a z0 load and no losses.
  py::reinterpret_borrow<py::class_<PyDesign>>(m.attr("Design")).def(
      "response",
      [](const PyDesign& d, const py::array_t<double, py::array::c_style | py::array::forcecast>& f, py::object construction,
         py::object load, double tand, double rho, py::object roughness, py::object roughnessIn) {
        return designResponse(d, f, analysisArgs(construction, load, tand, rho, roughness, roughnessIn));
      },
      responseDoc, py::arg("f"), py::arg("construction") = py::none(), py::kw_only(), py::arg("load") = py::none(),
      py::arg("tand") = 0.0, py::arg("rho") = 0.0, py::arg("roughness") = py::none(),
      py::arg("roughness_in") = py::none());

  // Takes the same arguments as response, without f; each call builds the circuits again through
  // circuitsOf.
  py::reinterpret_borrow<py::class_<PyDesign>>(m.attr("Design")).def(
      "band_figures",
      [](const PyDesign& d, py::object construction, py::object load, double tand, double rho, py::object roughness,
         py::object roughnessIn) {
        return bandFiguresOf(d, analysisArgs(construction, load, tand, rho, roughness, roughnessIn));
      },
      R"(The figures of both methods' circuits read from their response, as the conversation's
frequency analysis reports them: a dict {'matthaei': {...}, 'cristal': {...}}, each with

ripple             the largest insertion loss from flow to fhigh, dB (sampled and refined)
at_largest         where it lies, Hz
loss_low, loss_high  the insertion loss at flow and at fhigh, dB
loss_f0            the insertion loss at f0, dB
return_loss        the smallest return loss from flow to fhigh, dB; at_return, Hz
skirt              the skirt frequency of record (the design's when n came from it, else the
                   shipped defaults'), Hz; skirt_attenuation there, dB; skirt_wanted, dB
first_zero         the first transmission zero above f0 (a stub half a wave long), Hz, or None

The arguments are those of Design.response.)",
      py::arg("construction") = py::none(), py::kw_only(), py::arg("load") = py::none(), py::arg("tand") = 0.0,
      py::arg("rho") = 0.0, py::arg("roughness") = py::none(), py::arg("roughness_in") = py::none());
}

}  // namespace quendrix::python
