// The artwork: the drawn strips and vias as data, and the files as quendrix-layout writes them.
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>

#include "analysis.h"
#include "artwork/files.h"
#include "artwork/geometry.h"
#include "cli/design_options.h"
#include "cli/placement.h"

namespace quendrix::python {

using namespace quendrix::artwork;

namespace {

// One drawn method together with what its files' summary needs: the spec as stated and the
// construction it was drawn in.
struct PyLayout {
  Layout l;
  FilterSpec stated;
  Construction c;
};

// Converts inches to metres for the messages; %g keeps at most six significant digits.
std::string lengthSaid(double inches) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g m", metres(inches));
  return buf;
}

// Three decimals, so 50 ohms reads as 50.000.
std::string ohms(float z) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(z));
  return buf;
}

// A fault of the drawing in quendrix-layout's words, lengths in metres, the options named by
// their keywords.
[[noreturn]] void raiseFault(const LayoutFault& f) {
  using Kind = LayoutFault::Kind;
  // Names shared by several cases below, computed once before the switch.
  const std::string construction = f.medium == Medium::stripline ? "stripline" : "microstrip";
  const std::string method = methodName(f.method);
  const std::string strip = stripName(f.stub, f.k);
  // Each listed kind raises under its own keyword; a kind not listed reaches the generic message
  // after the switch.
  switch (f.kind) {
    case Kind::UNREALIZABLE_STRIP:
      raiseValue(construction, method + " " + strip + " (" + ohms(f.z) + " ohms) needs an unrealizable strip width");
    case Kind::UNREALIZABLE_FEED:
      raiseValue(construction, "the feed lines (" + ohms(f.z) + " ohms, the system impedance) need an unrealizable strip width");
    case Kind::NO_WIDTH: raiseValue("compensate", method + " " + strip + " would be drawn " + lengthSaid(f.width) + " wide");
    case Kind::STUBS_MEET: {
      // gap is 0 when the stubs touch and negative when they overlap, so it is negated for the
      // message: a gap of -g reads as an overlap of g, in metres.
      const std::string how = f.gap == 0 ? " touch" : " overlap by " + lengthSaid(-f.gap);
      raiseValue(construction, method + " stubs " + std::to_string(f.k) + " and " + std::to_string(f.k + 1) + how +
                                   " (widths " + lengthSaid(f.width) + " and " + lengthSaid(f.otherWidth) + ", " +
                                   lengthSaid(f.length) + " apart): a thinner substrate (h) narrows them");
    }
    case Kind::FEED_INSIDE_STUBS:
      raiseValue("feed_length", lengthSaid(f.length) + " ends inside the " + method + " end stubs (half of the wider is " +
                                    lengthSaid(f.limit) + "): give a longer feed_length");
    case Kind::VIA_PAD_TOO_WIDE:
      raiseValue("via_pad", lengthSaid(f.limit) + " is wider than the end of " + method + " " + strip + " (" +
                                lengthSaid(f.width) + "): give a via_pad (and via_drill) at most that wide");
    case Kind::NO_LENGTH: raiseValue("compensate", method + " " + strip + " would be drawn " + lengthSaid(f.length) + " long");
    case Kind::BOARD_TOO_LARGE:
      // Ports lying too far out blame feed_length; any other copper that reaches too far blames
      // f0.
      raiseValue(f.feed ? "feed_length" : "f0", "the " + method + (f.feed ? " ports lie " : " copper reaches ") +
                                                    lengthSaid(f.length) + " from the board's centre, beyond the " +
                                                    lengthSaid(f.limit) + " the artwork allows");
    case Kind::TOO_MANY_VIAS: {
      char count[32];
      // The count is printed as a whole number, and the limit is cast to int.
      std::snprintf(count, sizeof count, "%.0f", f.count);
      raiseValue("via_pitch", "puts " + std::string(count) + " vias across the end of " + method + " " + strip + " (" +
                                  lengthSaid(f.width) + "), more than the " + std::to_string(static_cast<int>(f.limit)) +
                                  " a row may hold");
    }
  }
  raiseValue(construction, "cannot be drawn");
}

// A length of the drawing: the one given (inches), finite and above 0, or the fallback.
double drawnLength(const std::optional<double>& x, double fallback, const char* keyword) {
  // An absent length takes the fallback unchecked. A given one is tested for finiteness first, so
  // NaN and infinities get the 'not finite' message rather than the 'greater than 0' one. The
  // value is still in inches and is shown converted to metres.
  if (!x) return fallback;
  if (!std::isfinite(*x)) raiseValue(keyword, "'" + number(metres(*x)) + "' is not a finite number");
  if (!(*x > 0)) raiseValue(keyword, lengthSaid(*x) + " must be greater than 0");
  return *x;
}

