// The files of the full-wave check that quendrix-layout reads and writes.
#include "layout/fullwave_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "artwork/files.h"
#include "fullwave/compensation.h"
#include "fullwave/workflow.h"
#include "fullwave/em.h"
#include "cli/files.h"
#include "cli/options.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using namespace quendrix::fullwave;
using circuit::Method;
using cli::OptionError;

MadeFolders::~MadeFolders() {
  for (auto dir = made_.rbegin(); dir != made_.rend(); ++dir) ::rmdir(dir->c_str());
}

// A folder for the files, made when it is not there yet.
void MadeFolders::make(const std::string& path, const char* option) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    made_.push_back(path);
    return;
  }
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw OptionError{option, "cannot make the folder '" + path + "': " +
                                     (error == EEXIST ? std::string("a file of that name is in the way")
                                                      : std::string(std::strerror(error)))};
}

bool readDrawn(const std::string& setup, FitInput& in) {
  bool stub = false, line = false;
  for (const std::string& l : textLines(setup)) {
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
  return stub && line && !in.design.empty();
}

FitInput readFitInput(const std::string& dir, Method m, const char* option) {
  FitInput in;
  in.folder = dir + "/" + methodFolder(m);
  auto read = [&](const char* name) {
    const std::string path = in.folder + "/" + name;
    cli::FileText file = cli::readRegularFile(path, MAX_CHECK_FILE_BYTES);
    if (file.fault == cli::FileText::Fault::SYSTEM)
      throw OptionError{option, "cannot read " + path + ": " + cli::readFault(file, MAX_CHECK_FILE_BYTES) +
                                    " (run quendrix-layout --openems DIR and quendrix-em DIR first)"};
    if (file.fault != cli::FileText::Fault::NONE)
      throw OptionError{option, "cannot read " + path + ": " + cli::readFault(file, MAX_CHECK_FILE_BYTES)};
    return std::move(file.text);
  };
  if (!readDrawn(read(EM_SETUP), in))
    throw OptionError{option, in.folder + "/" + EM_SETUP + " does not say what was drawn (its design and shares)"};
  const SamplesResult result = parseResult(read(EM_RESULT));
  if (!result.fault.empty()) throw OptionError{option, in.folder + "/" + EM_RESULT + ": " + result.fault};
  in.samples = result.samples;
  return in;
}

cli::OptionError unrealizableStrip(const BoardFault& fault, const Construction& c) {
  char z[32];
  std::snprintf(z, sizeof z, "%.3f", fault.strip.z);
  return OptionError{c.medium == Medium::stripline ? "--stripline" : "--microstrip",
                     std::string(circuit::methodName(fault.method)) + " " + fault.strip.strip + " (" + z +
                         " ohms) needs an unrealizable strip width"};
}

namespace {

// What quendrix-em judges a filter's result by: the design's band, and the skirt of the design
// when its N was derived from one, else the defaults file's, with its mirror image about f0,
// where the stub filter's response is the same; the ripple as the files state it.
EmBand filterBand(const FilterSpec& fs, const FilterSpec& stated, const Defaults& defaults) {
  EmBand band;
  band.f0 = fs.f0;
  band.flow = fs.flow;
  band.fhigh = fs.fhigh;
  // The skirt of record; its mirror image about f0, where the stub filter's response is the same.
  const double skirt = skirtOfRecord(fs, defaults).f1;
  if (skirt > 0 && (skirt < fs.flow || skirt > fs.fhigh) && skirt < 2.0 * fs.f0) {
    band.skirt = skirt;
    band.mirror = 2.0 * static_cast<double>(fs.f0) - skirt;
  }
  band.ripple = stated.ripple;
  return band;
}

// One simulation: its model, the circuit between the same ports, and what that circuit is.
struct Simulation {
  EmModel model;
  circuit::Circuit circuit;
  std::string comment;
};

// The line check: a line of the system impedance (`system`, the feed lines' strip) from port to
// port of layout l.
Simulation lineSimulation(const Layout& l, const circuit::StudyRequest& r, const Strip& system, const EmSettings& s) {
  Simulation sim;
  sim.model = emLineModel(l, r.fs, r.c, s);
  sim.circuit.f0 = r.fs.f0;
  sim.circuit.zSource = sim.circuit.zLoad = r.fs.z0;
  const double length = l.feed2.x + l.feed2.length - l.feed1.x;
  sim.circuit.elements.push_back(circuit::stripElement(r.c, system, length, false, 1));
  sim.comment = "a line of the system impedance from port to port";
  return sim;
}

// The board of layout l, with the circuit it was designed as; throws OptionError for a strip of it
// that cannot be realized.
Simulation boardSimulation(const Layout& l, const circuit::StudyRequest& r, const Strip& system,
                           WidthSearchState& searches, const EmSettings& s) {
  Simulation sim;
  sim.model = emModel(l, r.fs, r.c, s);
  BoardCircuit board = boardCircuit(r.fs, r.c, l, system, searches);
  if (board.fault) throw unrealizableStrip(*board.fault, r.c);
  sim.circuit = std::move(board.circuit);
  sim.comment = std::string(circuit::methodName(l.method)) + " design as dimensioned (no junction effects), " +
                "with its feed lines";
  return sim;
}

}  // namespace

std::vector<std::string> emFiles(const std::string& folder, const std::vector<Layout>& layouts,
                                 const circuit::StudyRequest& r, const Defaults& defaults, const EmSettings& settings,
                                 bool line, std::vector<cli::Output>& files, MadeFolders& made) {
  FilterSpec stated = r.fs;
  stated.ripple = statedRipple(r.fs);
  WidthSearchState searches;
  EmBand band = filterBand(r.fs, stated, defaults);
  band.filter = !line;
  // The feed lines as the layouts synthesized them: the system impedance's strip.
  const Strip system = synthesizeStrip(r.c, r.fs.f0, r.fs.z0, searches);
  // Per method, or the line check once: every simulation built and checked before a folder is made.
  std::vector<std::pair<std::string, Simulation>> sims;
  for (const Layout& l : layouts) {
    const std::string dir = folder + "/" + (line ? "line" : methodFolder(l.method));
    Simulation sim =
        line ? lineSimulation(l, r, system, settings) : boardSimulation(l, r, system, searches, settings);
    setRunLength(sim.model, sim.circuit);
    const std::size_t cells = sim.model.mesh.cells();
    if (cells > EM_MAX_CELLS)
      throw OptionError{"--openems", "the " + (line ? std::string("line check") : methodFolder(l.method)) +
                                         " simulation would need " + std::to_string(cells) + " cells, more than the " +
                                         std::to_string(EM_MAX_CELLS) + " a simulation may have"};
    sims.emplace_back(dir, std::move(sim));
    if (line) break;
  }
  std::vector<std::string> written;
  made.make(folder);
  for (std::size_t i = 0; i < sims.size(); ++i) {
    const auto& [dir, sim] = sims[i];
    const Layout& l = layouts[i];
    made.make(dir);
    written.push_back(dir);
    files.push_back({dir + "/" + EM_SCRIPT, emScript(sim.model), "--openems"});
    files.push_back({dir + "/" + EM_CIRCUIT, circuitTouchstone(sim.model, sim.circuit, sim.comment), "--openems"});
    files.push_back({dir + "/" + EM_SETUP,
                     emSetupFile(sim.model, band, line ? "line" : circuit::methodName(l.method), l.compensation,
                                 layoutSummary(l, stated, r.c)),
                     "--openems"});
  }
  return written;
}

}  // namespace quendrix::layout
