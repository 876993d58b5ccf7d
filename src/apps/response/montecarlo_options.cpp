// Options of the Monte-Carlo tolerance study of quendrix-response.
#include "response/montecarlo_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace quendrix::response {

using cli::realValue;

namespace {

const char* const STUDY_VALUED[] = {"--monte-carlo", "--tol-er", "--tol-h", "--tol-t", "--tol-w",
                                    "--tol-len",     "--max-loss", "--seed", "--threads", "--samples"};
const char* const STUDY_FLAGS[] = {"--tol-w-local", "--normal"};

bool among(const std::string& name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

template <typename Whole>
Whole wholeValue(const std::string& name, const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  Whole x = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw OptionError{name, "'" + text + "' is not a whole number" + (ec == std::errc::result_out_of_range ? " in range" : "")};
  return x;
}

// A tolerance: 0 or more.
double tolerance(const std::string& name, const std::string& text) {
  const double x = realValue(name, text);
  if (!(x >= 0)) throw OptionError{name, text + " must be 0 or more"};
  return x == 0 ? 0.0 : x;
}

}  // namespace

MonteCarloOptions takeMonteCarloOptions(const std::vector<std::string>& args) {
  MonteCarloOptions o;
  std::map<std::string, std::string> given;  // the last one winning
  std::vector<std::string> flags;
  std::vector<std::string> order;  // the study's options as they came
  bool sectionsGiven = false;
  struct Taken {
    std::string name;
    std::size_t at, words;  // where in rest, and 1 (--name=VALUE) or 2 words
  };
  std::vector<Taken> skirtOptions;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    const std::string name = arg.rfind("--", 0) == 0 ? arg.substr(0, eq) : "";
    if (among(name, STUDY_FLAGS)) {
      if (eq != std::string::npos) throw OptionError{name, "takes no value"};
      flags.push_back(name);
      order.push_back(name);
    } else if (among(name, STUDY_VALUED)) {
      order.push_back(name);
      if (eq != std::string::npos) {
        given[name] = arg.substr(eq + 1);
      } else {
        if (i + 1 >= args.size()) throw OptionError{name, "needs a value"};
        given[name] = args[++i];
      }
    } else {
      const std::size_t at = o.rest.size();
      o.rest.push_back(arg);
      // A response option's value stays with it, whatever it looks like.
      if (eq == std::string::npos && takesValue(name) && i + 1 < args.size()) o.rest.push_back(args[++i]);
      if (name == "--n") sectionsGiven = true;
      if (name == "--skirt" || name == "--attenuation") skirtOptions.push_back({name, at, o.rest.size() - at});
    }
  }

  MonteCarloRequest& mc = o.mc;
  const auto has = [&](const char* name) { return given.count(name) != 0; };
  if (!has("--monte-carlo")) {
    if (!order.empty()) throw OptionError{order.front(), "needs --monte-carlo"};
    return o;
  }
  const std::string& boards = given.at("--monte-carlo");
  mc.boards = wholeValue<int>("--monte-carlo", boards);
  if (mc.boards < 1 || mc.boards > MAX_BOARDS)
    throw OptionError{"--monte-carlo", boards + " must be from 1 to " + std::to_string(MAX_BOARDS)};

  const struct {
    const char* name;
    double Tolerances::*value;
  } tolerances[] = {{"--tol-er", &Tolerances::er}, {"--tol-h", &Tolerances::h}, {"--tol-t", &Tolerances::t},
                    {"--tol-w", &Tolerances::w},   {"--tol-len", &Tolerances::length}};
  for (const auto& t : tolerances) {
    if (has(t.name)) mc.tol.*t.value = tolerance(t.name, given.at(t.name));
  }
  if (mc.tol.er >= 1) throw OptionError{"--tol-er", given.at("--tol-er") + " must be less than 1 (a relative tolerance)"};
  mc.tol.wLocal = std::find(flags.begin(), flags.end(), "--tol-w-local") != flags.end();
  mc.tol.normal = std::find(flags.begin(), flags.end(), "--normal") != flags.end();

  if (has("--max-loss")) {
    const std::string& t = given.at("--max-loss");
    mc.maxLoss = realValue("--max-loss", t);
    if (!(mc.maxLoss > 0)) throw OptionError{"--max-loss", t + " must be greater than 0"};
    mc.maxLossGiven = true;
  }
  // With --n, --skirt and --attenuation set the mask alone instead of deriving N.
  if (sectionsGiven) {
    for (auto t = skirtOptions.rbegin(); t != skirtOptions.rend(); ++t) {
      const std::string value = t->words == 2 ? o.rest[t->at + 1] : o.rest[t->at].substr(t->name.size() + 1);
      if (t->words == 1 && o.rest[t->at].find('=') == std::string::npos) throw OptionError{t->name, "needs a value"};
      const auto first = o.rest.begin() + static_cast<std::ptrdiff_t>(t->at);
      o.rest.erase(first, first + static_cast<std::ptrdiff_t>(t->words));
      // The last one given wins: taken from the back, the first seen is the last.
      double& target = t->name == "--skirt" ? mc.maskSkirt : mc.maskAttenuation;
      if (target != 0) continue;
      target = realValue(t->name, value);
      if (!(target > 0)) throw OptionError{t->name, value + " must be greater than 0"};
    }
  }
  if (has("--seed")) mc.seed = wholeValue<std::uint64_t>("--seed", given.at("--seed"));
  if (has("--threads")) {
    const std::string& t = given.at("--threads");
    mc.threads = wholeValue<int>("--threads", t);
    if (mc.threads < 1 || mc.threads > 256) throw OptionError{"--threads", t + " must be from 1 to 256"};
  }
  if (has("--samples")) {
    mc.samples = given.at("--samples");
    if (mc.samples.empty()) throw OptionError{"--samples", "needs a file name"};
  }
  return o;
}

void checkMonteCarloRequest(const MonteCarloRequest& mc, const Request& r) {
  if (mc.boards == 0) return;
  if (!r.physical) throw OptionError{"--monte-carlo", "needs --microstrip or --stripline (ideal lines have no tolerances)"};
  if (!r.svg.empty() && static_cast<double>(mc.boards) * r.points > MAX_ENVELOPE_VALUES)
    throw OptionError{"--svg", "an envelope of " + std::to_string(mc.boards) + " boards over " + std::to_string(r.points) +
                                   " frequencies is too large: --monte-carlo times --points at most 20000000"};
}

std::string monteCarloHelp() {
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
                       the design's; neither given: Quendrix.DEF's or the built-in [3600, 40]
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

}  // namespace quendrix::response
