// quendrix-layout: the artwork of a designed filter.
#include "layout/program.h"

#include "layout/compensate.h"
#include "layout/faults.h"
#include "layout/fullwave_files.h"
#include "layout/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <variant>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "circuit/study.h"
#include "cli/defaults.h"
#include "cli/options.h"
#include "cli/placement.h"
#include "fullwave/compensation.h"
#include "fullwave/em.h"
#include "artwork/board.h"
#include "artwork/board_files.h"
#include "artwork/files.h"
#include "artwork/geometry.h"

namespace quendrix::layout {

using namespace quendrix::artwork;
using namespace quendrix::fullwave;
using circuit::Method;
using cli::OptionError;

namespace {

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

// The last part of a path: the name the files of a prefix carry inside their folder.
std::string baseNameOf(const std::string& prefix) {
  const std::size_t slash = prefix.find_last_of('/');
  return slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

// When the job file says it was made: SOURCE_DATE_EPOCH where it is set (a reproducible build of
// the files), else now; UTC, ISO 8601.
std::string creationDate() {
  std::time_t t = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = std::strtoll(epoch, &end, 10);
    if (end != epoch && *end == '\0' && v >= 0) t = static_cast<std::time_t>(v);
  }
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

cli::OptionError boardError(const artwork::BoardFault& f, bool mm) {
  const std::string method = circuit::methodName(f.method);
  if (f.kind == artwork::BoardFault::Kind::MARGIN_TOO_SMALL)
    return {"--board-margin", lengthSaid(f.length, mm) + " leaves no room for the via fence and its gap to the " +
                                  method + " copper: give at least " + lengthSaid(f.limit, mm)};
  return {"--feed-length", "the " + method + " launches reach " + lengthSaid(f.length, mm) +
                               " from the ports, within their gap of the end stubs (" + lengthSaid(f.limit, mm) +
                               " away): give a longer --feed-length"};
}

// The test board's files of every layout: the fabrication set (--board) and the KiCad footprint
// library and board (--kicad); the boards are all built, and checked, before any file is.
void boardFiles(const LayoutOptions& o, const std::vector<Layout>& layouts, std::vector<cli::Output>& files,
                MadeFolders& made) {
  if (!o.board && !o.kicad) return;
  std::vector<artwork::Board> boards;
  for (const Layout& l : layouts) {
    std::variant<artwork::Board, artwork::BoardFault> b = buildBoard(l, o.boardRule, o.r.c.medium);
    if (auto* fault = std::get_if<artwork::BoardFault>(&b)) throw boardError(*fault, o.mm);
    boards.push_back(std::move(std::get<artwork::Board>(b)));
  }
  const Units u{o.mm};
  const std::string base = baseNameOf(o.prefix);
  const std::string created = o.board ? creationDate() : "";
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const Layout& l = layouts[i];
    const std::string summary = layoutSummary(l, o.stated, o.r.c);
    const std::string name = base + "-" + methodFolder(l.method);
    if (o.board) {
      for (BoardFile& f : fabricationSet(l, boards[i], o.boardRule, o.r.c, summary, name, u, created))
        files.push_back({o.prefix + "-" + methodFolder(l.method) + f.suffix, std::move(f.bytes), "--board"});
    }
    if (o.kicad) {
      files.push_back({o.prefix + ".pretty/" + name + ".kicad_mod",
                       kicadFootprint(l, boards[i], o.boardRule, name, summary), "--kicad"});
      files.push_back({o.prefix + "-" + methodFolder(l.method) + ".kicad_pcb",
                       kicadBoard(l, boards[i], o.boardRule, o.r.c, base, name, summary), "--kicad"});
      files.push_back({o.prefix + "-" + methodFolder(l.method) + ".kicad_pro", kicadProject(l, name), "--kicad"});
    }
  }
  if (o.kicad) made.make(o.prefix + ".pretty", "--kicad");
}

}  // namespace

int layoutMain(const std::vector<std::string>& args) {
  if (cli::helpRequested(args)) {
    return cli::printHelp(layoutHelp());
  }
  try {
    const LayoutOptions o = parseLayoutOptions(args);
    const LayoutRequest& lr = o.lr;
    const circuit::StudyRequest& r = o.r;
    const FilterSpec& stated = o.stated;
    LayoutResult result;
    std::string fits;
    if (o.fitFolder) {
      FullWaveDrawing drawn = drawByFullWave(o);
      result.layouts = std::move(drawn.layouts);
      fits = std::move(drawn.report);
    } else {
      result = buildLayouts(lr);
    }
    if (result.fault) throw faultError(*result.fault, o.mm);
    const Units u{o.mm};
    std::vector<cli::Output> files;
    if (!o.prefix.empty()) {
      for (const Layout& l : result.layouts) {
        const std::string summary = layoutSummary(l, stated, r.c);
        files.push_back({fileName(o.prefix, l.method, "gbr"), gerberFile(l, summary, r.c, u), "--prefix"});
        files.push_back({fileName(o.prefix, l.method, "drl"), drillFile(l, summary, u), "--prefix"});
        files.push_back({fileName(o.prefix, l.method, "dxf"), dxfFile(l, u), "--prefix"});
        files.push_back({fileName(o.prefix, l.method, "svg"), svgPreview(l, summary, u), "--prefix"});
      }
    }
    std::vector<std::string> staleResults;
    MadeFolders made;
    boardFiles(o, result.layouts, files, made);
    if (!o.emFolder.empty()) {
      staleResults = emFiles(o.emFolder, result.layouts, r, o.defaults, o.em, o.emLine, files, made);
    }
    cli::Placement placement(std::move(files));
    // Where the junctions take most of a line, say so with the compensation or the full-wave check.
    if (o.fitFolder || o.sharesText || o.compensate || !o.emFolder.empty()) {
      for (const Layout& l : result.layouts) fits += crowdingCaution(l, o.mm);
    }
    if (!fits.empty()) cli::writeStandardOutput(fits);
    if (o.table) {
      // The design line without the method: the table holds both.
      std::string designLine = layoutSummary(result.layouts.front(), stated, r.c);
      designLine = designLine.substr(designLine.find(", ") + 2);
      cli::writeStandardOutput(dimensionTable(result.layouts, designLine, u));
    }
    // The results of an earlier simulation in those folders belong to another set-up: removed, so
    // that neither quendrix-em --report nor a fit takes them for this one's. The new files are
    // written beside them by now, so the folders take the removal; should it fail all the same,
    // nothing is replaced yet.
    for (const std::string& dir : staleResults) {
      for (const char* name : {EM_RESULT, EM_TOUCHSTONE}) {
        const std::string path = dir + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
          throw OptionError{"--openems", "cannot remove the earlier result " + path + ": " + std::strerror(errno)};
      }
    }
    placement.complete();
    made.keep();
    return 0;
  } catch (const OptionError& e) {
    std::fprintf(stderr, "quendrix-layout: %s: %s\n", e.option.c_str(), e.what.c_str());
    return 2;
  }
}


}  // namespace quendrix::layout
