// The command line of quendrix-response: the Monte-Carlo options taken off first, then the
// response's options over the defaults, then the check of the two together.
//
// Input: a flags byte; with its bit 0 set, the text of a defaults file up to the first 0x00 (its
// records ended by LF, CR or CR LF, read by the design layer's parser as the tool reads
// Quendrix.DEF), else the built-in defaults; then the argument words, separated by 0x00. A
// defaults text the parser refuses ends the input there: the tool stops on it before any option.
// An argument list that asks for --help (or -h) is skipped: the tool prints its help instead.
//
// Properties:
//  - the parse returns or throws OptionError; any other exception, a crash, a hang or a sanitizer
//    finding is a fault;
//  - a refusal names its option and says what is wrong, with no raw control character in either
//    (they are shown as \xNN);
//  - an accepted request holds finite numbers within the bounds --help states: f0 above 0, the
//    band above 0 MHz and below 2*f0, 2 to MAX_POLES sections, a skirt outside the band with an
//    attenuation above the ripple, z0 and a load above 0, H above 0, er 1 or more, T from 0 to
//    below H, losses 0 or more (rho 0 or at least MIN_RHO, and none for ideal lines), a sweep
//    0 <= from < to <= MAX_FREQUENCY of 2 to MAX_POINTS points;
//  - the study's numbers: no study and nothing of one without --monte-carlo, else 1 to
//    MAX_BOARDS boards, tolerances finite and 0 or more (er's below 1), a mask above 0 where
//    given, 1 to 256 threads where given; an accepted study has a construction and, with --svg,
//    an envelope of at most MAX_ENVELOPE_VALUES values.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/defaults.h"
#include "design/defaults.h"
#include "design/design.h"
#include "fuzz_common.h"
#include "fuzz_options.h"
#include "response/montecarlo_options.h"
#include "response/options.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix;
using namespace quendrix::response;

void checkSpec(const FilterSpec& fs, const std::string& ctx) {
  FUZZ_CHECK(isFinite(fs.f0) && fs.f0 > 0, ctx + ": f0 " + std::to_string(fs.f0));
  FUZZ_CHECK(isFinite(fs.bw) && fs.bw > 0 && static_cast<double>(fs.bw) < 2.0 * fs.f0, ctx + ": bw " + std::to_string(fs.bw));
  FUZZ_CHECK(isFinite(fs.flow) && fs.flow > 0 && isFinite(fs.fhigh) && fs.fhigh > fs.flow,
             ctx + ": band " + std::to_string(fs.flow) + " to " + std::to_string(fs.fhigh));
  FUZZ_CHECK(isFinite(fs.theta1), ctx + ": theta1 not finite");
  FUZZ_CHECK(isFinite(fs.ripple) && (fs.response == Response::butterworth || fs.ripple > 0),
             ctx + ": ripple " + std::to_string(fs.ripple));
  FUZZ_CHECK(fs.n >= 2 && fs.n <= MAX_POLES, ctx + ": n " + std::to_string(fs.n));
  FUZZ_CHECK(isFinite(fs.z0) && fs.z0 > 0, ctx + ": z0 " + std::to_string(fs.z0));
  if (fs.nFromSkirt) {
    FUZZ_CHECK(isFinite(fs.f1) && fs.f1 > 0 && (fs.f1 < fs.flow || fs.f1 > fs.fhigh), ctx + ": skirt " + std::to_string(fs.f1));
    FUZZ_CHECK(isFinite(fs.a1) && fs.a1 > 0 && fs.a1 > fs.ripple, ctx + ": attenuation " + std::to_string(fs.a1));
  }
}

void checkConstruction(bool physical, const Construction& c, const std::string& ctx) {
  if (!physical) return;
  FUZZ_CHECK(isFinite(c.height) && c.height > 0, ctx + ": h " + std::to_string(c.height));
  FUZZ_CHECK(isFinite(c.er) && c.er >= 1, ctx + ": er " + std::to_string(c.er));
  FUZZ_CHECK(isFinite(c.thick) && c.thick >= 0 && c.thick < c.height, ctx + ": t " + std::to_string(c.thick));
}

