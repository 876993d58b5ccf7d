// The electrical and the dimensional design as Python objects.
#pragma once

#include "convert.h"
#include "design/design.h"

namespace quendrix::python {

// A complete design: the electrical data as the tools judge them and the synthesis of both
// methods. `stated` is the design as the reports state it (a Butterworth ripple reads 3 dB).
struct PyDesign {
  FilterSpec fs;
  FilterSpec stated;
  ElectricalDesign ed;
};

// quendrix.design(...): the keywords as the tools' options, frequencies in Hz.
PyDesign makeDesign(const py::object& f0, const py::object& bw, const py::object& response, const py::object& ripple,
                    const py::object& n, const py::object& skirt, const py::object& attenuation, const py::object& z0);

// The prototype values g0 (= 1) .. g(n+1) of a design.
py::array_t<double> prototypeValues(const PyDesign& d);

// quendrix.microstrip(...) and quendrix.stripline(...): h and t in metres, or h_in and t_in.
PyConstruction makeConstruction(Medium medium, const py::object& h, const py::object& er, const py::object& t,
                                const py::object& hIn, const py::object& tIn);

// One strip of the dimensional design.
struct PyStrip {
  std::string name;
  double width = 0, length = 0;  // metres
  float widthIn = 0, lengthIn = 0;  // inches, as the design holds them
  float eff = 0;                     // effective permittivity its length takes
  float impedance = 0;               // ohms: the impedance of the strip (stripline: as reached)
  float wanted = 0;                  // ohms: the impedance it was synthesized for
  bool realizable = false;
};
struct PyMethodDimensions {
  Method method = Method::MATTHAEI;
  std::vector<PyStrip> stubs, lines;
};
struct PyDimensions {
  Construction c;
  double quarterWave = 0;  // metres, free space at f0 (300 m per microsecond)
  PyMethodDimensions matthaei, cristal;
  PyStrip system;
};
// The design's one dimensional pass in c; an unrealizable strip raises, naming it.
PyDimensions dimensions(const PyDesign& d, const PyConstruction& c);

void bindDesign(py::module_& m);

}  // namespace quendrix::python
