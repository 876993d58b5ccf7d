// quendrix-layout: the artwork of a designed filter.
#include "layout/program.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "response/options.h"
#include "cli/defaults.h"
#include "cli/placement.h"
#include "response/program.h"
#include "circuit/study.h"
#include "fullwave/compensation.h"
#include "fullwave/em.h"
#include "artwork/files.h"
#include "artwork/geometry.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using namespace quendrix::fullwave;
using circuit::Method;

namespace {

using cli::OptionError;

// A block of quendrix-response's help: from the line starting with `from` to the blank line
// after it, its first line left out when `withHeading` is false. The design and construction
// options are described once, where they are parsed.
std::string helpBlock(const std::string& help, const std::string& from, bool withHeading) {
  std::size_t start = help.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = help.find("\n\n", start);
  if (!withHeading) start = help.find('\n', start) + 1;
  return help.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// The options of quendrix-response that mean nothing to the artwork: the terminations, the
// sweep, its files, and the losses (they change the response, not the copper drawn). Each is
// refused with its reason rather than silently ignored.
struct Refused {
  const char* name;
  const char* why;
};
const Refused REFUSED[] = {
    {"--load", "a termination; the artwork has none (see quendrix-response)"},
    {"--from", "a sweep option of quendrix-response"},
    {"--to", "a sweep option of quendrix-response"},
    {"--points", "a sweep option of quendrix-response"},
    {"--touchstone", "a file of quendrix-response"},
    {"--svg", "a file of quendrix-response; the preview is PREFIX-METHOD.svg"},
    {"--tand", "a loss of quendrix-response; losses do not change the copper drawn"},
    {"--rho", "a loss of quendrix-response; losses do not change the copper drawn"},
    {"--roughness", "a loss of quendrix-response; losses do not change the copper drawn"},
};

const char* const LAYOUT_VALUED[] = {"--method",    "--prefix",    "--feed-length", "--via-drill",
                                     "--via-pad",   "--via-pitch", "--openems",     "--shares",
                                     "--compensate-em", "--earlier-em"};
const char* const LAYOUT_FLAGS[] = {"--mm", "--table", "--em-coarse", "--em-line", "--compensate", "--tune-widths"};

bool among(const std::string& name, const auto& names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

// The command line split: the layout's own options by name (the last one winning), and the rest
// for quendrix-response's parser.
struct Split {
  std::vector<std::pair<std::string, std::string>> own;
  std::vector<std::string> design;
  bool mm = false, table = false, emCoarse = false, emLine = false, compensate = false, tuneWidths = false;
  std::vector<std::string> values(const std::string& name) const {
    std::vector<std::string> v;
    for (const auto& [n, text] : own) {
      if (n == name) v.push_back(text);
    }
    return v;
  }
  std::optional<std::string> value(const std::string& name) const {
    std::optional<std::string> v;
    for (const auto& [n, text] : own) {
      if (n == name) v = text;
    }
    return v;
  }
};

Split split(const std::vector<std::string>& args) {
  Split s;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    for (const Refused& r : REFUSED) {
      if (name == r.name) throw OptionError{name, std::string("is not an option of quendrix-layout: ") + r.why};
    }
    if (among(name, LAYOUT_FLAGS)) {
      if (eq != std::string::npos) throw OptionError{name, "takes no value"};
      if (name == "--mm") s.mm = true;
      if (name == "--table") s.table = true;
      if (name == "--em-coarse") s.emCoarse = true;
      if (name == "--em-line") s.emLine = true;
      if (name == "--compensate") s.compensate = true;
      if (name == "--tune-widths") s.tuneWidths = true;
    } else if (among(name, LAYOUT_VALUED)) {
      if (eq != std::string::npos) {
        s.own.emplace_back(name, arg.substr(eq + 1));
      } else {
        if (i + 1 >= args.size()) throw OptionError{name, "needs a value"};
        s.own.emplace_back(name, args[++i]);
      }
    } else {
      // A design option, with its value when it takes one; the parser judges the rest.
      s.design.push_back(arg);
      if (eq == std::string::npos && response::takesValue(name) && i + 1 < args.size()) s.design.push_back(args[++i]);
    }
  }
  return s;
}

// A length of the layout in the unit of the files, given in inches.
std::optional<double> lengthOption(const Split& s, const std::string& name, bool zeroAllowed) {
  const std::optional<std::string> text = s.value(name);
  if (!text) return std::nullopt;
  std::string_view v = *text;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double x = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x))
    throw OptionError{name, "'" + *text + "' is not a finite number"};
  if (!(x > 0) && !(zeroAllowed && x == 0))
    throw OptionError{name, *text + " must be greater than 0" + std::string(zeroAllowed ? " or 0" : "")};
  return s.mm ? x / MM_PER_INCH : x;
}