void checkRequest(const Request& r, const std::string& ctx) {
  checkSpec(r.fs, ctx);
  checkConstruction(r.physical, r.c, ctx);
  if (r.load == PortLoad::OHMS) FUZZ_CHECK(isFinite(r.loadOhms) && r.loadOhms > 0, ctx + ": load " + std::to_string(r.loadOhms));
  for (const double x : {r.losses.tanDelta, r.losses.rho, r.losses.roughness}) {
    FUZZ_CHECK(isFinite(x) && x >= 0, ctx + ": a loss " + std::to_string(x));
    FUZZ_CHECK(r.physical || x == 0, ctx + ": losses on ideal lines");
  }
  FUZZ_CHECK(r.losses.rho == 0 || r.losses.rho >= MIN_RHO, ctx + ": rho " + std::to_string(r.losses.rho));
  FUZZ_CHECK(isFinite(r.from) && isFinite(r.to) && r.from >= 0 && r.from < r.to && r.to <= MAX_FREQUENCY,
             ctx + ": sweep " + std::to_string(r.from) + " to " + std::to_string(r.to));
  FUZZ_CHECK(r.points >= 2 && r.points <= MAX_POINTS, ctx + ": points " + std::to_string(r.points));
}

void checkStudyOptions(const MonteCarloRequest& mc, const std::string& ctx) {
  const MonteCarloRequest none;
  if (mc.boards == 0) {
    FUZZ_CHECK(mc.tol.er == 0 && mc.tol.h == 0 && mc.tol.t == 0 && mc.tol.w == 0 && mc.tol.length == 0 &&
                   !mc.tol.wLocal && !mc.tol.normal && !mc.maxLossGiven && mc.maskSkirt == 0 &&
                   mc.maskAttenuation == 0 && mc.seed == none.seed && mc.threads == 0 && mc.samples.empty(),
               ctx + ": a study option taken without --monte-carlo");
    return;
  }
  FUZZ_CHECK(mc.boards >= 1 && mc.boards <= MAX_BOARDS, ctx + ": boards " + std::to_string(mc.boards));
  for (const double x : {mc.tol.er, mc.tol.h, mc.tol.t, mc.tol.w, mc.tol.length})
    FUZZ_CHECK(isFinite(x) && x >= 0, ctx + ": a tolerance " + std::to_string(x));
  FUZZ_CHECK(mc.tol.er < 1, ctx + ": er tolerance " + std::to_string(mc.tol.er));
  if (mc.maxLossGiven) FUZZ_CHECK(isFinite(mc.maxLoss) && mc.maxLoss > 0, ctx + ": max loss " + std::to_string(mc.maxLoss));
  for (const double x : {mc.maskSkirt, mc.maskAttenuation})
    FUZZ_CHECK(isFinite(x) && x >= 0, ctx + ": a mask value " + std::to_string(x));
  FUZZ_CHECK(mc.threads == 0 || (mc.threads >= 1 && mc.threads <= 256), ctx + ": threads " + std::to_string(mc.threads));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::uint8_t flags = in.byte();
  Defaults d = cli::builtInDefaults();
  if (flags & 1) {
    const std::string text(in.until(0));
    DefaultsResult loaded;
    const std::vector<std::string> none;
    if (!parsedOrRefused(none, [&] { loaded = quendrix::cli::parseDefaultsText(text); })) broken("parseDefaults threw");
    if (loaded.fault) return 0;
    d = loaded.defaults;
  }
  const std::vector<std::string> args = argumentWords(in);
  if (cli::helpRequested(args)) return 0;
  const std::string ctx = "accepted " + shownArguments(args);

  MonteCarloOptions study;
  if (!parsedOrRefused(args, [&] { study = takeMonteCarloOptions(args); })) return 0;
  checkStudyOptions(study.mc, ctx);
  Request r;
  if (!parsedOrRefused(args, [&] { r = parseRequest(study.rest, d); })) return 0;
  checkRequest(r, ctx);
  if (!parsedOrRefused(args, [&] { checkMonteCarloRequest(study.mc, r); })) return 0;
  if (study.mc.boards > 0) {
    FUZZ_CHECK(r.physical, ctx + ": a study of ideal lines");
    FUZZ_CHECK(r.svg.empty() || static_cast<double>(study.mc.boards) * r.points <= MAX_ENVELOPE_VALUES,
               ctx + ": an envelope too large");
  }
  return 0;
}
