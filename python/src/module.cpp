// The Python module quendrix.
#include <pybind11/pybind11.h>

#include "analysis.h"
#include "design.h"

namespace quendrix::python {
// Adds the Monte-Carlo study to the module: its two result classes and the monte_carlo method of
// Design.
void bindMonteCarlo(py::module_& m);
void bindArtwork(py::module_& m);
}  // namespace quendrix::python

using namespace quendrix::python;

// The module name given here must match the name of the built extension, or Python cannot import
// it as quendrix.
PYBIND11_MODULE(quendrix, m) {
  m.doc() = R"(Quendrix: wideband bandpass filters of quarter-wave short-circuited shunt stubs joined by
quarter-wave lines, designed by Matthaei's and by Cristal's equations.

Units, everywhere: SI, as scikit-rf takes them: frequencies in Hz, lengths in metres,
impedances in ohms, levels in dB, delays in seconds. Inches are taken and given only where a
name says so (h_in, width_in, ...). The error messages are the command-line tools' own, and
quote their values as the tools do (frequencies in MHz, lengths in inches), the option named
by its keyword.

    import numpy as np, quendrix
    d = quendrix.design(f0=3e9, bw=900e6, ripple=0.1, n=5, z0=50)
    d.matthaei['stub_pair'], d.cristal['line'], d.load        # ohms
    ms = quendrix.microstrip(h_in=0.031, er=2.2, t_in=0.0014)
    d.dimensions(ms).cristal.stubs[0].width                   # metres
    r = d.response(np.linspace(2e9, 4e9, 201), ms)
    r.network('cristal')                                      # a skrf.Network
    d.band_figures(ms)['matthaei']['ripple']                  # dB
    d.monte_carlo(ms, 1000, tol_er=0.02, seed=1).cristal.yield_
    d.layout(ms)[0].write('bpf')

Bad values raise ValueError; nothing is printed.)";

  // The order matters: bindMonteCarlo fetches the existing Design class from the module attribute
  // "Design" to add monte_carlo to it, so bindDesign must already have registered that class.
  bindDesign(m);
  bindAnalysis(m);
  bindMonteCarlo(m);
  bindArtwork(m);

  // Every parameter defaults to None, so makeDesign can tell a value that was left out from one
  // that was given. Everything after bw is keyword-only.
  m.def("design", &makeDesign, R"(The electrical design: the prototype, both methods' stub and line impedances and the
required load, by the routines of the conversation and the tools (the same numbers, bit for
bit). Every value not given is the shipped Quendrix.DEF's.

f0           centre frequency, Hz [3e9]
bw           passband bandwidth, Hz, above 0 and below 2*f0 [900e6]
response     'tchebyscheff' or 'butterworth' [tchebyscheff]
ripple       Tchebyscheff passband ripple, dB, above 0 [0.1]
n            number of sections, 2 to 40 [5]
skirt        a skirt frequency outside the passband, Hz, and
attenuation  the attenuation wanted there, dB, above the ripple: either derives n from them
             (by the bandpass mapping of the prototype's order formula) instead of n
z0           system impedance, ohms [50]

Synthesis after Matthaei, Young and Jones and after Cristal. Returns a Design; raises
ValueError for a bad value, or for a design whose stub or line has no finite impedance.)",
        py::arg("f0") = py::none(), py::arg("bw") = py::none(), py::kw_only(), py::arg("response") = py::none(),
        py::arg("ripple") = py::none(), py::arg("n") = py::none(), py::arg("skirt") = py::none(),
        py::arg("attenuation") = py::none(), py::arg("z0") = py::none());

  // The prototype is taken from a complete design, so n, ripple and response pass the same checks
  // and raise the same messages as in quendrix.design.
  m.def(
      "prototype",
      [](py::object n, py::object ripple, py::object response) {
        // makeDesign takes its arguments in the order f0, bw, response, ripple, n, skirt,
        // attenuation, z0, not in the order Python names them. Every None here falls back to a
        // default.
        return prototypeValues(makeDesign(py::none(), py::none(), response, ripple, n, py::none(), py::none(), py::none()));
      },
      R"(The lowpass prototype values g0 (= 1) .. g(n+1) of n sections: Tchebyscheff with `ripple` dB, or
Butterworth, as a numpy array. Raises ValueError as quendrix.design does.)",
      py::arg("n"), py::arg("ripple") = py::none(), py::arg("response") = py::none());

  // The order comes from a design built with n left as None, so that the skirt frequency and its
  // attenuation decide the number of sections.
  m.def(
      "order",
      [](py::object f0, py::object bw, py::object skirt, py::object attenuation, py::object ripple, py::object response) {
        const PyDesign d = makeDesign(f0, bw, response, ripple, py::none(), skirt, attenuation, py::none());
        // The first element of the tuple is the number of sections derived from the skirt.
        return py::make_tuple(d.fs.n, d.fs.a2);
      },
      R"(The number of sections that gives `attenuation` dB at the frequency `skirt` (Hz) outside the
band f0 +- bw/2, and the attenuation it gives there: (n, dB). Raises ValueError when no number
of sections (2 to 40) reaches it, in the words of the tools.)",
      py::arg("f0"), py::arg("bw"), py::arg("skirt"), py::arg("attenuation"), py::kw_only(),
      py::arg("ripple") = py::none(), py::arg("response") = py::none());

  // Exposed so that Python callers can convert with the same constants the C++ code uses. INCH is
  // metres per inch, so a width in inches is width_m / INCH.
  m.attr("SPEED_OF_LIGHT") = quendrix::circuit::SPEED_OF_LIGHT;
  m.attr("INCH") = METRES_PER_INCH;
}