std::string lengthSaid(double inches, bool mm) {
  char buf[64];
  std::snprintf(buf, sizeof buf, mm ? "%g mm" : "%g inch", mm ? inches * MM_PER_INCH : inches);
  return buf;
}

// A caution when the stubs of two neighbouring junctions cover more than half the line between
// their centre lines: the junctions, not the lines, then set the response (the worked example's
// Matthaei design: 69 %), and no choice of lengths makes the board meet its design.
std::string crowdingCaution(const Layout& l, bool mm) {
  double worst = 0;
  std::size_t at = 0;
  for (std::size_t k = 0; k < l.lines.size(); ++k) {
    const double covered = (l.stubs[k].width + l.stubs[k + 1].width) / 2.0 / l.lines[k].designed;
    if (covered > worst) {
      worst = covered;
      at = k;
    }
  }
  if (worst <= 0.5) return "";
  const double scale = mm ? MM_PER_INCH : 1.0;
  char buf[600];
  std::snprintf(buf, sizeof buf,
                "# %s: caution: stubs %zu and %zu (%.3f and %.3f %s wide) cover %.0f %% of the %.3f %s of line %zu,%zu "
                "between their centre lines: the junctions, not the lines, set this board's response, and it cannot "
                "be built well in this form; a thinner substrate, or Cristal's design, gives narrower stubs\n",
                circuit::methodName(l.method), at + 1, at + 2, l.stubs[at].width * scale, l.stubs[at + 1].width * scale,
                mm ? "mm" : "in", 100.0 * worst, l.lines[at].designed * scale, mm ? "mm" : "in", at + 1, at + 2);
  return buf;
}

// --shares STUB,LINE: two finite reals.
Junction parseShares(const std::string& text) {
  const std::size_t comma = text.find(',');
  Junction j;
  if (comma == std::string::npos || !finiteReal(text.substr(0, comma), j.stub) ||
      !finiteReal(text.substr(comma + 1), j.line))
    throw OptionError{"--shares", "'" + text + "' is not STUB,LINE (two numbers, e.g. 0.5,0.3)"};
  if (std::abs(j.stub) > 4 || std::abs(j.line) > 4)
    throw OptionError{"--shares", "'" + text + "': a share is a fraction of a strip's half width, from -4 to 4"};
  return j;
}