std::vector<PyLayout> layouts(const PyDesign& d, const PyConstruction& c, const std::vector<std::string>& methods,
                              const py::object& drill, const py::object& drillIn, const py::object& pad,
                              const py::object& padIn, const py::object& pitch, const py::object& pitchIn,
                              const py::object& feed, const py::object& feedIn, bool compensate) {
  // Builds the layout request, checking the arguments in the order written, so the first bad one
  // raises.
  LayoutRequest lr;
  lr.fs = d.fs;
  lr.c = c.c;
  for (const std::string& name : methods) lr.methods.push_back(methodOf(name));
  // An empty methods list is refused before anything is drawn.
  if (lr.methods.empty()) raiseValue("methods", "name at least one of matthaei and cristal");
  lr.vias.drill = drawnLength(inchesOf(drill, drillIn, "via_drill"), DEFAULT_VIAS.drill, "via_drill");
  lr.vias.pad = drawnLength(inchesOf(pad, padIn, "via_pad"), DEFAULT_VIAS.pad, "via_pad");
  lr.vias.pitch = drawnLength(inchesOf(pitch, pitchIn, "via_pitch"), DEFAULT_VIAS.pitch, "via_pitch");
  // The vias are checked as a chain on the values already resolved, defaults included: the drill
  // at least MIN_VIA_DRILL, the pad wider than the drill, the pitch at least the pad. With the
  // docstring's default 0.4 mm drill, a via_pad of 0.3 mm given alone is refused.
  if (!(lr.vias.drill >= MIN_VIA_DRILL))
    raiseValue("via_drill", lengthSaid(lr.vias.drill) + " is below the smallest drill, " + lengthSaid(MIN_VIA_DRILL));
  if (!(lr.vias.pad > lr.vias.drill))
    raiseValue("via_pad", lengthSaid(lr.vias.pad) + " must be wider than the drill (" + lengthSaid(lr.vias.drill) + ")");
  if (!(lr.vias.pitch >= lr.vias.pad))
    raiseValue("via_pitch", lengthSaid(lr.vias.pitch) + " must be at least the pad (" + lengthSaid(lr.vias.pad) + ")");
  // A feed length is set only when given; otherwise lr.feedLength keeps its default. The fallback
  // of 0 here is never taken, because x holds a value.
  if (const std::optional<double> x = inchesOf(feed, feedIn, "feed_length"))
    lr.feedLength = drawnLength(x, 0, "feed_length");
  // Only with compensate are the construction's default shares applied.
  if (compensate) lr.compensation = defaultShares(lr.c.medium);
  // Negative impedances are looked for per method before buildLayouts runs, and they raise in the
  // command line's words.
  for (const Method m : lr.methods) {
    if (const auto f = negativeImpedances(d.fs, d.ed, m)) raise(cli::negativeImpedanceError(*f));
  }
  // A drawing fault raises through raiseFault, which names the strip or option concerned.
  LayoutResult result = buildLayouts(lr);
  if (result.fault) raiseFault(*result.fault);
  std::vector<PyLayout> r;
  // Each layout is moved into a PyLayout along with the design's stated spec and the construction,
  // in the order buildLayouts returns them.
  for (Layout& l : result.layouts) r.push_back(PyLayout{std::move(l), d.stated, c.c});
  return r;
}

// Lengths go out in metres; the impedance is passed as it is, in ohms.
py::dict strip(const DrawnStrip& s) {
  py::dict r;
  r["name"] = s.name;
  r["width"] = metres(s.width);
  r["length"] = metres(s.length);
  r["designed_length"] = metres(s.designed);
  r["designed_width"] = metres(s.designedWidth);
  r["x"] = metres(s.x);
  r["impedance"] = s.z;
  return r;
}

py::list strips(const std::vector<DrawnStrip>& v) {
  py::list l;
  for (const DrawnStrip& s : v) l.append(strip(s));
  return l;
}

// An (n, 2) array of x and y per point, each converted to metres.
py::array_t<double> points(const std::vector<Point>& v) {
  py::array_t<double> a({static_cast<py::ssize_t>(v.size()), py::ssize_t{2}});
  auto p = a.mutable_unchecked<2>();
  for (std::size_t i = 0; i < v.size(); ++i) {
    p(static_cast<py::ssize_t>(i), 0) = metres(v[i].x);
    p(static_cast<py::ssize_t>(i), 1) = metres(v[i].y);
  }
  return a;
}

// The summary text that the gerber, drill and svg outputs take, built from the layout, the stated
// spec and the construction.
std::string summary(const PyLayout& p) { return layoutSummary(p.l, p.stated, p.c); }

// The four files of quendrix-layout --prefix, placed as the tool places them: each written
// under a temporary name and renamed into place once all are written.
std::vector<std::string> write(const PyLayout& p, const std::string& prefix, bool mm) {
  if (prefix.empty()) raiseValue("prefix", "needs a file name prefix");
  const Units u{mm};
  const std::string s = summary(p);
  std::vector<cli::Output> files{{fileName(prefix, p.l.method, "gbr"), gerberFile(p.l, s, p.c, u), "prefix"},
                                 {fileName(prefix, p.l.method, "drl"), drillFile(p.l, s, u), "prefix"},
                                 {fileName(prefix, p.l.method, "dxf"), dxfFile(p.l, u), "prefix"},
                                 {fileName(prefix, p.l.method, "svg"), svgPreview(p.l, s, u), "prefix"}};
  std::vector<std::string> names;
  for (const cli::Output& o : files) names.push_back(o.name);
  checked([&] {
    cli::Placement placement(std::move(files));
    placement.complete();
    return 0;
  });
  return names;
}

}  // namespace

