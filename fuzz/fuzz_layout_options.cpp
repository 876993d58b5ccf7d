// The command line of quendrix-layout: its own options, the refused ones of quendrix-response,
// the design's, and the defaults file they fall back on.
//
// Input: a flags byte; with its bit 0 set, the text of Quendrix.DEF up to the first 0x00, else no
// defaults file; then the argument words, separated by 0x00. The parse reads Quendrix.DEF in the
// working folder and looks up the folders of --openems, --compensate-em and --earlier-em: the
// target runs in an empty folder of its own, writes the defaults text there as Quendrix.DEF (or
// removes it), and skips argument lists with a word holding '/' or naming "..", so that no folder
// outside its own is named. Parsing makes no folder and reads no other file. The target returns to
// the folder it started in after each parse; a crash inside one leaves it in its own folder, so
// give -artifact_prefix an absolute folder (run.sh does). An argument list
// that asks for --help (or -h) is skipped: the tool prints its help instead.
//
// Properties:
//  - the parse returns or throws OptionError; any other exception, a crash, a hang or a sanitizer
//    finding is a fault;
//  - a refusal names its option and says what is wrong, with no raw control character in either;
//  - accepted options hold a construction with finite H above 0, er 1 or more, T from 0 to below
//    H, and a design within the bounds of --help (f0 above 0, a band above 0 MHz and below 2*f0,
//    2 to MAX_POLES sections, z0 above 0), the same in the layout request; vias with a drill of
//    at least MIN_VIA_DRILL, a pad wider than it and a pitch of at least the pad, a feed line
//    above 0, all finite; one or two methods; something to write; the full-wave check only for
//    microstrip and its grid options only with it; at most one way of compensating, with shares
//    from -4 to 4; the tuning only with --compensate-em.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "artwork/geometry.h"
#include "cli/defaults.h"
#include "design/design.h"
#include "fuzz_common.h"
#include "fuzz_options.h"
#include "layout/options.h"

namespace {

using namespace quendrix_fuzz;
using namespace quendrix;

// Names only what is in the working folder (the target's own) or the folder itself.
bool staysHere(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.find('/') != std::string::npos || a.find("..") != std::string::npos) return false;
  }
  return true;
}

void writeDefaults(const std::string& text) {
  FILE* f = std::fopen("Quendrix.DEF", "wb");
  if (f == nullptr) broken("cannot write Quendrix.DEF in the working folder");
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    broken("cannot write Quendrix.DEF in the working folder");
}

