// The files of the full-wave check that quendrix-layout reads and writes: the set-up and result
// of an earlier simulation (for the compensation by full-wave results), and the simulation's
// script, circuit and set-up per method.
#pragma once

#include <string>
#include <vector>

#include "artwork/geometry.h"
#include "cli/options.h"
#include "cli/placement.h"
#include "circuit/study.h"
#include "fullwave/em.h"
#include "fullwave/workflow.h"

namespace quendrix::layout {

// What a fit needs from a full-wave check of method m in DIR/M: the shares the artwork was drawn
// with, the design it was drawn for, and the samples. Throws OptionError naming `option` for a
// file that cannot be read or says too little.
fullwave::FitInput readFitInput(const std::string& dir, circuit::Method m, const char* option = "--compensate-em");

// What the set-up text of such a check says was drawn, into `in`: its "# design: " line, the
// shares (share-stub, share-line) and the changes of each strip numbered from 1 in order
// (extra-stub-K, extra-line-K, widen-stub-K, widen-line-K). False when it does not give the design
// and both shares as finite numbers.
bool readDrawn(const std::string& setup, fullwave::FitInput& in);

// A strip of a board that cannot be realized, in the words of the other layout errors: the
// construction's option (--microstrip, --stripline) and "METHOD STRIP (Z ohms) needs an
// unrealizable strip width".
cli::OptionError unrealizableStrip(const fullwave::BoardFault& fault, const Construction& c);

// The folders a run made for the full-wave files: removed again, the last first, unless the run
// kept them (keep), so that a run refused once they are made leaves none behind. A folder that is
// not empty is left as it is.
class MadeFolders {
 public:
  MadeFolders() = default;
  ~MadeFolders();
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  // Makes the folder when it is not there yet; throws OptionError naming `option` when it cannot.
  void make(const std::string& path, const char* option = "--openems");
  void keep() { made_.clear(); }

 private:
  std::vector<std::string> made_;
};

// The full-wave check's files, per method M in DIR/M (or the line check in DIR/line): the
// openEMS script, the circuit's response between the same ports, and the set-up quendrix-em reads.
// Gives the folders written. Every simulation is built and checked first: a board with a strip
// that cannot be realized (unrealizableStrip), or a grid of more than EM_MAX_CELLS, throws
// OptionError before any folder is made; then the folders are made (in `made`), throwing
// OptionError for one that cannot be.
std::vector<std::string> emFiles(const std::string& folder, const std::vector<artwork::Layout>& layouts,
                                 const circuit::StudyRequest& r, const Defaults& defaults,
                                 const fullwave::EmSettings& settings, bool line, std::vector<cli::Output>& files,
                                 MadeFolders& made);

}  // namespace quendrix::layout