// Binds Layout, then adds layout to the Design class already in the module, so Design must be
// registered first.
void bindArtwork(py::module_& m) {
  py::class_<PyLayout>(m, "Layout", R"(The artwork of one method: the copper and the vias as drawn, metres, the origin at the
board's centre, the through line along x.

method         'matthaei' or 'cristal'
stubs, lines   lists of dicts per strip: name, width, length, designed_length,
               designed_width, x (stubs: the centre line; lines: the left end), impedance (ohms)
feeds          the two feed lines, dicts as above
outline        the copper as one closed polygon, a numpy array (points, 2)
vias           via centres, a numpy array (vias, 2); vias_per_stub: per end of each stub
via_drill, via_pad, via_pitch, feed_length   metres
gerber(mm=False), drill(mm=False), dxf(mm=False), svg(mm=False)
               the files' text as quendrix-layout writes them (inches, or mm)
write(prefix, mm=False)
               writes PREFIX-METHOD.gbr, .drl, .dxf and .svg as quendrix-layout --prefix does,
               every file replaced only once all are written; returns their names)")
      .def_property_readonly("method", [](const PyLayout& p) { return lowerName(p.l.method); })
      .def_property_readonly("stubs", [](const PyLayout& p) { return strips(p.l.stubs); })
      .def_property_readonly("lines", [](const PyLayout& p) { return strips(p.l.lines); })
      .def_property_readonly("feeds", [](const PyLayout& p) { return py::make_tuple(strip(p.l.feed1), strip(p.l.feed2)); })
      .def_property_readonly("outline", [](const PyLayout& p) { return points(p.l.outline); })
      .def_property_readonly("vias", [](const PyLayout& p) { return points(p.l.vias); })
      .def_property_readonly("vias_per_stub", [](const PyLayout& p) { return p.l.viasPerStub; })
      .def_property_readonly("via_drill", [](const PyLayout& p) { return metres(p.l.viaRule.drill); })
      .def_property_readonly("via_pad", [](const PyLayout& p) { return metres(p.l.viaRule.pad); })
      .def_property_readonly("via_pitch", [](const PyLayout& p) { return metres(p.l.viaRule.pitch); })
      .def_property_readonly("feed_length", [](const PyLayout& p) { return metres(p.l.feedLength); })
      .def("gerber", [](const PyLayout& p, bool mm) { return gerberFile(p.l, summary(p), p.c, Units{mm}); },
           "The copper layer, an extended Gerber file.", py::arg("mm") = false)
      .def("drill", [](const PyLayout& p, bool mm) { return drillFile(p.l, summary(p), Units{mm}); },
           "The plated holes of the vias, an Excellon drill file.", py::arg("mm") = false)
      .def("dxf", [](const PyLayout& p, bool mm) { return dxfFile(p.l, Units{mm}); },
           "The outline and the holes, a DXF R12 file.", py::arg("mm") = false)
      .def("svg", [](const PyLayout& p, bool mm) { return svgPreview(p.l, summary(p), Units{mm}); },
           "A preview with the dimensions of stub 1 and line 1,2 marked, SVG.", py::arg("mm") = false)
      .def("write", &write, "Writes the four files; returns their names.", py::arg("prefix"), py::arg("mm") = false);

  // construction may be passed by position; the rest are keyword-only, and methods defaults to
  // both matthaei and cristal.
  py::reinterpret_borrow<py::class_<PyDesign>>(m.attr("Design"))
      .def("layout", &layouts, R"(The artwork of the methods asked for in a Construction, as quendrix-layout draws it: a
list of Layout, in the order of `methods`.

methods      names among 'matthaei' and 'cristal'
via_drill, via_pad, via_pitch
             the vias that short each stub, metres (or via_drill_in ... in inches)
             [0.4 mm drills in 0.8 mm pads at most 1.0 mm apart]
feed_length  the feed lines, metres (or feed_length_in) [a quarter wave at f0]
compensate   draw each strip longer by its share of the T-junctions (the construction's default
             shares)
Raises ValueError for a bad value or a design that cannot be drawn (a strip of no width or
negative impedance, stubs that meet, ...), naming the strip.)",
           py::arg("construction"), py::kw_only(),
           py::arg("methods") = std::vector<std::string>{"matthaei", "cristal"}, py::arg("via_drill") = py::none(),
           py::arg("via_drill_in") = py::none(), py::arg("via_pad") = py::none(), py::arg("via_pad_in") = py::none(),
           py::arg("via_pitch") = py::none(), py::arg("via_pitch_in") = py::none(), py::arg("feed_length") = py::none(),
           py::arg("feed_length_in") = py::none(), py::arg("compensate") = false);
}

}  // namespace quendrix::python
