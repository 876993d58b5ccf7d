// The command line of quendrix-layout.
#include "layout/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <algorithm>

#include <sys/stat.h>

#include "cli/defaults.h"
#include "cli/design_options.h"
#include "cli/options.h"
#include "design/design.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using circuit::Method;
using cli::OptionError;

namespace {

// The options of quendrix-response that mean nothing to the artwork: the terminations, the
// sweep, its files, and the losses (they change the response, not the copper drawn). Each is
// refused with its reason rather than silently ignored.
struct Refused {
  // The option's name as typed; checkOwnArguments finds the entry by comparing it with the
  // argument's name.
  const char* name;
  // The reason, printed after "is not an option of quendrix-layout: " when the option is given.
  const char* why;
};
// Each entry is entered in the table of known options in group NOT_OURS. The scan therefore
// recognises these options, and checkOwnArguments can refuse them with their reason instead of
// reporting them as unknown.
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

// Which part of the program judges an option.
enum Group { OWN, NOT_OURS, DESIGN };

// The second field is true for the options read through their value (--method, --prefix, the
// lengths) and false for the flags read only by whether they were given. The scan uses it to
// report a flag given a value or an option given none.
const cli::KnownOption LAYOUT_OPTIONS[] = {
    {"--method", true},     {"--prefix", true},        {"--feed-length", true}, {"--via-drill", true},
    {"--via-pad", true},    {"--via-pitch", true},     {"--openems", true},     {"--shares", true},
    {"--compensate-em", true}, {"--earlier-em", true}, {"--mm", false},         {"--table", false},
    {"--em-coarse", false}, {"--em-whole", false}, {"--em-grid", true}, {"--em-line", false},      {"--compensate", false}, {"--tune-widths", false},
    {"--board", false},     {"--kicad", false},        {"--board-margin", true}, {"--fence-pitch", true},
    {"--fence-inset", true}, {"--mask-cover", false}};

// The options of quendrix-layout in their groups: its own, the refused ones, and the design's.
std::vector<cli::KnownOption> layoutOptions() {
  // The group tag given with each option lets inGroup sort the scanned arguments later, so one
  // scan of the arguments serves the layout's own checks and the design's.
  std::vector<cli::KnownOption> table;
  cli::addOptions(table, LAYOUT_OPTIONS, OWN);
  // The refused options are entered as taking no value. For "--load=50" the fault is never
  // reported, because checkOwnArguments throws the refusal before it looks at faults.
  for (const Refused& r : REFUSED) table.push_back({r.name, false, NOT_OURS});
  // The design's options come from the shared electrical and construction tables, so
  // quendrix-layout accepts the same names quendrix-response does.
  cli::addOptions(table, cli::ELECTRICAL_OPTIONS, DESIGN);
  cli::addOptions(table, cli::CONSTRUCTION_OPTIONS, DESIGN);
  return table;
}

// Only arguments of kind OPTION carry an option to consult; any other argument is in no group. The
// && keeps the option pointer from being followed for them.
bool inGroup(const cli::Argument& a, Group g) { return a.kind == cli::Argument::Kind::OPTION && a.option->group == g; }

// The layout's own options and the refused ones judged first, in the order given.
void checkOwnArguments(const std::vector<cli::Argument>& arguments) {
  // The arguments are checked in the order given, and the first one at fault throws, so a later
  // fault is not reported in the same run.
  for (const cli::Argument& a : arguments) {
    if (inGroup(a, NOT_OURS)) {
      // Only REFUSED supplies options of group NOT_OURS, so the search always finds the entry and
      // its reason.
      const auto r = std::find_if(std::begin(REFUSED), std::end(REFUSED), [&](const Refused& x) { return a.name == x.name; });
      throw OptionError{a.name, std::string("is not an option of quendrix-layout: ") + r->why};
    }
    // Design options and arguments that are not options are left to checkDesignArguments, which
    // runs only after all of the layout's own options have been read.
    if (!inGroup(a, OWN)) continue;
    // A flag given with =VALUE.
    if (a.fault == cli::Argument::Fault::TAKES_NO_VALUE) throw OptionError{a.name, "takes no value"};
    // An option that takes a value, given without one.
    if (a.fault == cli::Argument::Fault::NEEDS_VALUE) throw OptionError{a.name, "needs a value"};
  }
}

// The design's arguments (everything but the layout's own) judged as quendrix-response judges its
// own: the first argument at fault, in the order given.
void checkDesignArguments(const std::vector<cli::Argument>& arguments) {
  // The refused options have already thrown in checkOwnArguments. What reaches this loop is
  // therefore the design's options and any argument the scan did not recognise, and throwIfAtFault
  // judges both.
  for (const cli::Argument& a : arguments) {
    if (inGroup(a, OWN)) continue;
    cli::throwIfAtFault(a);
  }
}

// What was given, by name, the last one winning.
struct Split {
  // The given options, split by group, so that a design option never answers a lookup for one of
  // the layout's own and the reverse.
  cli::GivenOptions own, design;
  bool mm = false;  // lengths in millimetres
  // Looks only among the layout's own options and returns nullopt when one was not given. The
  // design's options are read through design.
  std::optional<std::string> value(const std::string& name) const {
    return own.has(name) ? std::optional<std::string>(own.value(name)) : std::nullopt;
  }
};

// A length of the layout in the unit of the files, given in inches.
std::optional<double> lengthOption(const Split& s, const std::string& name, bool zeroAllowed) {
  // An option that was not given yields nullopt, so each caller can choose its own default.
  const std::optional<std::string> text = s.value(name);
  if (!text) return std::nullopt;
  const double x = cli::realValue(name, *text);
  // The negated comparisons also refuse NaN. A value of 0 passes only when zeroAllowed is set.
  if (!(x > 0) && !(zeroAllowed && x == 0))
    throw OptionError{name, *text + " must be greater than 0" + std::string(zeroAllowed ? " or 0" : "")};
  // The value is converted to inches when --mm is given. For example, "--mm --via-drill 0.4"
  // becomes 0.4 / 25.4 = 0.015748 inch, so the drawing always receives inches.
  return s.mm ? x / MM_PER_INCH : x;
}

}  // namespace

