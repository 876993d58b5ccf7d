// Options of quendrix-response: parsing, defaults and checks.
#include "response/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "cli/design_options.h"
#include "design/design.h"

namespace quendrix::response {

using cli::realValue;
using cli::shown;



// Joins the program's own sections to the shared electrical and construction help taken from cli.
std::string helpText() {
  return R"(Usage: quendrix-response [OPTION...]

The frequency response of a Quendrix wideband bandpass filter of quarter-wave short-circuited
stubs and connecting lines, designed by Matthaei's and by Cristal's equations, computed exactly
from its circuit (ABCD matrices of TEM lines, lossless unless losses are asked for). A table goes
to standard output; the Touchstone files and the plot are written on request.

)" + cli::electricalHelp() + R"(
Terminations (port 1 is always in z0):
  --load OHMS          port 2 in a load of OHMS, above 0, instead of z0
  --load required      port 2 in the design's required load impedance g(N+1)*z0

Construction (without one the lines are ideal, each a quarter wave long at f0):
)" + cli::constructionHelp() + R"(
Losses of the strips (with --microstrip or --stripline only; none by default, and then the
response is that of lossless lines):
  --tand TAN           loss tangent of the dielectric, 0 or more [0]
  --rho RHO            resistivity of the conductors relative to copper (1.72e-8 ohm m): 0 for
                       perfect conductors, else at least 1e-06 (less loses nothing the table
                       shows) [0]
  --roughness INCHES   rms surface roughness of the conductors, 0 or more [0]
  Microstrip after Hammerstad and Jensen, stripline by Wheeler's incremental-inductance rule,
  roughness after Hammerstad and Bekkadal. Stripline conductor loss needs a strip thickness:
  with --t 0 its conductors are lossless, as the table's loss line says.

Sweep:
  --from MHZ           first frequency, 0 or more [0]
  --to MHZ             last frequency, above --from and at most 1000000 [2*f0]
  --points N           number of equally spaced frequencies, 2 to 100001 [401]

Output:
  --touchstone PREFIX  write PREFIX-matthaei.s2p and PREFIX-cristal.s2p (Touchstone 1.1)
  --svg FILE           write a plot of |S21| and |S11| in dB against frequency, both methods
  --help               show this text

Every option takes its value as --name VALUE or as --name=VALUE; an option given more than
once takes its last value, as scripts may rely on.

The table has one line a frequency: f (MHz), then for Matthaei and then for Cristal: S21 (dB),
S21 (deg), S11 (dB), S11 (deg) and the group delay of S21 (ns). Lines beginning with # are
comments; the first one says which load port 2 has, and with losses the second one says which
losses are in the response; a design with a strip of negative impedance (Cristal's, for a wide
band) is analysed as it is, under a line "# METHOD: caution: ..." naming the first such strip.
Both ports are terminated in z0 unless --load puts another load on port 2: the networks of both
methods are mirror-symmetric, made for equal terminations (an even-N Tchebyscheff design shows
its ripple between z0 and z0, and more with port 2 in g(N+1)*z0). S11 is referenced to z0 and
S21 to both terminations.

The Touchstone files describe the same networks with both ports referenced to z0, as their
option line "# MHz S DB R <z0>" declares, whatever --load says; a "!" line says which load
port 2 has in the table.

The group delay is -d(arg S21)/d(omega), by a centred difference over f +- f0/10000 (0 at
f = 0, where S21 is exactly 0). At a transmission zero above f = 0 (S21 below -300 dB, as at
2*f0 with ideal lines) the delay is not defined and its cell is left blank, the columns kept in
place. Magnitudes below -300 dB are shown as -300 dB.

A bad option or value ends the program with one line naming it on standard error (a control
character in it shown as \xNN) and exit status 2, before any file is written. Quendrix.DEF is
read only as a regular file of at most 65536 bytes.

A file named by --touchstone or --svg replaces an earlier one only when the whole run has
succeeded, the table included; a symbolic link is followed, a device or FIFO is written as it
is, and a folder, a socket or a file without write permission is refused.
)";
}

namespace {

// Which part of the program judges an option.
enum Group { DESIGN, RESPONSE };

const cli::KnownOption RESPONSE_OPTIONS[] = {
    {"--load", true}, {"--tand", true}, {"--rho", true},        {"--roughness", true}, {"--from", true},
    {"--to", true},   {"--points", true}, {"--touchstone", true}, {"--svg", true}};

}  // namespace

// Puts the shared electrical and construction options under DESIGN and this program's own options
// under RESPONSE, in one table for scanning.
std::vector<cli::KnownOption> requestOptions() {
  std::vector<cli::KnownOption> table;
  cli::addOptions(table, cli::ELECTRICAL_OPTIONS, DESIGN);
  cli::addOptions(table, cli::CONSTRUCTION_OPTIONS, DESIGN);
  cli::addOptions(table, RESPONSE_OPTIONS, RESPONSE);
  return table;
}