// What a fit needs from a full-wave check of method m in DIR/M: the shares the artwork was drawn
// with, the design it was drawn for, and the samples.
struct FitInput {
  std::string folder, design;
  Junction drawn;
  std::vector<Sample> samples;
};
FitInput readFitInput(const std::string& dir, Method m, const char* option = "--compensate-em") {
  FitInput in;
  in.folder = dir + "/" + methodFolder(m);
  auto read = [&](const char* name) {
    const std::string path = in.folder + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file)
      throw OptionError{option, "cannot read " + path + ": " + std::strerror(errno) +
                                               " (run quendrix-layout --openems DIR and quendrix-em DIR first)"};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  bool stub = false, line = false;
  for (const std::string& l : textLines(read(EM_SETUP))) {
    const std::vector<std::string> w = words(l);
    if (l.rfind("# design: ", 0) == 0) in.design = l.substr(10);
    if (w.size() == 2 && w[0] == "share-stub") stub = finiteReal(w[1], in.drawn.stub);
    if (w.size() == 2 && w[0] == "share-line") line = finiteReal(w[1], in.drawn.line);
    // extra-stub-K, extra-line-K, widen-stub-K and widen-line-K, in order.
    for (const auto& [key, target] : {std::pair{"extra-stub-", &in.drawn.stubExtra}, {"extra-line-", &in.drawn.lineExtra},
                                      {"widen-stub-", &in.drawn.stubWiden}, {"widen-line-", &in.drawn.lineWiden}}) {
      double v = 0;
      if (w.size() == 2 && w[0] == key + std::to_string(target->size() + 1) && finiteReal(w[1], v)) target->push_back(v);
    }
  }
  if (!stub || !line || in.design.empty())
    throw OptionError{option, in.folder + "/" + EM_SETUP + " does not say what was drawn (its design and shares)"};
  const SamplesResult result = parseResult(read(EM_RESULT));
  if (!result.fault.empty()) throw OptionError{option, in.folder + "/" + EM_RESULT + ": " + result.fault};
  in.samples = result.samples;
  return in;
}

// A layout's summary without its compensation: the design itself.
std::string designPart(const std::string& summary) { return summary.substr(0, summary.find(", junctions compensated")); }

// A folder for the full-wave files, made when it is not there yet.
void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw OptionError{"--openems", "cannot make the folder '" + path + "': " +
                                     (error == EEXIST ? std::string("a file of that name is in the way")
                                                      : std::string(std::strerror(error)))};
}

// The full-wave check's files, per method M in DIR/M (or the line check in DIR/line): the
// openEMS script, the circuit's response between the same ports, and the set-up quendrix-em reads.
// Gives the folders written.
std::vector<std::string> emFiles(const std::string& folder, const std::vector<Layout>& layouts,
                                 const response::Request& r, const Defaults& defaults, bool coarse, bool line,
                                 std::vector<cli::Output>& files) {
  std::vector<std::string> written;
  EmSettings settings;
  settings.coarse = coarse;
  const FilterSpec& fs = r.fs;
  FilterSpec stated = fs;
  stated.ripple = statedRipple(fs);
  WidthSearchState searches;
  makeFolder(folder);
  EmBand band;
  band.f0 = fs.f0;
  band.flow = fs.flow;
  band.fhigh = fs.fhigh;
  // The skirt of the design when its N was derived from one, else the defaults file's; its mirror
  // image about f0, where the stub filter's response is the same.
  const double skirt = fs.ifunc == 2 ? fs.f1 : defaults.f1def;
  if (skirt > 0 && (skirt < fs.flow || skirt > fs.fhigh) && skirt < 2.0 * fs.f0) {
    band.skirt = skirt;
    band.mirror = 2.0 * static_cast<double>(fs.f0) - skirt;
  }
  band.ripple = stated.ripple;
  // The feed lines as the layouts synthesized them: the system impedance's strip.
  const Strip system = synthesizeStrip(r.c, fs.f0, fs.z0, searches);
  for (const Layout& l : layouts) {
    const std::string dir = folder + "/" + (line ? "line" : methodFolder(l.method));
    circuit::Circuit circuit;
    std::string comment;
    EmModel model;
    if (line) {
      model = emLineModel(l, fs, r.c, settings);
      circuit.f0 = fs.f0;
      circuit.zSource = circuit.zLoad = fs.z0;
      const double length = l.feed2.x + l.feed2.length - l.feed1.x;
      circuit.elements.push_back(circuit::stripElement(r.c, system, length, false, 1));
      comment = "a line of the system impedance from port to port";
      band.filter = false;
    } else {
      model = emModel(l, fs, r.c, settings);
      circuit = boardCircuit(fs, r.c, l, system, searches);
      comment = std::string(circuit::methodName(l.method)) + " design as dimensioned (no junction effects), " +
                "with its feed lines";
    }
    makeFolder(dir);
    written.push_back(dir);
    files.push_back({dir + "/" + EM_SCRIPT, emScript(model), "--openems"});
    files.push_back({dir + "/" + EM_CIRCUIT, circuitTouchstone(model, circuit, comment), "--openems"});
    files.push_back({dir + "/" + EM_SETUP,
                     emSetupFile(model, band, line ? "line" : circuit::methodName(l.method), l.compensation,
                                 layoutSummary(l, stated, r.c)),
                     "--openems"});
    if (line) break;
  }
  return written;
}

}  // namespace

