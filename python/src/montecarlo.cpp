// The Monte-Carlo tolerance study, run with the interpreter's lock released.
#include <pybind11/stl.h>

#include <cmath>

#include "analysis.h"
#include "circuit/montecarlo.h"
#include "cli/design_options.h"

namespace quendrix::python {

using namespace quendrix::circuit;

namespace {

// A run may have from 1 to this many boards; monteCarlo refuses any other count before anything is
// drawn.
constexpr int MAX_BOARDS = 1000000;  // as quendrix-response takes them
// The highest thread count monteCarlo accepts; 0 is accepted as well.
constexpr int MAX_THREADS = 256;

// One method's results, copied out of the C++ study into numpy arrays and dicts. The copy is made
// after the run, once the interpreter's lock is held again.
struct PyMethodStudy {
  Method method = Method::MATTHAEI;
  // yield_ is computed from these two counts when it is read, rather than stored.
  std::size_t passed = 0, boards = 0;
  Interval interval;
  // Each per-board array has one element per board, in the order of the C++ study's boards, so
  // index i refers to the same board in every array.
  py::array_t<bool> passes;
  py::array_t<double> largestLoss, lossLow, lossHigh, skirtAttenuation, crossLow, crossHigh;  // dB; crossings Hz
  // The dict alone has a key only for the quantities whose yield on their own was computed.
  py::dict nominal, alone;
  // Stays None unless monte_carlo was given envelope frequencies.
  py::object envelope = py::none();
};

struct PyMonteCarlo {
  int boards = 0;
  std::uint64_t seed = 0;
  // The number of threads the run actually used, taken from the study, so a request of 0 shows the
  // real count.
  int threads = 0;
  // Gives the column order of the w_local and length arrays in draws.
  std::vector<std::string> stripNames;
  py::dict draws, mask;
  // In the order of the study's methods, which follows the order of the circuits built from the
  // design.
  std::vector<PyMethodStudy> methods;
};

// A tolerance of a length: metres, or inches under the keyword NAME_in; 0 or more.
double lengthTolerance(const py::object& m, const py::object& in, const std::string& name) {
  // A value is taken from the metres keyword or from the inches one, and neither given means 0. A
  // NaN fails the test on the next line, because every comparison with NaN is false.
  const double x = inchesOf(m, in, name).value_or(0);
  if (!(x >= 0)) raiseValue(name, number(x) + " must be 0 or more");
  // Maps -0.0, which passes x >= 0, to +0.0, so a zero tolerance always has a positive sign.
  return x == 0 ? 0.0 : x;
}

// The tolerances' and the mask's faults in quendrix-response's words, the options named by
// their keywords.
void checkStudy(const Study& s, const MonteCarloRequest& mc) {
  using cli::shown;
  // The mask is checked before the tolerances. The " (default)" suffix marks a value that the
  // caller did not give but that came from the defaults.
  if (const std::optional<MaskFault> f = maskFault(s, mc, defaults())) {
    const std::string from = f->byDefault ? " (default)" : "";
    // Only the two skirt faults are tested by kind. Any other mask fault falls through to the
    // attenuation message.
    if (f->kind == MaskFault::Kind::SKIRT_IN_PASSBAND)
      raiseValue("skirt", number(hz(f->value)) + " Hz" + from + " must be a frequency above 0 outside the passband " +
                              number(hz(s.fs.flow)) + " to " + number(hz(s.fs.fhigh)) + " Hz for the mask");
    if (f->kind == MaskFault::Kind::SKIRT_TOO_HIGH)
      raiseValue("skirt", number(hz(f->value)) + " Hz" + from + " must be at most " + number(hz(MAX_MASK_SKIRT)) +
                              " Hz for the mask");
    raiseValue("attenuation", shown(f->value) + from + " must be greater than 0");
  }
  // Each quantity's message names its own keyword, so the user sees tol_er, tol_t and so on, not
  // the command-line options.
  if (const std::optional<ReachFault> f = reachFault(s, mc.tol)) {
    const std::string tol = shown(f->tolerance), nominal = shown(f->nominal);
    // The method's name and the strip's name are joined by a space. Only the W and LENGTH messages
    // use this, to name the strip concerned.
    const std::string strip = std::string(methodName(f->method)) + " " + f->strip;
    switch (f->quantity) {
      case Quantity::ER: raiseValue("tol_er", tol + " can take er (" + nominal + ") below 1");
      case Quantity::T: raiseValue("tol_t", tol + " in can make the strip thickness (" + nominal + " in) negative");
      case Quantity::H: raiseValue("tol_h", tol + " in can make h (" + nominal + " in) no more than the strip thickness");
      case Quantity::W: raiseValue("tol_w", tol + " in can etch " + strip + " (" + nominal + " in) away");
      case Quantity::LENGTH: raiseValue("tol_len", tol + " in can shorten " + strip + " (" + nominal + " in) to nothing");
    }
  }
}

// Builds a 1-D numpy array of one element per board, in board order, from the projection f. The
// pointer runs through the new array once, in step with the boards.
template <typename T, typename F>
py::array_t<T> column(const std::vector<BoardFigures>& boards, F f) {
  py::array_t<T> a(static_cast<py::ssize_t>(boards.size()));
  T* p = a.mutable_data();
  for (const BoardFigures& b : boards) *p++ = f(b);
  return a;
}

// The nominal circuit's figures use the same keys and units as the per-board arrays, with the
// crossings converted by hz like theirs.
py::dict figuresDict(const BoardFigures& b) {
  py::dict d;
  d["pass"] = b.pass;
  d["largest_loss"] = b.largestLoss;
  d["loss_low"] = b.lossLow;
  d["loss_high"] = b.lossHigh;
  d["skirt_attenuation"] = b.skirtAttenuation;
  d["cross_low"] = hz(b.crossLow);
  d["cross_high"] = hz(b.crossHigh);
  return d;
}

// Converts one method's C++ results. Every conversion creates Python objects, so it must run with
// the interpreter's lock held, after the run.
PyMethodStudy methodStudy(const MethodStudy& ms, Method m, bool envelope) {
  PyMethodStudy r;
  r.method = m;
  r.boards = ms.boards.size();
  r.passed = ms.passed;
  r.interval = ms.yield;
  r.passes = column<bool>(ms.boards, [](const BoardFigures& b) { return b.pass; });
  r.largestLoss = column<double>(ms.boards, [](const BoardFigures& b) { return b.largestLoss; });
  r.lossLow = column<double>(ms.boards, [](const BoardFigures& b) { return b.lossLow; });
  r.lossHigh = column<double>(ms.boards, [](const BoardFigures& b) { return b.lossHigh; });
  r.skirtAttenuation = column<double>(ms.boards, [](const BoardFigures& b) { return b.skirtAttenuation; });
  r.crossLow = column<double>(ms.boards, [](const BoardFigures& b) { return hz(b.crossLow); });
  r.crossHigh = column<double>(ms.boards, [](const BoardFigures& b) { return hz(b.crossHigh); });
  r.nominal = figuresDict(ms.nominal);
  // A negative yield leaves its quantity out of the dict. The dict therefore lists only the
  // tolerances that were studied, keyed by quantityName.
  for (std::size_t q = 0; q < std::size(QUANTITIES); ++q) {
    if (ms.aloneYield[q] >= 0) r.alone[py::str(quantityName(QUANTITIES[q]))] = ms.aloneYield[q];
  }
  // The five curves are converted only when envelope frequencies were given; otherwise r.envelope
  // stays None.
  if (envelope) {
    py::dict e;
    e["low"] = array(ms.envelope.low);
    e["p5"] = array(ms.envelope.p5);
    e["p50"] = array(ms.envelope.p50);
    e["p95"] = array(ms.envelope.p95);
    e["high"] = array(ms.envelope.high);
    r.envelope = e;
  }
  return r;
}

// Per-board draws become 1-D arrays and per-strip draws become boards × strips arrays; for
// example, 1000 boards and 9 strips give 1000×9. Lengths are converted by metres, and er stays
// relative.
py::dict drawsDict(const MonteCarloStudy& mc) {
  const std::size_t n = mc.draws.size(), strips = mc.stripNames.size();
  std::vector<double> er, h, t, w;
  py::array_t<double> wLocal({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(strips)});
  py::array_t<double> length({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(strips)});
  // The unchecked views skip bounds checks. The loops stay within n rows and strips columns, and
  // each board's wLocal and length must hold one entry per strip.
  auto wl = wLocal.mutable_unchecked<2>();
  auto len = length.mutable_unchecked<2>();
  for (std::size_t i = 0; i < n; ++i) {
    const BoardDraws& d = mc.draws[i];
    er.push_back(d.er);
    h.push_back(metres(d.h));
    t.push_back(metres(d.t));
    w.push_back(metres(d.w));
    for (std::size_t j = 0; j < strips; ++j) {
      wl(static_cast<py::ssize_t>(i), static_cast<py::ssize_t>(j)) = metres(d.wLocal[j]);
      len(static_cast<py::ssize_t>(i), static_cast<py::ssize_t>(j)) = metres(d.length[j]);
    }
  }
  py::dict r;
  r["er"] = array(er);
  r["h"] = array(h);
  r["t"] = array(t);
  r["w"] = array(w);
  r["w_local"] = wLocal;
  r["length"] = length;
  return r;
}

// Collects the keyword arguments of monte_carlo. A py::object left at None means the caller did
// not give that value.
struct StudyArgs {
  int boards = 0;
  py::object tolH, tolHIn, tolT, tolTIn, tolW, tolWIn, tolLen, tolLenIn, maxLoss, skirt, attenuation, envelope;
  double tolEr = 0;
  bool wLocal = false, normal = false;
  // The seed defaults to 1, like the keyword default.
  std::uint64_t seed = 1;
  int threads = 0;
};

// Runs in four steps. It checks the arguments, fills the C++ request, runs the boards without the
// interpreter's lock, then converts the results.
PyMonteCarlo monteCarlo(const PyDesign& d, const AnalysisArgs& a, const StudyArgs& sa) {
  if (a.construction.is_none()) raiseValue("construction", "a study needs one (ideal lines have no tolerances)");
  if (sa.boards < 1 || sa.boards > MAX_BOARDS)
    raiseValue("boards", std::to_string(sa.boards) + " must be from 1 to " + std::to_string(MAX_BOARDS));
  // Accepts 0 as well as 1 to MAX_THREADS.
  if (sa.threads < 0 || sa.threads > MAX_THREADS)
    raiseValue("threads", std::to_string(sa.threads) + " must be from 1 to 256, or 0 for every core");
  MonteCarloRequest mc;
  mc.boards = sa.boards;
  // A NaN fails this test and is refused.
  if (!(sa.tolEr >= 0)) raiseValue("tol_er", number(sa.tolEr) + " must be 0 or more");
  // A relative tolerance of 1 or more is refused here. reachFault later checks whether the given
  // tolerance can still take er below 1.
  if (sa.tolEr >= 1) raiseValue("tol_er", number(sa.tolEr) + " must be less than 1 (a relative tolerance)");
  // Turns -0.0 into +0.0, as lengthTolerance does.
  mc.tol.er = sa.tolEr == 0 ? 0.0 : sa.tolEr;
  mc.tol.h = lengthTolerance(sa.tolH, sa.tolHIn, "tol_h");
  mc.tol.t = lengthTolerance(sa.tolT, sa.tolTIn, "tol_t");
  mc.tol.w = lengthTolerance(sa.tolW, sa.tolWIn, "tol_w");
  mc.tol.length = lengthTolerance(sa.tolLen, sa.tolLenIn, "tol_len");
  mc.tol.wLocal = sa.wLocal;
  mc.tol.normal = sa.normal;
  if (!sa.maxLoss.is_none()) {
    mc.maxLoss = real(sa.maxLoss, "max_loss");
    // Refuses 0, negative values, NaN and infinity. The flag on the next line is set only when the
    // caller gave max_loss.
    if (!(mc.maxLoss > 0) || !std::isfinite(mc.maxLoss)) raiseValue("max_loss", number(mc.maxLoss) + " must be greater than 0");
    mc.maxLossGiven = true;
  }
  if (!sa.skirt.is_none()) {
    // The skirt is given in Hz and converted by mhz; the error message converts it back by hz so
    // it quotes Hz.
    mc.maskSkirt = mhz(real(sa.skirt, "skirt"));
    // This only checks the value's sign. checkStudy then checks whether it lies outside the
    // passband and below MAX_MASK_SKIRT.
    if (!(mc.maskSkirt > 0)) raiseValue("skirt", number(hz(mc.maskSkirt)) + " must be greater than 0");
  }
  if (!sa.attenuation.is_none()) {
    mc.maskAttenuation = real(sa.attenuation, "attenuation");
    if (!(mc.maskAttenuation > 0)) raiseValue("attenuation", number(mc.maskAttenuation) + " must be greater than 0");
  }
  mc.seed = sa.seed;
  mc.threads = sa.threads;

  Study s = circuitsOf(d, a);
  const bool envelope = !sa.envelope.is_none();
  // When envelope frequencies are given, they replace the study's frequencies. forcecast accepts
  // any numeric array and converts it to contiguous doubles, which are read in flat C order.
  if (envelope) {
    const auto f = sa.envelope.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
    s.frequencies.clear();
    for (py::ssize_t i = 0; i < f.size(); ++i) {
      const double x = mhz(f.data()[i]);
      // The bound is checked after conversion by mhz, against 1e6, the same 1 THz limit as the
      // sweep's MAX_FREQUENCY. NaN fails both comparisons, and the message quotes the value in Hz
      // as it was given.
      if (!(x >= 0) || !(x <= 1e6)) raiseValue("envelope", number(f.data()[i]) + " Hz must be from 0 to 1e+12 Hz");
      s.frequencies.push_back(x);
    }
  }
  // All checks finish before the run starts, so a bad value raises at once instead of after the
  // boards are analysed.
  checkStudy(s, mc);
  // The mask that is actually used, with defaults filled in. It is copied into r.mask so the
  // caller can see the values the boards were judged by.
  const Mask mask = studyMask(s, mc, defaults());
  MonteCarloStudy study;
  {
    // While the lock is released, other Python threads can run. Leaving the block takes the lock
    // back, even when runMonteCarlo throws.
    py::gil_scoped_release released;  // the boards touch no Python object
    study = runMonteCarlo(s, mc, mask, envelope);
  }
  PyMonteCarlo r;
  r.boards = mc.boards;
  r.seed = mc.seed;
  r.threads = study.threadsUsed;
  r.stripNames = study.stripNames;
  r.draws = drawsDict(study);
  r.mask["max_loss"] = mask.maxLoss;
  r.mask["skirt"] = hz(mask.skirt);
  r.mask["attenuation"] = mask.attenuation;
  // Each study is paired with a circuit by index, so study.methods must be in the same order as
  // s.circuits.
  for (std::size_t m = 0; m < study.methods.size(); ++m)
    r.methods.push_back(methodStudy(study.methods[m], s.circuits[m].method, envelope));
  return r;
}

// A linear search over the few methods. It raises ValueError when the study has no results for the
// method asked for.
const PyMethodStudy& studyOf(const PyMonteCarlo& r, Method m) {
  for (const PyMethodStudy& x : r.methods) {
    if (x.method == m) return x;
  }
  throw py::value_error("no such method");
}

}  // namespace

// Must run after bindDesign, because it extends the already registered Design class.
void bindMonteCarlo(py::module_& m) {
  py::class_<PyMethodStudy>(m, "MethodStudy", R"(One method's boards in a Monte-Carlo study.

method            'matthaei' or 'cristal'
passed, boards    how many boards pass the mask, of how many
yield_            passed / boards; interval: its 95 % Wilson score interval (low, high)
passes            bool array, per board
largest_loss, loss_low, loss_high, skirt_attenuation
                  dB arrays, per board
cross_low, cross_high
                  Hz arrays: where the loss crosses the mask's max_loss near flow and fhigh
                  (NaN where it does not within half the bandwidth)
nominal           the nominal circuit's figures, a dict
alone             the yield with each tolerance alone ('er', 'h', 't', 'w', 'length': those given)
percentiles(name) the 5, 50 and 95 % points of a figure over the boards (finite values)
envelope          with envelope=f: a dict of |S21| dB arrays over f ('low', 'p5', 'p50',
                  'p95', 'high'), else None)")
      .def_property_readonly("method", [](const PyMethodStudy& s) { return lowerName(s.method); })
      .def_readonly("passed", &PyMethodStudy::passed)
      .def_readonly("boards", &PyMethodStudy::boards)
      .def_property_readonly("yield_", [](const PyMethodStudy& s) {
        // Worked example: 937 boards passed of 1000 gives 0.937.
        return static_cast<double>(s.passed) / static_cast<double>(s.boards);
      })
      .def_property_readonly("interval", [](const PyMethodStudy& s) { return py::make_tuple(s.interval.low, s.interval.high); })
      .def_readonly("passes", &PyMethodStudy::passes)
      .def_readonly("largest_loss", &PyMethodStudy::largestLoss)
      .def_readonly("loss_low", &PyMethodStudy::lossLow)
      .def_readonly("loss_high", &PyMethodStudy::lossHigh)
      .def_readonly("skirt_attenuation", &PyMethodStudy::skirtAttenuation)
      .def_readonly("cross_low", &PyMethodStudy::crossLow)
      .def_readonly("cross_high", &PyMethodStudy::crossHigh)
      .def_readonly("nominal", &PyMethodStudy::nominal)
      .def_readonly("alone", &PyMethodStudy::alone)
      .def_readonly("envelope", &PyMethodStudy::envelope)
      .def(
          "percentiles",
          [](const PyMethodStudy& s, const std::string& name) {
            // Picks the array by figure name; any other name raises ValueError with the name
            // quoted.
            py::array_t<double> a;
            if (name == "largest_loss") a = s.largestLoss;
            else if (name == "loss_low") a = s.lossLow;
            else if (name == "loss_high") a = s.lossHigh;
            else if (name == "skirt_attenuation") a = s.skirtAttenuation;
            else if (name == "cross_low") a = s.crossLow;
            else if (name == "cross_high") a = s.crossHigh;
            else raiseValue("name", "'" + name + "' is not a figure of the boards");
            // The array is copied into a vector for percentiles, which uses only the finite
            // values, so NaN crossings are skipped.
            const Percentiles p = percentiles(std::vector<double>(a.data(), a.data() + a.size()));
            return py::make_tuple(p.p5, p.p50, p.p95);
          },
          "The 5, 50 and 95 % points (linear between order statistics) of a figure's finite values.",
          py::arg("name"));

  py::class_<PyMonteCarlo>(m, "MonteCarlo", R"(A Monte-Carlo tolerance study of the built filter.

boards, seed, threads  as run (threads: how many were used)
strip_names            the strips in circuit order ('stub1', 'line1_2', ...)
draws                  a dict of arrays: 'er' (relative), 'h', 't', 'w' (metres) per board;
                       'w_local' and 'length' (metres), per board and strip
mask                   {'max_loss': dB, 'skirt': Hz, 'attenuation': dB}
matthaei, cristal, methods
                       MethodStudy objects)")
      .def_readonly("boards", &PyMonteCarlo::boards)
      .def_readonly("seed", &PyMonteCarlo::seed)
      .def_readonly("threads", &PyMonteCarlo::threads)
      .def_readonly("strip_names", &PyMonteCarlo::stripNames)
      .def_readonly("draws", &PyMonteCarlo::draws)
      .def_readonly("mask", &PyMonteCarlo::mask)
      .def_readonly("methods", &PyMonteCarlo::methods)
      .def_property_readonly("matthaei", [](const PyMonteCarlo& r) { return studyOf(r, Method::MATTHAEI); })
      .def_property_readonly("cristal", [](const PyMonteCarlo& r) { return studyOf(r, Method::CRISTAL); });

  // reinterpret_borrow wraps the existing Design class object, so this adds a method to that class
  // instead of registering a new one.
  py::reinterpret_borrow<py::class_<PyDesign>>(m.attr("Design"))
      .def(
          "monte_carlo",
          [](const PyDesign& d, py::object construction, int boards, double tolEr, py::object tolH, py::object tolHIn,
             py::object tolT, py::object tolTIn, py::object tolW, py::object tolWIn, bool wLocal, py::object tolLen,
             py::object tolLenIn, bool normal, py::object maxLoss, py::object skirt, py::object attenuation,
             std::uint64_t seed, int threads, py::object envelope, py::object load, double tand, double rho,
             py::object roughness, py::object roughnessIn) {
            // Moves the keyword arguments into StudyArgs. The construction and the loss arguments
            // go into AnalysisArgs instead.
            StudyArgs sa;
            sa.boards = boards;
            sa.tolEr = tolEr;
            sa.tolH = tolH;
            sa.tolHIn = tolHIn;
            sa.tolT = tolT;
            sa.tolTIn = tolTIn;
            sa.tolW = tolW;
            sa.tolWIn = tolWIn;
            sa.wLocal = wLocal;
            sa.tolLen = tolLen;
            sa.tolLenIn = tolLenIn;
            sa.normal = normal;
            sa.maxLoss = maxLoss;
            sa.skirt = skirt;
            sa.attenuation = attenuation;
            sa.seed = seed;
            sa.threads = threads;
            sa.envelope = envelope;
            // AnalysisArgs is filled by position: construction, load, tand, rho, roughness,
            // roughness_in.
            return monteCarlo(d, AnalysisArgs{construction, load, tand, rho, roughness, roughnessIn}, sa);
          },
          R"(Analyses `boards` boards (1 to 1000000), each the built circuit (the design's strips in the
Construction) with its substrate, copper and strips moved within the tolerances, against a mask,
as quendrix-response --monte-carlo does. The interpreter's lock is released while it runs.

tol_er      relative tolerance of er, 0 or more and below 1, one draw a board
tol_h, tol_t, tol_w
            tolerances of h, t and the etch of every strip width, metres (or tol_h_in ...
            in inches), one draw a board; tol_w_local: one more draw of tol_w per strip
tol_len     tolerance of each strip length, metres (or tol_len_in), one draw a strip
normal      normal draws with the tolerance as 3 sigma (cut at 6), else uniform
max_loss    the mask's largest loss from flow to fhigh, dB [the stated ripple + 0.5]
skirt, attenuation
            the mask's skirt frequency (Hz) and attenuation (dB) [the design's when n came
            from them, else the shipped defaults': 3.6 GHz, 40 dB]
seed        seed of the draws (0 to 2**64-1): the same seed gives the same boards whatever
            the number of threads
threads     threads to analyse on, 1 to 256; 0: every core
envelope    an array of frequencies (Hz): the envelope of |S21| over the boards there
load, tand, rho, roughness, roughness_in
            as Design.response
Returns a MonteCarlo; raises ValueError for a bad value, a mask no board can be measured
against, or a tolerance that can make a board the line models do not take.)",
          py::arg("construction"), py::arg("boards"), py::kw_only(), py::arg("tol_er") = 0.0,
          py::arg("tol_h") = py::none(), py::arg("tol_h_in") = py::none(), py::arg("tol_t") = py::none(),
          py::arg("tol_t_in") = py::none(), py::arg("tol_w") = py::none(), py::arg("tol_w_in") = py::none(),
          py::arg("tol_w_local") = false, py::arg("tol_len") = py::none(), py::arg("tol_len_in") = py::none(),
          py::arg("normal") = false, py::arg("max_loss") = py::none(), py::arg("skirt") = py::none(),
          py::arg("attenuation") = py::none(), py::arg("seed") = std::uint64_t{1}, py::arg("threads") = 0,
          py::arg("envelope") = py::none(), py::arg("load") = py::none(), py::arg("tand") = 0.0, py::arg("rho") = 0.0,
          py::arg("roughness") = py::none(), py::arg("roughness_in") = py::none());
}

}  // namespace quendrix::python