namespace {

// Port 2's load: z0 unless given.
void loadOption(const cli::GivenOptions& p, Request& r) {
  // "required", in any letter case, selects the design's required load. Any other value must parse
  // as a number. A parse failure is rethrown with a hint naming both forms.
  if (p.has("--load")) {
    const std::string& t = p.value("--load");
    if (cli::lowerCase(t) == "required") {
      r.load = PortLoad::REQUIRED;
    } else {
      try {
        r.loadOhms = cli::floatValue("--load", t);
      } catch (const OptionError& e) {
        throw OptionError{"--load", e.what + " (give ohms, or 'required')"};
      }
      // The test is written as !(x > 0) so that NaN is refused along with 0 and negative values.
      if (!(r.loadOhms > 0)) throw OptionError{"--load", t + " must be greater than 0 ohms, or 'required'"};
      r.load = PortLoad::OHMS;
    }
  }

}

// The losses of the strips: none unless asked for, and only for a construction.
void lossOptions(const cli::GivenOptions& p, Request& r) {
  // A table of member pointers lets one loop read, check and store all three loss options.
  const struct {
    const char* name;
    double Losses::*value;
  } lossOptions[] = {{"--tand", &Losses::tanDelta}, {"--rho", &Losses::rho}, {"--roughness", &Losses::roughness}};
  for (const auto& o : lossOptions) {
    if (!p.has(o.name)) continue;
    // A loss option without a construction is refused whatever its value, 0 included.
    if (!r.physical) throw OptionError{o.name, "needs --microstrip or --stripline (ideal lines have no losses)"};
    const std::string& text = p.value(o.name);
    const double x = realValue(o.name, text);
    // The negated test refuses NaN as well as negative values.
    if (!(x >= 0)) throw OptionError{o.name, text + " must be 0 or more"};
    // -0 compares equal to 0, so this stores +0. A later test such as rho != 0 then treats both
    // alike.
    r.losses.*o.value = x == 0 ? 0.0 : x;  // -0 is none, as 0 is
  }
  // The skin depth of a conductor far better than copper overflows at the frequencies of a sweep
  // (its conductivity times f times mu0 passes the largest double), and every loss turns into
  // NaN; well before that its loss is too small for any figure to show.
  if (r.losses.rho != 0 && !(r.losses.rho >= MIN_RHO))
    throw OptionError{"--rho", p.value("--rho") + " must be 0 (perfect conductors) or at least " + shown(MIN_RHO)};

}

// The sweep, its default end 2*f0 (f0 as the messages show it: f0Said).
void sweepOptions(const cli::GivenOptions& p, const std::string& f0Said, Request& r) {
  // Reads r.fs.f0, so r.fs must already be set when this runs.
  const FilterSpec& fs = r.fs;
  r.from = p.has("--from") ? realValue("--from", p.value("--from")) : 0.0;
  if (!(r.from >= 0)) throw OptionError{"--from", p.value("--from") + " must be 0 or more"};
  r.to = p.has("--to") ? realValue("--to", p.value("--to")) : 2.0 * fs.f0;
  // The error names the option the user gave. When --to is absent, --from is blamed against the
  // default end: with f0 = 3000 and --from 7000 the message reads "7000 must be less than --to
  // (6000, 2*f0)".
  if (!(r.to > r.from)) {
    if (p.has("--to")) throw OptionError{"--to", p.value("--to") + " must be greater than --from (" + shown(r.from) + ")"};
    throw OptionError{"--from", p.value("--from") + " must be less than --to (" + shown(r.to) + ", 2*f0)"};
  }
  // The negated test also catches NaN and infinity. When --to is absent, the fault lies with f0,
  // so the message names --f0 as the user wrote it: f0 = 600000 would put 2·f0 at 1200000 MHz.
  if (!(r.to <= MAX_FREQUENCY)) {
    const std::string limit = std::to_string(static_cast<long long>(MAX_FREQUENCY)) + " MHz";
    if (p.has("--to")) throw OptionError{"--to", p.value("--to") + " must be at most " + limit};
    throw OptionError{"--f0", f0Said + " puts the sweep's default end, 2*f0, above " + limit + ": give --to"};
  }
  r.points = DEFAULT_POINTS;
  if (p.has("--points")) {
    const std::string& t = p.value("--points");
    // wholeValue reads the count, and the range test refuses anything outside 2 to MAX_POINTS.
    r.points = cli::wholeValue("--points", t);
    if (r.points < 2 || r.points > MAX_POINTS)
      throw OptionError{"--points", t + " must be from 2 to " + std::to_string(MAX_POINTS)};
  }

}

// The files asked for.
void outputOptions(const cli::GivenOptions& p, Request& r) {
  // An empty value, as from "--touchstone=", is refused here rather than producing odd file names.
  if (p.has("--touchstone")) {
    r.touchstone = p.value("--touchstone");
    if (r.touchstone.empty()) throw OptionError{"--touchstone", "needs a file name prefix"};
  }
  if (p.has("--svg")) {
    r.svg = p.value("--svg");
    if (r.svg.empty()) throw OptionError{"--svg", "needs a file name"};
  }
}

}  // namespace

// Order matters here. Every argument is scanned and its first fault thrown before anything is
// read. r.physical must be set before lossOptions tests it. r.fs and f0Said must be set before
// sweepOptions uses them.
Request parseRequest(const std::vector<std::string>& args, const Defaults& d) {
  const std::vector<cli::KnownOption> known = requestOptions();
  const std::vector<cli::Argument> arguments = cli::scanArguments(args, known);
  for (const cli::Argument& a : arguments) cli::throwIfAtFault(a);
  // The predicate accepts every argument, so every scanned option enters p.
  const cli::GivenOptions p(arguments, [](const cli::Argument&) { return true; });
  cli::checkConstructionFlags(p);
  Request r;
  std::string f0Said;
  r.fs = cli::electricalData(p, d, f0Said);
  loadOption(p, r);
  const cli::ConstructionData construction = cli::constructionData(p, d);
  r.physical = construction.physical;
  r.c = construction.c;
  lossOptions(p, r);
  sweepOptions(p, f0Said, r);
  outputOptions(p, r);
  return r;
}

}  // namespace quendrix::response
