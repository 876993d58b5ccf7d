// quendrix-response: the frequency response of a designed filter.
#include "response/program.h"

#include "cli/defaults.h"
#include "cli/design_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "response/montecarlo_options.h"
#include "response/montecarlo_outputs.h"
#include "response/options.h"
#include "response/outputs.h"
#include "cli/placement.h"
#include "circuit/study.h"
#include "design/defaults.h"

namespace quendrix::response {

using cli::Output;
using cli::Placement;
using cli::writeStandardOutput;

namespace {

// The study of the request, or the fault of its design in the program's words.
Study studyOf(const Request& r) {
  StudyResult result = runStudy(r);
  if (!result.fault) return std::move(result.study);
  const StudyFault& f = *result.fault;
  if (f.kind == StudyFault::Kind::NO_FINITE_IMPEDANCE) throw cli::impedanceError(f.impedance, r.fs);
  char z[32];
  std::snprintf(z, sizeof z, "%.3f", f.strip.z);
  throw OptionError{r.c.medium == Medium::stripline ? "--stripline" : "--microstrip",
                    std::string(methodName(f.method)) + " " + f.strip.strip + " (" + z +
                        " ohms) needs an unrealizable strip width"};
}

}  // namespace

int responseMain(const std::vector<std::string>& args) {
  if (cli::helpRequested(args)) {
    return cli::printHelp(helpText() + monteCarloHelp());
  }
  try {
    const Defaults d = cli::toolDefaults();
    const MonteCarloOptions study = takeMonteCarloOptions(args);
    const Request r = parseRequest(study.rest, d);
    checkMonteCarloRequest(study.mc, r);
    const Study s = studyOf(r);
    const bool monteCarlo = study.mc.boards > 0;

    std::vector<Output> files;
    if (!r.touchstone.empty()) {
      for (std::size_t m = 0; m < s.circuits.size(); ++m)
        files.push_back({touchstoneName(r.touchstone, s.circuits[m].method), touchstoneFile(s, m), "--touchstone"});
    }
    std::string table;
    if (monteCarlo) {
      // The tolerance study in place of the table: its report, its envelope and its boards.
      checkStudy(s, study.mc, d);
      const MonteCarloStudy mc = runMonteCarlo(s, study.mc, studyMask(s, study.mc, d), !r.svg.empty());
      if (!r.svg.empty()) files.push_back({r.svg, monteCarloSvg(s, mc), "--svg"});
      if (!study.mc.samples.empty()) files.push_back({study.mc.samples, monteCarloSamples(s, mc), "--samples"});
      table = monteCarloReport(s, mc);
    } else {
      if (!r.svg.empty()) files.push_back({r.svg, svgPlot(s), "--svg"});
      table = responseTable(s);
    }

    // The files wait under their temporary names until the table is out; a failure of either
    // leaves every earlier file as it was.
    Placement placement(std::move(files));
    writeStandardOutput(table);
    placement.complete();
    return 0;
  } catch (const OptionError& e) {
    std::fprintf(stderr, "quendrix-response: %s: %s\n", e.option.c_str(), e.what.c_str());
    return 2;
  }
}

}  // namespace quendrix::response
