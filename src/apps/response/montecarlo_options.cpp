// Options of the Monte-Carlo tolerance study of quendrix-response.
#include "response/montecarlo_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/design_options.h"

namespace quendrix::response {

using cli::realValue;

namespace {

// The study's options, judged apart from (and before) the response's.
constexpr int STUDY = 100;
// Each study option carries the group STUDY, which is how inStudy tells it apart from the response
// options it is scanned with; the flag says whether it takes a value, so only --tol-w-local and
// --normal are bare switches.
const cli::KnownOption STUDY_OPTIONS[] = {
    {"--monte-carlo", true, STUDY}, {"--tol-er", true, STUDY},    {"--tol-h", true, STUDY},
    {"--tol-t", true, STUDY},       {"--tol-w", true, STUDY},     {"--tol-len", true, STUDY},
    {"--max-loss", true, STUDY},    {"--seed", true, STUDY},      {"--threads", true, STUDY},
    {"--samples", true, STUDY},     {"--tol-w-local", false, STUDY}, {"--normal", false, STUDY}};

// Only a recognized option whose table entry has group STUDY counts; plain words and response
// options do not.
bool inStudy(const cli::Argument& a) { return a.kind == cli::Argument::Kind::OPTION && a.option->group == STUDY; }

template <typename Whole>
Whole wholeValue(const std::string& name, const std::string& text) {
  bool outOfRange = false;
  const std::optional<Whole> x = cli::wholeNumber<Whole>(text, &outOfRange);
  // The message gains " in range" when wholeNumber flags the text as out of range for Whole, e.g.
  // a --threads value wider than an int.
  if (!x) throw OptionError{name, "'" + text + "' is not a whole number" + (outOfRange ? " in range" : "")};
  return *x;
}

// A tolerance: 0 or more.
double tolerance(const std::string& name, const std::string& text) {
  const double x = realValue(name, text);
  // Written as !(x >= 0) so that NaN is refused along with negatives.
  if (!(x >= 0)) throw OptionError{name, text + " must be 0 or more"};
  // -0.0 passes the test above, and this stores it as +0.0.
  return x == 0 ? 0.0 : x;
}

}  // namespace

MonteCarloOptions takeMonteCarloOptions(const std::vector<std::string>& args) {
  std::vector<cli::KnownOption> known = requestOptions();
  // One scan with both tables, so a response option's separate value word is never mistaken for a
  // stray argument or a study option.
  known.insert(known.end(), std::begin(STUDY_OPTIONS), std::end(STUDY_OPTIONS));
  const std::vector<cli::Argument> arguments = cli::scanArguments(args, known);
  // Only the study's own value faults are judged here; a response option's fault is left for
  // parseRequest.
  for (const cli::Argument& a : arguments) {
    if (!inStudy(a)) continue;
    if (a.fault == cli::Argument::Fault::TAKES_NO_VALUE) throw OptionError{a.name, "takes no value"};
    if (a.fault == cli::Argument::Fault::NEEDS_VALUE) throw OptionError{a.name, "needs a value"};
  }
  const cli::GivenOptions study(arguments, inStudy);
  // --n anywhere on the line decides whether --skirt and --attenuation belong to the mask.
  const bool sectionsGiven = std::any_of(arguments.begin(), arguments.end(), [](const cli::Argument& a) {
    return a.kind == cli::Argument::Kind::OPTION && a.name == "--n";
  });
  // In a study with --n, --skirt and --attenuation set the mask alone instead of deriving N: they
  // are the study's then, and the response's parser does not see them.
  const auto maskOption = [&](const cli::Argument& a) {
    // Both --n and --monte-carlo must be present; otherwise --skirt and --attenuation go on to the
    // response parser with the rest.
    return sectionsGiven && study.has("--monte-carlo") && a.kind == cli::Argument::Kind::OPTION && (a.name == "--skirt" || a.name == "--attenuation");
  };
  MonteCarloOptions o;
  std::vector<const cli::Argument*> mask;
  for (const cli::Argument& a : arguments) {
    if (inStudy(a)) continue;
    if (maskOption(a)) {
      mask.push_back(&a);
      continue;
    }
    // Every other argument in its words, a response option's value staying with it.
    o.rest.push_back(a.text);
    // A valued response option given as two words keeps its value right after it, so ["--f0",
    // "1000"] reaches parseRequest as given; an inline value is already part of a.text, and a
    // faulty one has no value word.
    if (a.kind == cli::Argument::Kind::OPTION && a.option->valued && !a.inline_ && a.fault == cli::Argument::Fault::NONE)
      o.rest.push_back(a.value);
  }
  const auto has = [&](const char* name) { return study.has(name); };
  const auto value = [&](const char* name) -> const std::string& { return study.value(name); };

  MonteCarloRequest& mc = o.mc;
  // Without --monte-carlo, any study option is refused, naming the first in command-line order;
  // otherwise mc stays as constructed.
  if (!has("--monte-carlo")) {
    const auto first = std::find_if(arguments.begin(), arguments.end(), inStudy);
    if (first != arguments.end()) throw OptionError{first->name, "needs --monte-carlo"};
    return o;
  }
  const std::string& boards = value("--monte-carlo");
  // Parsed as an int, then held to 1 through MAX_BOARDS.
  mc.boards = wholeValue<int>("--monte-carlo", boards);
  if (mc.boards < 1 || mc.boards > MAX_BOARDS)
    throw OptionError{"--monte-carlo", boards + " must be from 1 to " + std::to_string(MAX_BOARDS)};

  // Pointers to members let each tolerance option be parsed by the same loop; an option not given
  // leaves its field untouched.
  const struct {
    const char* name;
    double Tolerances::*value;
  } tolerances[] = {{"--tol-er", &Tolerances::er}, {"--tol-h", &Tolerances::h}, {"--tol-t", &Tolerances::t},
                    {"--tol-w", &Tolerances::w},   {"--tol-len", &Tolerances::length}};
  for (const auto& t : tolerances) {
    if (has(t.name)) mc.tol.*t.value = tolerance(t.name, value(t.name));
  }
  // The er tolerance is relative, so it is held below 1 after the general 0-or-more test.
  if (mc.tol.er >= 1) throw OptionError{"--tol-er", value("--tol-er") + " must be less than 1 (a relative tolerance)"};
  mc.tol.wLocal = has("--tol-w-local");
  mc.tol.normal = has("--normal");

  if (has("--max-loss")) {
    const std::string& t = value("--max-loss");
    mc.maxLoss = realValue("--max-loss", t);
    if (!(mc.maxLoss > 0)) throw OptionError{"--max-loss", t + " must be greater than 0"};
    // Records that the loss bound came from the command line and not from the design's default.
    mc.maxLossGiven = true;
  }
  // The last one given wins: taken from the back, the first seen is the last.
  for (auto t = mask.rbegin(); t != mask.rend(); ++t) {
    // A missing value is refused for every mask option, even one that a later repeat overrides.
    const cli::Argument& a = **t;
    if (a.fault == cli::Argument::Fault::NEEDS_VALUE) throw OptionError{a.name, "needs a value"};
    double& target = a.name == "--skirt" ? mc.maskSkirt : mc.maskAttenuation;
    // A nonzero target was already set by a later argument; e.g. "--skirt 3000 --skirt 3500" takes
    // 3500 and skips 3000.
    if (target != 0) continue;
    target = realValue(a.name, a.value);
    // A zero or negative value is refused only after it is stored, so the nonzero test above never
    // mistakes a refused value for a set one.
    if (!(target > 0)) throw OptionError{a.name, a.value + " must be greater than 0"};
  }
  // The seed may span the whole unsigned 64-bit range.
  if (has("--seed")) mc.seed = wholeValue<std::uint64_t>("--seed", value("--seed"));
  if (has("--threads")) {
    const std::string& t = value("--threads");
    mc.threads = wholeValue<int>("--threads", t);
    // Threads are held to 1 through 256.
    if (mc.threads < 1 || mc.threads > 256) throw OptionError{"--threads", t + " must be from 1 to 256"};
  }
  if (has("--samples")) {
    mc.samples = value("--samples");
    // An empty value such as --samples= would name no file, so it is refused.
    if (mc.samples.empty()) throw OptionError{"--samples", "needs a file name"};
  }
  return o;
}

void checkMonteCarloRequest(const MonteCarloRequest& mc, const Request& r) {
  // No boards means no study was asked for, so there is nothing to check.
  if (mc.boards == 0) return;
  if (!r.physical) throw OptionError{"--monte-carlo", "needs --microstrip or --stripline (ideal lines have no tolerances)"};
  // The product is taken in double so large counts cannot overflow; e.g. 100000 boards over 201
  // points is 20100000, above 2e7, and is refused.
  if (!r.svg.empty() && static_cast<double>(mc.boards) * r.points > MAX_ENVELOPE_VALUES)
    throw OptionError{"--svg", "an envelope of " + std::to_string(mc.boards) + " boards over " + std::to_string(r.points) +
                                   " frequencies is too large: --monte-carlo times --points at most 20000000"};
}

std::string monteCarloHelp() {
  // The limits are written out here as numbers, so they must change together with MAX_BOARDS,
  // MAX_ENVELOPE_VALUES and the threads check.
  return R"(
Monte-Carlo tolerance study (with --microstrip or --stripline only):
  --monte-carlo N      analyse N boards (1 to 1000000), each the built circuit with its
                       substrate, copper and strips moved within the tolerances below, instead
                       of the table; the options of the sweep serve the envelope of --svg
  --tol-er REL         relative tolerance of er, 0 or more and below 1, one draw a board [0]
  --tol-h INCHES       tolerance of --h, one draw a board [0]
  --tol-t INCHES       tolerance of --t, one draw a board [0]
  --tol-w INCHES       etch tolerance of every strip width, one draw a board common to all
                       strips [0]
  --tol-w-local        and one more draw of --tol-w for each strip
  --tol-len INCHES     tolerance of each strip length, one draw a strip [0]
  --normal             normal draws with the tolerance as three standard deviations (cut at
                       six), instead of uniform draws within +- the tolerance
  --max-loss DB        the mask: the largest loss allowed from flow to fhigh
                       [the design's ripple + 0.5 dB: 0.6 for the built-in defaults, 3.5 for
                       a Butterworth design]
  --skirt MHZ, --attenuation DB
                       the mask: the attenuation wanted at the skirt frequency. With --n they
                       set the mask alone; without it they derive N as above and the mask is
                       the design's; neither given: Quendrix.DEF's or the built-in [3600, 40].
                       The mask's skirt is at most 1000000 MHz, as a sweep's end
  --seed S             seed of the draws, a whole number from 0 to 18446744073709551615 [1];
                       the same seed gives the same boards whatever the number of threads
  --threads N          analyse the boards on N threads, 1 to 256 [every core]
  --samples FILE       write a CSV file: a header line, then one line a board: its number (from
                       0), its draws (er relative, inches otherwise; per strip the local etch and
                       the length change) and, per method, whether it passes and its figures
  --svg FILE           with --monte-carlo: the envelope of |S21| over the boards per method
                       (extremes, 5, 50 and 95 % points) over the sweep, with the mask

A board passes when its largest passband loss (sampled and refined to its maximum, as the
nominal figures are) is at most --max-loss and its loss at the skirt frequency is at least
--attenuation. The report gives per method the yield with its 95 % confidence interval (Wilson's
score interval), the 5, 50 and 95 % points of the largest passband loss, of the loss at flow and
at fhigh, of the attenuation at the skirt frequency and of the frequencies where the loss crosses
--max-loss near each band edge, and the sensitivity of the yield to each tolerance: the yield of
the same boards with that tolerance alone, every other one at 0. A tolerance that can make a
board the line models cannot take (er below 1, a negative thickness, a strip etched away) is
refused as a bad option. --touchstone still writes the nominal circuits' files. The files of
--samples and --svg are put in place as the others are, once the whole run has succeeded.
)";
}