void checkAccepted(const layout::LayoutOptions& o, const std::string& ctx) {
  const FilterSpec& fs = o.r.fs;
  FUZZ_CHECK(isFinite(fs.f0) && fs.f0 > 0, ctx + ": f0 " + std::to_string(fs.f0));
  FUZZ_CHECK(isFinite(fs.bw) && fs.bw > 0 && static_cast<double>(fs.bw) < 2.0 * fs.f0, ctx + ": bw " + std::to_string(fs.bw));
  FUZZ_CHECK(isFinite(fs.flow) && fs.flow > 0 && isFinite(fs.fhigh) && fs.fhigh > fs.flow, ctx + ": band");
  FUZZ_CHECK(isFinite(fs.ripple) && isFinite(o.stated.ripple), ctx + ": ripple " + std::to_string(fs.ripple));
  FUZZ_CHECK(fs.n >= 2 && fs.n <= MAX_POLES, ctx + ": n " + std::to_string(fs.n));
  FUZZ_CHECK(isFinite(fs.z0) && fs.z0 > 0, ctx + ": z0 " + std::to_string(fs.z0));
  if (fs.nFromSkirt)
    FUZZ_CHECK(isFinite(fs.f1) && fs.f1 > 0 && (fs.f1 < fs.flow || fs.f1 > fs.fhigh), ctx + ": skirt " + std::to_string(fs.f1));

  const Construction& c = o.r.c;
  FUZZ_CHECK(o.r.physical, ctx + ": no construction");
  FUZZ_CHECK(isFinite(c.height) && c.height > 0, ctx + ": h " + std::to_string(c.height));
  FUZZ_CHECK(isFinite(c.er) && c.er >= 1, ctx + ": er " + std::to_string(c.er));
  FUZZ_CHECK(isFinite(c.thick) && c.thick >= 0 && c.thick < c.height, ctx + ": t " + std::to_string(c.thick));
  FUZZ_CHECK(o.lr.c.medium == c.medium && o.lr.c.height == c.height && o.lr.c.er == c.er && o.lr.c.thick == c.thick &&
                 o.lr.fs.f0 == fs.f0 && o.lr.fs.bw == fs.bw && o.lr.fs.n == fs.n && o.lr.fs.z0 == fs.z0,
             ctx + ": the layout request is not the design parsed");

  const artwork::ViaRule& v = o.lr.vias;
  FUZZ_CHECK(isFinite(v.drill) && v.drill >= artwork::MIN_VIA_DRILL, ctx + ": drill " + std::to_string(v.drill));
  FUZZ_CHECK(isFinite(v.pad) && v.pad > v.drill, ctx + ": pad " + std::to_string(v.pad));
  FUZZ_CHECK(isFinite(v.pitch) && v.pitch >= v.pad, ctx + ": pitch " + std::to_string(v.pitch));
  if (o.lr.feedLength)
    FUZZ_CHECK(isFinite(*o.lr.feedLength) && *o.lr.feedLength > 0, ctx + ": feed " + std::to_string(*o.lr.feedLength));
  FUZZ_CHECK(!o.lr.methods.empty() && o.lr.methods.size() <= 2, ctx + ": methods");

  FUZZ_CHECK(!o.prefix.empty() || o.table || !o.emFolder.empty(), ctx + ": nothing to write");
  const fullwave::EmSettings& em = o.em;
  const bool gridGiven = em.coarse || em.whole || em.edge > 0 || em.wavelengthCells > 0 || em.substrateCells > 0 ||
                         em.ringDownDb > 0 || em.margin != fullwave::EmSettings{}.margin;
  FUZZ_CHECK(!(gridGiven || o.emLine) || !o.emFolder.empty(), ctx + ": a grid option without --openems");
  FUZZ_CHECK((em.edge == 0 || (em.edge >= 0.01 && em.edge <= 5)) &&
                 (em.wavelengthCells == 0 || (em.wavelengthCells >= 10 && em.wavelengthCells <= 200)) &&
                 em.substrateCells >= 0 && em.substrateCells <= 20 && (em.margin == 0 || (em.margin >= 1 && em.margin <= 200)) &&
                 (em.ringDownDb == 0 || (em.ringDownDb >= 10 && em.ringDownDb <= 120)),
             ctx + ": a grid value beyond its bounds");
  FUZZ_CHECK((o.sharesText ? 1 : 0) + (o.fitFolder ? 1 : 0) + (o.compensate ? 1 : 0) <= 1,
             ctx + ": more than one way of compensating");
  FUZZ_CHECK(!(o.tuneWidths || !o.earlier.empty()) || o.fitFolder, ctx + ": tuning without --compensate-em");
  const artwork::Junction& j = o.lr.compensation;
  FUZZ_CHECK(isFinite(j.stub) && isFinite(j.line) && std::abs(j.stub) <= 4 && std::abs(j.line) <= 4,
             ctx + ": shares " + std::to_string(j.stub) + "," + std::to_string(j.line));
  FUZZ_CHECK(!j.fitted(), ctx + ": fitted changes from the options alone");
  FUZZ_CHECK(o.sharesText || o.compensate || !j.any(), ctx + ": shares without --shares or --compensate");
}

// The folder the fuzzer was started in (its corpus and artifacts are named from there) and the
// target's own, empty but for the defaults file, which is the working folder during each parse.
int startFolder = -1;
int ownFolder = -1;
std::string ownName;

void removeOwnFolder() {
  ::unlink((ownName + "/Quendrix.DEF").c_str());
  ::rmdir(ownName.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  ownName = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quendrix-fuzz-layout.XXXXXX";
  if (::mkdtemp(ownName.data()) == nullptr) broken("cannot make a working folder");
  std::atexit(removeOwnFolder);
  startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ownFolder = ::open(ownName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startFolder < 0 || ownFolder < 0) broken("cannot open the working folders");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::uint8_t flags = in.byte();
  const std::string defaults = (flags & 1) ? std::string(in.until(0)) : std::string();
  const std::vector<std::string> args = argumentWords(in);
  if (cli::helpRequested(args) || !staysHere(args)) return 0;
  if (::fchdir(ownFolder) != 0) broken("cannot enter the working folder");
  if (flags & 1) writeDefaults(defaults);
  else if (::unlink("Quendrix.DEF") != 0 && errno != ENOENT) broken("cannot remove Quendrix.DEF");

  layout::LayoutOptions o;
  const bool accepted = parsedOrRefused(args, [&] { o = layout::parseLayoutOptions(args); });
  if (::fchdir(startFolder) != 0) broken("cannot return to the starting folder");
  if (accepted) checkAccepted(o, "accepted " + shownArguments(args));
  return 0;
}
