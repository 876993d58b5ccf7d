// The files of the full-wave check that quendrix-layout reads and writes: the set-up and result
// of an earlier simulation (for the compensation by full-wave results), and the simulation's
// script, circuit and set-up per method.
#pragma once

#include <string>
#include <vector>

#include "artwork/geometry.h"
#include "cli/placement.h"
#include "fullwave/em_result.h"
#include "circuit/study.h"

namespace quendrix::layout {

// What a fit needs from a full-wave check of method m in DIR/M: the shares the artwork was drawn
// with, the design it was drawn for, and the samples.
struct FitInput {
  std::string folder, design;
  artwork::Junction drawn;
  std::vector<fullwave::Sample> samples;
};
FitInput readFitInput(const std::string& dir, circuit::Method m, const char* option = "--compensate-em");

// A layout's summary without its compensation: the design itself.
std::string designPart(const std::string& summary);

// The full-wave check's files, per method M in DIR/M (or the line check in DIR/line): the
// openEMS script, the circuit's response between the same ports, and the set-up quendrix-em reads.
// Gives the folders written.
std::vector<std::string> emFiles(const std::string& folder, const std::vector<artwork::Layout>& layouts,
                                 const circuit::StudyRequest& r, const Defaults& defaults, bool coarse, bool line,
                                 std::vector<cli::Output>& files);

}  // namespace quendrix::layout