// The reverse of lengthOption's conversion, used in messages. With mm, 0.015748 inch is printed
// with %g as "0.4 mm", in the unit in which the user gave the length.
std::string lengthSaid(double inches, bool mm) {
  char buf[64];
  std::snprintf(buf, sizeof buf, mm ? "%g mm" : "%g inch", mm ? inches * MM_PER_INCH : inches);
  return buf;
}

namespace {

// --shares STUB,LINE: two finite reals.
Junction parseShares(const std::string& text) {
  // Only the first comma splits the text. With no comma at all, both parts stay nullopt and the
  // form error below is thrown.
  const std::size_t comma = text.find(',');
  Junction j;
  const std::optional<double> stub = comma == std::string::npos ? std::nullopt : cli::finiteNumber(text.substr(0, comma));
  const std::optional<double> line = comma == std::string::npos ? std::nullopt : cli::finiteNumber(text.substr(comma + 1));
  // A part that finiteNumber does not accept, such as "a,0.3", gives the same form error as a
  // missing comma.
  if (!stub || !line)
    throw OptionError{"--shares", "'" + text + "' is not STUB,LINE (two numbers, e.g. 0.5,0.3)"};
  j.stub = *stub;
  j.line = *line;
  // Only the magnitude is bounded, so negative shares are accepted. By the help's rule, a negative
  // share draws a strip shorter.
  if (std::abs(j.stub) > 4 || std::abs(j.line) > 4)
    throw OptionError{"--shares", "'" + text + "': a share is a fraction of a strip's half width, from -4 to 4"};
  return j;
}

// --em-grid KEY=VALUE,...: the full-wave grid and run given outright, in millimetres whatever
// the units of the rest, each key at most once; what is not given keeps the rule's own.
void parseEmGrid(const std::string& text, fullwave::EmSettings& em) {
  // One accepted key: its inclusive range, and the message shown when a value falls outside it or
  // is not a number.
  struct Key {
    const char* name;
    double low, high;
    const char* what;
  };
  static const Key KEYS[] = {{"edge", 0.01, 5, "the cell at the copper's edges is from 0.01 to 5 mm"},
                             {"wavelength", 10, 200, "the cells a wavelength are from 10 to 200"},
                             {"substrate", 1, 20, "the cells across the substrate are a whole number from 1 to 20"},
                             {"margin", 1, 200, "the box's margin is from 1 to 200 mm"},
                             {"ringdown", 10, 120, "the ring-down is from 10 to 120 dB"}};
  // The message shared by an item without '=' and by an unknown key.
  const std::string form = "'" + text + "' is not KEY=VALUE,... (keys edge, wavelength, substrate, margin, ringdown)";
  // The names already read, so that a key given twice is refused even when both values agree.
  std::vector<std::string> seen;
  // The offset at which the current item starts.
  std::size_t at = 0;
  // Reads one comma-separated item per pass. An empty text or a trailing comma produces an item
  // without '=', which is refused. For example, "edge=0.2," fails on its empty second item.
  for (;;) {
    const std::size_t comma = text.find(',', at);
    // The item runs up to the next comma, or to the end of the text after the last comma.
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) throw OptionError{"--em-grid", form};
    const std::string name = item.substr(0, equals), value = item.substr(equals + 1);
    const Key* key = nullptr;
    for (const Key& k : KEYS)
      if (name == k.name) key = &k;
    if (key == nullptr) throw OptionError{"--em-grid", form};
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      throw OptionError{"--em-grid", "'" + text + "' gives " + name + " twice"};
    seen.push_back(name);
    const std::optional<double> v = cli::finiteNumber(value);
    // Only substrate must be a whole number; for every other key, whole is true. For example,
    // substrate=4.5 fails because its floor, 4, differs from 4.5.
    const bool whole = name != "substrate" || (v && *v == std::floor(*v));
    // A value outside the key's inclusive range, not a number, or not whole is refused with that
    // key's message.
    if (!v || !whole || !(*v >= key->low && *v <= key->high))
      throw OptionError{"--em-grid", "'" + item + "': " + key->what};
    if (name == "edge") em.edge = *v;
    if (name == "wavelength") em.wavelengthCells = *v;
    // The cast is exact, since the value has been checked to be whole and within 1 to 20.
    if (name == "substrate") em.substrateCells = static_cast<int>(*v);
    if (name == "margin") em.margin = *v;
    if (name == "ringdown") em.ringDownDb = *v;
    // The loop ends after the item that had no comma after it.
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
}

// The methods drawn (--method).
std::vector<Method> methodsOption(const Split& s) {
  // With no --method given, both methods are drawn.
  const std::string method = s.value("--method").value_or("both");
  if (method == "matthaei") return {Method::MATTHAEI};
  if (method == "cristal") return {Method::CRISTAL};
  // For both, Matthaei comes first and Cristal second. The layouts, and so the files and the
  // table, follow this order.
  if (method == "both") return {Method::MATTHAEI, Method::CRISTAL};
  throw OptionError{"--method", "'" + method + "' is none of matthaei, cristal and both"};
}

// What is written: the files, the table, the full-wave set-up.
void outputOptions(const Split& s, LayoutOptions& o) {
  // An empty prefix means no artwork files were asked for.
  o.prefix = s.value("--prefix").value_or("");
  // "--prefix=" gives an empty value. It is refused so that an empty prefix can only mean the
  // option was not given.
  if (s.value("--prefix") && o.prefix.empty()) throw OptionError{"--prefix", "needs a file name prefix"};
  o.emFolder = s.value("--openems").value_or("");
  if (s.value("--openems") && o.emFolder.empty()) throw OptionError{"--openems", "needs a folder"};
  // Depends on o.table, which parseLayoutOptions sets before calling this function. Without it,
  // "--table" alone would be refused as having nothing to write.
  if (o.prefix.empty() && !o.table && o.emFolder.empty())
    throw OptionError{"--prefix", "is needed (or --table or --openems): nothing to write"};
  // The grid and run options only shape the set-up that --openems writes, so each of them is
  // refused without that option.
  for (const char* name : {"--em-coarse", "--em-whole", "--em-grid", "--em-line"})
    if (s.own.has(name) && o.emFolder.empty())
      throw OptionError{name, "is an option of the full-wave check: give --openems DIR"};
  o.em.coarse = s.own.has("--em-coarse");
  o.em.whole = s.own.has("--em-whole");
  // Each key given is written straight into its field of em, after the coarse and whole flags have
  // been set. Keys not given keep what EmSettings holds.
  if (const std::optional<std::string> grid = s.value("--em-grid")) parseEmGrid(*grid, o.em);
}

// The feed lines and the vias, in inches.
void drawingOptions(const Split& s, LayoutRequest& lr) {
  // Left unset when not given; the help gives a quarter wave at f0 on the feed line as the default
  // drawn.
  lr.feedLength = lengthOption(s, "--feed-length", false);
  // A given length has already been converted to inches by lengthOption, so the defaults of
  // DEFAULT_VIAS are used as they stand.
  lr.vias.drill = lengthOption(s, "--via-drill", false).value_or(DEFAULT_VIAS.drill);
  lr.vias.pad = lengthOption(s, "--via-pad", false).value_or(DEFAULT_VIAS.pad);
  lr.vias.pitch = lengthOption(s, "--via-pitch", false).value_or(DEFAULT_VIAS.pitch);
  // The three checks form a chain: the drill is at least the minimum, the pad is wider than the
  // drill, and the pitch is at least the pad. Each compares against values that may be defaults.
  // For example, "--mm --via-pad 0.3" with the default 0.4 mm drill is refused at the pad check.
  if (!(lr.vias.drill >= MIN_VIA_DRILL))
    throw OptionError{"--via-drill", lengthSaid(lr.vias.drill, s.mm) + " is below the smallest drill, " +
                                         lengthSaid(MIN_VIA_DRILL, s.mm)};
  if (!(lr.vias.pad > lr.vias.drill))
    throw OptionError{"--via-pad", lengthSaid(lr.vias.pad, s.mm) + " must be wider than the drill (" +
                                       lengthSaid(lr.vias.drill, s.mm) + ")"};
  if (!(lr.vias.pitch >= lr.vias.pad))
    throw OptionError{"--via-pitch", lengthSaid(lr.vias.pitch, s.mm) + " must be at least the pad (" +
                                         lengthSaid(lr.vias.pad, s.mm) + ")"};
}

// The design and construction, judged as quendrix-response judges them, over the defaults file:
// a construction is needed, and impedances the network
// arithmetic takes (the strips of the methods asked for are checked as they are drawn).
void designOptions(const std::vector<cli::Argument>& arguments, const Split& s, LayoutOptions& o) {
  // The defaults file is read only here, after the layout's own options have all been checked, so
  // an error in reading it cannot hide a fault in them.
  o.defaults = cli::toolDefaults();
  // Running after checkOwnArguments means a fault in the layout's own options is reported ahead of
  // any design fault, whatever the order of the arguments.
  checkDesignArguments(arguments);
  cli::checkConstructionFlags(s.design);
  circuit::StudyRequest& r = o.r;
  std::string f0Said;
  r.fs = cli::electricalData(s.design, o.defaults, f0Said);
  const cli::ConstructionData construction = cli::constructionData(s.design, o.defaults);
  r.physical = construction.physical;
  r.c = construction.c;
  // A design without --microstrip or --stripline has no physical construction and so nothing to
  // draw.
  if (!r.physical)
    throw OptionError{"--microstrip/--stripline", "one is needed: an ideal design has no artwork"};
  const ElectricalDesign ed = electricalSynthesis(r.fs);
  // Impedance faults are checked for every method in METHODS, not just those asked for, so a
  // design fails here even when only one method is to be drawn.
  for (const Method m : METHODS) {
    if (const std::optional<ImpedanceFault> f = impedanceFault(r.fs, ed, m)) throw cli::impedanceError(*f, r.fs);
  }
  // Negative impedances are checked only for the methods in o.lr.methods, which methodsOption must
  // already have set.
  for (const Method m : o.lr.methods) if (const auto f = negativeImpedances(r.fs, ed, m)) throw cli::negativeImpedanceError(*f);
  // The drawing request gets the same filter spec and construction that the design check accepted.
  o.lr.fs = r.fs;
  o.lr.c = r.c;
  o.stated = r.fs;
  o.stated.ripple = statedRipple(r.fs);  // a Butterworth design is stated at its 3 dB edges
}

// Two names of one folder: the same name, or the same folder on the disk.
bool sameFolder(const std::string& a, const std::string& b) {
  // Equal text is taken as the same folder without going to the disk.
  if (a == b) return true;
  struct stat sa {}, sb {};
  // Compares device and inode, so that "out" and "./out" match. If either name cannot be stat'ed,
  // for example because the folder does not exist yet, the two names count as different folders.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The test board: the fabrication set and the KiCad files, both beside the prefix's files, and
// what the board is made of. Its own options mean nothing without one of them.
void boardOptions(const Split& s, LayoutOptions& o) {
  o.board = s.own.has("--board");
  o.kicad = s.own.has("--kicad");
  // When both --board and --kicad are given, the message names --board.
  if ((o.board || o.kicad) && o.prefix.empty())
    throw OptionError{o.board ? "--board" : "--kicad", "writes its files beside the artwork's: give --prefix P"};
  // Each of the board's own options is refused unless a board or KiCad files are being made.
  for (const char* name : {"--board-margin", "--fence-pitch", "--fence-inset", "--mask-cover"}) {
    if (s.own.has(name) && !o.board && !o.kicad)
      throw OptionError{name, "is an option of the test board: give --board or --kicad"};
  }
  BoardRule& b = o.boardRule;
  // The values are read, and their positivity checked, even when no board is made. The checks
  // against the vias come only after the return below.
  b.margin = lengthOption(s, "--board-margin", false).value_or(DEFAULT_BOARD.margin);
  b.fencePitch = lengthOption(s, "--fence-pitch", false).value_or(DEFAULT_BOARD.fencePitch);
  b.fenceInset = lengthOption(s, "--fence-inset", false).value_or(DEFAULT_BOARD.fenceInset);
  b.maskCover = s.own.has("--mask-cover");
  if (!o.board && !o.kicad) return;
  // The via rule set by drawingOptions, which must therefore run before this function.
  const ViaRule& v = o.lr.vias;
  if (!(b.fencePitch >= v.pad))
    throw OptionError{"--fence-pitch", lengthSaid(b.fencePitch, s.mm) + " must be at least the via pad (" +
                                           lengthSaid(v.pad, s.mm) + ")"};
  // The fence's pads must stay inside the ground planes: the inset must reach half a pad plus the
  // rule's pullback. For example, with the default 0.8 mm pad, the inset must be at least 0.4 mm
  // plus the pullback.
  if (!(b.fenceInset >= v.pad / 2 + b.pullback))
    throw OptionError{"--fence-inset", lengthSaid(b.fenceInset, s.mm) + " puts the fence's pads beyond the ground " +
                                           "planes: give at least " + lengthSaid(v.pad / 2 + b.pullback, s.mm)};
  // launchPad is not set by any option here, so only a larger --via-pad can fail this check.
  if (!(b.launchPad >= v.pad))
    throw OptionError{"--via-pad", lengthSaid(v.pad, s.mm) + " is wider than the launches' ground pads (" +
                                       lengthSaid(b.launchPad, s.mm) + ")"};
  // The board's reach is the artwork's, with the margin; far beyond any panel.
  if (!(b.margin <= MAX_BOARD_REACH))
    throw OptionError{"--board-margin", lengthSaid(b.margin, s.mm) + " is beyond the " +
                                            lengthSaid(MAX_BOARD_REACH, s.mm) + " the artwork allows"};
}

// The junction compensation: the shares given, the default ones, or per method the ones fitted
// to a full-wave result of the artwork.
void compensationOptions(const Split& s, LayoutOptions& o) {
  // Each of these stays nullopt or empty when its option is not given.
  o.sharesText = s.value("--shares");
  o.fitFolder = s.value("--compensate-em");
  o.earlier = s.own.values("--earlier-em");
  // At most one of the three ways to compensate may be chosen. The conflict is reported under
  // --compensate whichever two were given.
  if ((o.sharesText ? 1 : 0) + (o.fitFolder ? 1 : 0) + (o.compensate ? 1 : 0) > 1)
    throw OptionError{"--compensate", "give only one of --compensate, --shares and --compensate-em"};
  // Both options work only on a full-wave fit. The message names --tune-widths when it is given,
  // and otherwise --earlier-em.
  if ((o.tuneWidths || !o.earlier.empty()) && !o.fitFolder)
    throw OptionError{o.tuneWidths ? "--tune-widths" : "--earlier-em",
                      std::string(o.tuneWidths ? "tunes the widths" : "teaches the tuning") +
                          " with a full-wave result: give it with --compensate-em DIR"};
  // --openems removes the results in the folders it writes: never those the compensation reads.
  if (!o.emFolder.empty()) {
    // Compares with sameFolder rather than by text, so two names for one folder are still caught.
    if (o.fitFolder && sameFolder(*o.fitFolder, o.emFolder))
      throw OptionError{"--openems", "'" + o.emFolder + "' is the folder --compensate-em reads: writing the set-up "
                                     "there would remove the result fitted; give another folder"};
    for (const std::string& dir : o.earlier) {
      if (sameFolder(dir, o.emFolder))
        throw OptionError{"--openems", "'" + o.emFolder + "' is a folder --earlier-em reads: writing the set-up "
                                       "there would remove its result; give another folder"};
    }
  }
  // The shares are parsed only after every other check, so a malformed --shares is reported after
  // the earlier faults.
  if (o.sharesText) o.lr.compensation = parseShares(*o.sharesText);
  // The default shares depend on the medium, which designOptions has already set in o.r.c.
  if (o.compensate) o.lr.compensation = defaultShares(o.r.c.medium);
}

}  // namespace

// The steps depend on their order. The own and refused options are checked first; the flags are
// then read before the functions that test them; methods are chosen before the design is checked
// for them; and the vias are set before the board is checked against them.
LayoutOptions parseLayoutOptions(const std::vector<std::string>& args) {
  const std::vector<cli::KnownOption> known = layoutOptions();
  // A single scan sorts every argument against the combined table, and the groups then separate
  // them.
  const std::vector<cli::Argument> arguments = cli::scanArguments(args, known);
  checkOwnArguments(arguments);
  Split s;
  // The last value of a repeated option is the one kept, as the help states.
  s.own = cli::GivenOptions(arguments, [](const cli::Argument& a) { return inGroup(a, OWN); });
  s.design = cli::GivenOptions(arguments, [](const cli::Argument& a) { return inGroup(a, DESIGN); });
  // Read before any length option, since lengthOption converts lengths according to s.mm.
  s.mm = s.own.has("--mm");
  LayoutOptions o;
  o.mm = s.mm;
  // Must be set before outputOptions, which refuses a run with nothing to write.
  o.table = s.own.has("--table");
  o.emLine = s.own.has("--em-line");
  // These two are set before compensationOptions, which checks them against --shares and
  // --compensate-em.
  o.compensate = s.own.has("--compensate");
  o.tuneWidths = s.own.has("--tune-widths");
  // Must come before designOptions, which checks the negative impedances of these methods only.
  o.lr.methods = methodsOption(s);
  outputOptions(s, o);
  drawingOptions(s, o.lr);
  boardOptions(s, o);
  designOptions(arguments, s, o);
  compensationOptions(s, o);
  // KiCad takes an even number of copper layers: a stripline board is given an empty fourth
  // between the strip and the lower ground, of the copper's thickness, which B must leave room for.
  if (o.kicad && o.r.c.medium == Medium::stripline && !(o.r.c.height > 3.0f * o.r.c.thick))
    throw OptionError{"--kicad", "a stripline board in KiCad has a fourth copper layer, left empty between the strip "
                                 "and the lower ground: B must exceed 3 T"};
  // When a check passes, the options are returned with the design already checked against the
  // methods asked for.
  return o;
}

// The shared electrical and construction sections come from cli, so their text matches that of
// quendrix-response.
std::string layoutHelp() {
  return "Usage: quendrix-layout (--microstrip | --stripline) [OPTION...] (--prefix P | --table)\n"
         "\n"
         "The artwork of a Quendrix wideband bandpass filter of quarter-wave short-circuited stubs and\n"
         "connecting lines, designed by Matthaei's and by Cristal's equations and dimensioned as the\n"
         "dimensional report does it: the copper of the microstrip filter, or the centre conductor of the\n"
         "stripline filter, with its vias to ground. Per method M it writes P-M.gbr (the copper layer,\n"
         "Gerber with attributes), P-M.drl (the vias, Excellon), P-M.dxf (the same outline, DXF R12) and\n"
         "P-M.svg (a preview with the dimensions of stub 1 and line 1,2).\n"
         "\n" +
         cli::electricalHelp() +
         "\n"
         "Construction (one of the two is needed: an ideal design has no artwork):\n" +
         cli::constructionHelp() +
         "\n"
         "Artwork (lengths in inches, or in millimetres with --mm):\n"
         "  --method NAME        matthaei, cristal or both [both]\n"
         "  --prefix P           write P-M.gbr, P-M.drl, P-M.dxf and P-M.svg for each method M\n"
         "  --table              print the dimensions drawn, strip by strip, on standard output\n"
         "  --mm                 files, table and the lengths below in millimetres, not inches\n"
         "  --feed-length LEN    each feed line of the system impedance, from the outer stub's centre\n"
         "                       line to the port [a quarter wave at f0 on that line]; the ports, like\n"
         "                       all the copper, within 1000 mm of the board's centre\n"
         "  --via-drill LEN      drill of the vias that short the stubs, at least 0.01 mm [0.4 mm]\n"
         "  --via-pad LEN        copper pad of each via, above the drill [0.8 mm]\n"
         "  --via-pitch LEN      largest distance between the centres of neighbouring vias of a row,\n"
         "                       at least the pad [1.0 mm], unless it brings two holes within 0.25 mm\n"
         "                       of each other (then fewer vias); at most 1000 vias across a stub end\n"
         "\n"
         "Test board (beside the files of --prefix, per method M):\n"
         "  --board              the fabrication set: P-M-top.gbr (microstrip: the filter, the launches'\n"
         "                       ground pads and every via pad; stripline: ground), P-M-inner.gbr (stripline:\n"
         "                       the strip), P-M-bottom.gbr (solid ground), P-M-outline.gbr (the profile),\n"
         "                       P-M-mask.gbr (top solder mask), P-M-board.drl (every plated hole, with its\n"
         "                       attributes) and P-M.gbrjob (the layers, the thickness H + 2T, or B + 2T, the\n"
         "                       stack-up with Er, the copper weight T / 0.0014 in oz)\n"
         "  --kicad              the footprint library P.pretty/NAME-M.kicad_mod (NAME the last part of P)\n"
         "                       and the test board P-M.kicad_pcb (KiCad 6, mm); fill its zones. In KiCad a\n"
         "                       stripline board has four copper layers: ground, strip, In2.Cu left empty,\n"
         "                       ground, the grounds B apart (B must exceed 3 T)\n"
         "  --board-margin LEN   board beyond the highest copper, each side [5 mm: the fence and more than\n"
         "                       three substrates' thickness of laminate clear of the stubs' fields]\n"
         "  --fence-pitch LEN    largest distance between the fence's vias, at least the via pad [2 mm:\n"
         "                       under a tenth of the guided wavelength to 3 f0 in the worked example;\n"
         "                       1.6 mm of laminate between 0.4 mm holes]\n"
         "  --fence-inset LEN    the fence's centre line from the edges [1 mm: its pads 0.6 mm from the\n"
         "                       routed edge, above the 0.25 to 0.5 mm board makers ask]\n"
         "  --mask-cover         cover the filter's copper with solder mask [bare, the usual practice for\n"
         "                       RF copper; the launches are bare either way]\n"
         "  The board's edges lie 0.25 mm beyond the ports (the feed lines run to the edge, held back by\n"
         "  the usual copper-to-routed-edge clearance), so do the ground planes'; the launches' ground\n"
         "  pads, 2.5 mm square, stand 1 mm from the feed line (wider than the worked example's\n"
         "  substrate, so they hardly load the line) with a row of vias each; the mask opens 0.05 mm\n"
         "  beyond the copper it bares (the swell board makers use against registration); vias and\n"
         "  holes as the via options above, all plated and to ground. In microstrip a ground frame on\n"
         "  the top runs along the edges 0.25 mm beyond the fence's pads, which tie it to the ground below.\n"
         "\n"
         "Junction compensation (the stubs and lines drawn longer by their shares of the junctions):\n"
         "  --compensate         with the default shares [stub 0.92, line 0.44; stripline stub 1.23,\n"
         "                       line 0.25: fitted to full-wave simulations of the worked example]\n"
         "  --shares STUB,LINE   with these shares\n"
         "  --compensate-em DIR  with each strip's shortening fitted, per method, to the full-wave result\n"
         "                       in DIR/M of an artwork of the same design (quendrix-layout --openems DIR,\n"
         "                       quendrix-em DIR), the lengths tuned for the return loss over the band;\n"
         "                       repeat on the compensated artwork's result to refine; the result's\n"
         "                       samples must reach from 0.5 f0 to 1.5 f0 and over the band, at most\n"
         "                       f0/40 apart, |S| at most 1.05\n"
         "  --earlier-em DIR     with --compensate-em: an earlier full-wave result of the same design,\n"
         "                       drawn otherwise, from which the tuning learns how the board answers a\n"
         "                       change (repeatable); with samples at the result's frequencies in the band\n"
         "  --tune-widths        with --compensate-em: tune the strips' widths as well\n"
         "\n"
         "Full-wave check (microstrip, or stripline between two ground planes):\n"
         "  --openems DIR        write, per method M, DIR/M/simulate.py (the openEMS simulation of the\n"
         "                       copper drawn), DIR/M/circuit.s2p (the circuit it was drawn for, between the\n"
         "                       same ports) and DIR/M/em-setup.txt, removing the results of an earlier\n"
         "                       simulation there (so not a folder the compensation reads); quendrix-em\n"
         "                       DIR runs them; at most 100 million cells a simulation\n"
         "  --em-coarse          a coarser grid: a 20th of a wavelength, 0.3 mm at the edges\n"
         "  --em-grid K=V,...    the grid and the run given outright, in mm whatever the units:\n"
         "                       edge=MM the cell at the copper's edges [0.15; coarse 0.3],\n"
         "                       wavelength=N the largest cell, an Nth of a wavelength at 2 f0 in the\n"
         "                       substrate [40; 20], substrate=N cells across the substrate [4; 2]\n"
         "                       (stripline: between the strip and each ground [8; 4]), margin=MM\n"
         "                       the box beyond the copper [20; stripline 5 B and the 8 absorbing\n"
         "                       cells], ringdown=DB the filter's ring-down the run lasts for [50; 40]\n"
         "  --em-whole           the whole board [the half beside a magnetic wall along the through line's\n"
         "                       centre line: the board and the mode are symmetric about it; half the\n"
         "                       cells]; the check of the symmetry\n"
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
         "only once all of them (and the table) are complete.\n"
         "\n"
         "Every option takes its value as --name VALUE or as --name=VALUE; an option given more than\n"
         "once takes its last value, as scripts may rely on.\n";
}

}  // namespace quendrix::layout