void checkStudy(const Study& s, const MonteCarloRequest& mc, const Defaults& d) {
  using cli::shown;
  // The mask is judged before the tolerances, so a bad mask is reported even when a tolerance is
  // at fault as well.
  if (const std::optional<MaskFault> f = maskFault(s, mc, d)) {
    // Marks a value the user did not give, so the message points at the defaults file or the
    // built-in values rather than the command line.
    const std::string from = f->byDefault ? " (default)" : "";
    if (f->kind == MaskFault::Kind::SKIRT_IN_PASSBAND)
      throw OptionError{"--skirt", shown(f->value) + from + " must be a frequency above 0 outside the passband " +
                                       shown(s.fs.flow) + " to " + shown(s.fs.fhigh) + " MHz for the mask"};
    if (f->kind == MaskFault::Kind::SKIRT_TOO_HIGH)
      throw OptionError{"--skirt", shown(f->value) + from + " must be at most " +
                                       std::to_string(static_cast<long long>(MAX_MASK_SKIRT)) + " MHz for the mask"};
    // The two skirt kinds return above, so any other mask fault is the attenuation's.
    throw OptionError{"--attenuation", shown(f->value) + from + " must be greater than 0"};
  }
  // reachFault names the first quantity whose tolerance can push a board beyond what the line
  // models take, with the tolerance and the nominal value it was checked against.
  if (const std::optional<ReachFault> f = reachFault(s, mc.tol)) {
    const std::string tol = shown(f->tolerance), nominal = shown(f->nominal);
    // For width and length faults the strip is named by its method and its label, e.g. a Cristal
    // strip, since the two methods' circuits differ.
    const std::string strip = std::string(methodName(f->method)) + " " + f->strip;
    // Each quantity is reported under the option that sets its tolerance, so the user knows which
    // one to reduce.
    switch (f->quantity) {
      case Quantity::ER: throw OptionError{"--tol-er", tol + " can take er (" + nominal + ") below 1"};
      case Quantity::T:
        throw OptionError{"--tol-t", tol + " can make the strip thickness (" + nominal + " in) negative"};
      case Quantity::H:
        throw OptionError{"--tol-h", tol + " can make --h (" + nominal + " in) no more than the strip thickness"};
      case Quantity::W: throw OptionError{"--tol-w", tol + " can etch " + strip + " (" + nominal + " in) away"};
      case Quantity::LENGTH:
        throw OptionError{"--tol-len", tol + " can shorten " + strip + " (" + nominal + " in) to nothing"};
    }
  }
}

}  // namespace quendrix::response