std::string layoutHelp() {
  const std::string response = response::helpText();
  return "Usage: quendrix-layout (--microstrip | --stripline) [OPTION...] (--prefix P | --table)\n"
         "\n"
         "The artwork of a Quendrix wideband bandpass filter of quarter-wave short-circuited stubs and\n"
         "connecting lines, designed by Matthaei's and by Cristal's equations and dimensioned as the\n"
         "dimensional report does it: the copper of the microstrip filter, or the centre conductor of the\n"
         "stripline filter, with its vias to ground. Per method M it writes P-M.gbr (the copper layer,\n"
         "Gerber with attributes), P-M.drl (the vias, Excellon), P-M.dxf (the same outline, DXF R12) and\n"
         "P-M.svg (a preview with the dimensions of stub 1 and line 1,2).\n"
         "\n" +
         helpBlock(response, "Electrical data", true) +
         "\n"
         "Construction (one of the two is needed: an ideal design has no artwork):\n" +
         helpBlock(response, "Construction (", false) +
         "\n"
         "Artwork (lengths in inches, or in millimetres with --mm):\n"
         "  --method NAME        matthaei, cristal or both [both]\n"
         "  --prefix P           write P-M.gbr, P-M.drl, P-M.dxf and P-M.svg for each method M\n"
         "  --table              print the dimensions drawn, strip by strip, on standard output\n"
         "  --mm                 files, table and the lengths below in millimetres, not inches\n"
         "  --feed-length LEN    each feed line of the system impedance, from the outer stub's centre\n"
         "                       line to the port [a quarter wave at f0 on that line]\n"
         "  --via-drill LEN      drill of the vias that short the stubs [0.4 mm]\n"
         "  --via-pad LEN        copper pad of each via, above the drill [0.8 mm]\n"
         "  --via-pitch LEN      largest distance between the centres of neighbouring vias of a row,\n"
         "                       at least the pad [1.0 mm]\n"
         "\n"
         "Junction compensation (the stubs and lines drawn longer by their shares of the junctions):\n"
         "  --compensate         with the default shares [stub 0.92, line 0.44: fitted to full-wave\n"
         "                       simulations of the worked example, Er 2.2, H 0.031 in]\n"
         "  --shares STUB,LINE   with these shares\n"
         "  --compensate-em DIR  with each strip's shortening fitted, per method, to the full-wave result\n"
         "                       in DIR/M of an artwork of the same design (quendrix-layout --openems DIR,\n"
         "                       quendrix-em DIR), the lengths tuned for the return loss over the band;\n"
         "                       repeat on the compensated artwork's result to refine\n"
         "  --earlier-em DIR     with --compensate-em: an earlier full-wave result of the same design,\n"
         "                       drawn otherwise, from which the tuning learns how the board answers a\n"
         "                       change (repeatable)\n"
         "  --tune-widths        with --compensate-em: tune the strips' widths as well\n"
         "\n"
         "Full-wave check (microstrip):\n"
         "  --openems DIR        write, per method M, DIR/M/simulate.py (the openEMS simulation of the\n"
         "                       copper drawn), DIR/M/circuit.s2p (the circuit it was drawn for, between the\n"
         "                       same ports) and DIR/M/em-setup.txt, removing the results of an earlier\n"
         "                       simulation there; quendrix-em DIR runs them\n"
         "  --em-coarse          a coarser grid: a 20th of a wavelength, 0.3 mm at the edges\n"
         "  --em-line            instead of the filter, a plain line of the system impedance from port to\n"
         "                       port in DIR/line: the check of the set-up\n"
         "  --help               show this text\n"
         "\n"
         "Every option takes its value as --name VALUE or as --name=VALUE. The sweep, termination and\n"
         "loss options of quendrix-response are refused: they do not change the copper.\n"
         "\n"
         "The through line runs along x, its centre line at y = 0, the origin half way between the ports.\n"
         "A connecting line K,K+1 is its quarter-wave length between the centre lines of stubs K and K+1.\n"
         "The two stubs of junction K stand on either side; a stub's length runs from the through line's\n"
         "centre line to the centre line of the row of vias across its end, and its copper goes on half a\n"
         "pad beyond to hold the pads. Widths and lengths are the computed ones, not the rounded values\n"
         "of the report.\n"
         "\n"
         "The T-junctions are not compensated unless asked for. Where two stubs cross the through line,\n"
         "a circuit of lines meeting at a point counts the patch of copper they share twice, and the\n"
         "filter built to the design's lengths lies high (the worked example: Cristal +6 %, Matthaei\n"
         "+17 %). The compensation draws stub K longer by STUB x half the through line's width at K,\n"
         "and line K,K+1 longer by LINE x half the sum of the widths of stubs K and K+1; --table then\n"
         "shows the drawn and the designed lengths side by side.\n"
         "\n"
         "A strip that cannot be realized, stubs of neighbouring junctions that overlap or touch, a via\n"
         "pad wider than a stub, or a feed line that ends inside its stub end the program with one line\n"
         "on standard error and exit status 2, before any file is written. Files replace earlier ones\n"
         "only once all of them (and the table) are complete.\n";
}

int layoutMain(const std::vector<std::string>& args) {
  if (cli::helpRequested(args)) {
    return cli::printHelp(layoutHelp());
  }
  try {
    const Split s = split(args);

    LayoutRequest lr;
    const std::string method = s.value("--method").value_or("both");
    if (method == "matthaei") {
      lr.methods = {Method::MATTHAEI};
    } else if (method == "cristal") {
      lr.methods = {Method::CRISTAL};
    } else if (method == "both") {
      lr.methods = {Method::MATTHAEI, Method::CRISTAL};
    } else {
      throw OptionError{"--method", "'" + method + "' is none of matthaei, cristal and both"};
    }
    const std::string prefix = s.value("--prefix").value_or("");
    if (s.value("--prefix") && prefix.empty()) throw OptionError{"--prefix", "needs a file name prefix"};
    const std::string emFolder = s.value("--openems").value_or("");
    if (s.value("--openems") && emFolder.empty()) throw OptionError{"--openems", "needs a folder"};
    if (prefix.empty() && !s.table && emFolder.empty())
      throw OptionError{"--prefix", "is needed (or --table or --openems): nothing to write"};
    if ((s.emCoarse || s.emLine) && emFolder.empty())
      throw OptionError{s.emCoarse ? "--em-coarse" : "--em-line", "is an option of the full-wave check: give --openems DIR"};
    lr.feedLength = lengthOption(s, "--feed-length", false);
    lr.vias.drill = lengthOption(s, "--via-drill", false).value_or(DEFAULT_VIAS.drill);
    lr.vias.pad = lengthOption(s, "--via-pad", false).value_or(DEFAULT_VIAS.pad);
    lr.vias.pitch = lengthOption(s, "--via-pitch", false).value_or(DEFAULT_VIAS.pitch);
    if (!(lr.vias.pad > lr.vias.drill))
      throw OptionError{"--via-pad", lengthSaid(lr.vias.pad, s.mm) + " must be wider than the drill (" +
                                         lengthSaid(lr.vias.drill, s.mm) + ")"};
    if (!(lr.vias.pitch >= lr.vias.pad))
      throw OptionError{"--via-pitch", lengthSaid(lr.vias.pitch, s.mm) + " must be at least the pad (" +
                                           lengthSaid(lr.vias.pad, s.mm) + ")"};

    // The design and construction by quendrix-response's own parser. Its sweep means nothing
    // here: it is pinned to the widest range it accepts, so that no sweep default refuses a
    // design, and to 2 points for the check below.
    std::vector<std::string> design = s.design;
    design.push_back("--to=1000000");
    design.push_back("--points=2");
    const Defaults defaults = cli::toolDefaults();
    const response::Request r = response::parseRequest(design, defaults);
    if (!r.physical)
      throw OptionError{"--microstrip/--stripline", "one is needed: an ideal design has no artwork"};
    if (!emFolder.empty() && r.c.medium != Medium::microstrip)
      throw OptionError{"--openems", "the full-wave check is set up for microstrip (ports on microstrip feed lines "
                                     "over one ground plane); give --microstrip"};
    // The impedances checked as quendrix-response checks them, with its messages (none out of
    // single precision); the strips of the methods asked for are checked as they are drawn.
    response::Request impedances = r;
    impedances.physical = false;
    (void)circuit::runStudy(impedances);
    lr.fs = r.fs;
    lr.c = r.c;

    FilterSpec stated = r.fs;
    stated.ripple = statedRipple(r.fs);  // a Butterworth design is stated at its 3 dB edges

    // The junction compensation: the shares given, the default ones, or per method the ones fitted
    // to a full-wave result of the artwork.
    const std::optional<std::string> sharesText = s.value("--shares");
    const std::optional<std::string> fitFolder = s.value("--compensate-em");
    if ((sharesText ? 1 : 0) + (fitFolder ? 1 : 0) + (s.compensate ? 1 : 0) > 1)
      throw OptionError{"--compensate", "give only one of --compensate, --shares and --compensate-em"};
    if ((s.tuneWidths || s.value("--earlier-em")) && !fitFolder)
      throw OptionError{s.tuneWidths ? "--tune-widths" : "--earlier-em",
                        std::string(s.tuneWidths ? "tunes the widths" : "teaches the tuning") +
                            " with a full-wave result: give it with --compensate-em DIR"};
    if (sharesText) lr.compensation = parseShares(*sharesText);
    if (s.compensate) lr.compensation = DEFAULT_SHARES;
    LayoutResult result;
    std::string fits;
    if (fitFolder) {
      // The match the tuning aims at: the designed response's largest |S11| over the band, 1 dB
      // better where it ripples, so that what the model misses has room.
      const double designed = std::sqrt(1.0 - std::pow(10.0, -static_cast<double>(stated.ripple) / 10.0));
      const double target = designed * (r.fs.response == Response::butterworth ? 1.0 : std::pow(10.0, -1.0 / 20.0));
      for (const Method m : lr.methods) {
        LayoutRequest one = lr;
        one.methods = {m};
        // The layout of method m drawn with a compensation.
        auto drawnWith = [&](const Junction& compensation) {
          one.compensation = compensation;
          const LayoutResult drawn = buildLayouts(one, s.mm);
          if (drawn.fault) throw OptionError{drawn.fault->option, drawn.fault->what};
          return drawn.layouts.front();
        };
        const FitInput in = readFitInput(*fitFolder, m);
        const Layout sl = drawnWith(in.drawn);
        if (layoutSummary(sl, stated, r.c) != in.design)
          throw OptionError{"--compensate-em", in.folder + " holds the full-wave result of another design (" + in.design +
                                                   "), not of " + layoutSummary(sl, stated, r.c)};
        WidthSearchState searches;
        const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
        const circuit::Circuit board = boardCircuit(r.fs, r.c, sl, system, searches);
        const JunctionFit fit = fitJunction(board, sl, in.samples, r.fs.f0);
        // Earlier simulations of the design, drawn otherwise, each with the layout it simulated.
        std::vector<EarlierPass> earlier;
        for (const std::string& dir : s.values("--earlier-em")) {
          const FitInput before = readFitInput(dir, m, "--earlier-em");
          if (designPart(before.design) != designPart(in.design))
            throw OptionError{"--earlier-em", before.folder + " holds the full-wave result of another design (" +
                                                  before.design + "), not of " + designPart(in.design)};
          earlier.push_back({drawnWith(before.drawn), before.samples});
        }
        TuningGoal goal;
        goal.flow = r.fs.flow;
        goal.fhigh = r.fs.fhigh;
        goal.target = target;
        goal.widths = s.tuneWidths;
        const BandTuning tuning = tuneForBand(board, sl, fit.lengths, in.samples, goal, earlier);
        result.layouts.push_back(drawnWith(tuning.compensation));
        auto db = [](double s) { return -20.0 * std::log10(s); };
        char buf[800];
        std::snprintf(buf, sizeof buf,
                      "# %s: the junction model fitted to the full-wave result in %s: rms misfit of |S11| and |S21| "
                      "from 0.5 f0 to 1.5 f0 %.4f with no junction effect, %.4f with the shares stub %.3f, line %.3f, "
                      "%.4f with each strip's own shortening\n"
                      "# %s: from %g to %g MHz the smallest return loss and the largest loss %.2f and %.3f dB as "
                      "simulated; with the %s tuned for them (aiming at a return loss of %.2f dB), which the "
                      "compensation draws, the model predicts %.2f and %.3f dB\n",
                      circuit::methodName(m), in.folder.c_str(), fit.misfitDrawn, fit.misfitFitted, fit.shares.stub,
                      fit.shares.line, fit.misfitLengths, circuit::methodName(m), static_cast<double>(r.fs.flow),
                      static_cast<double>(r.fs.fhigh), db(tuning.worstNow), db(tuning.transmittedNow),
                      s.tuneWidths ? "lengths and widths" : "lengths", db(target), db(tuning.worstTuned),
                      db(tuning.transmittedTuned));
        fits += buf;
      }
    } else {
      result = buildLayouts(lr, s.mm);
    }
    if (result.fault) throw OptionError{result.fault->option, result.fault->what};
    const Units u{s.mm};
    std::vector<cli::Output> files;
    if (!prefix.empty()) {
      for (const Layout& l : result.layouts) {
        const std::string summary = layoutSummary(l, stated, r.c);
        files.push_back({fileName(prefix, l.method, "gbr"), gerberFile(l, summary, r.c, u), "--prefix"});
        files.push_back({fileName(prefix, l.method, "drl"), drillFile(l, summary, u), "--prefix"});
        files.push_back({fileName(prefix, l.method, "dxf"), dxfFile(l, u), "--prefix"});
        files.push_back({fileName(prefix, l.method, "svg"), svgPreview(l, summary, u), "--prefix"});
      }
    }
    std::vector<std::string> staleResults;
    if (!emFolder.empty()) staleResults = emFiles(emFolder, result.layouts, r, defaults, s.emCoarse, s.emLine, files);
    cli::Placement placement(std::move(files));
    // Where the junctions take most of a line, say so with the compensation or the full-wave check.
    if (fitFolder || sharesText || s.compensate || !emFolder.empty()) {
      for (const Layout& l : result.layouts) fits += crowdingCaution(l, s.mm);
    }
    if (!fits.empty()) cli::writeStandardOutput(fits);
    if (s.table) {
      // The design line without the method: the table holds both.
      std::string designLine = layoutSummary(result.layouts.front(), stated, r.c);
      designLine = designLine.substr(designLine.find(", ") + 2);
      cli::writeStandardOutput(dimensionTable(result.layouts, designLine, u));
    }
    placement.complete();
    // The results of an earlier simulation in those folders belong to another set-up: removed, so
    // that neither quendrix-em --report nor a fit takes them for this one's.
    for (const std::string& dir : staleResults) {
      for (const char* name : {EM_RESULT, EM_TOUCHSTONE}) {
        const std::string path = dir + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
          throw OptionError{"--openems", "cannot remove the earlier result " + path + ": " + std::strerror(errno)};
      }
    }
    return 0;
  } catch (const OptionError& e) {
    std::fprintf(stderr, "quendrix-layout: %s: %s\n", e.option.c_str(), e.what.c_str());
    return 2;
  }
}

}  // namespace quendrix::layout
