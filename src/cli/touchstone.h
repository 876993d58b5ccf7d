// Touchstone 1.1 files of a two-port, as every tool of the project writes them: frequencies in
// MHz, S-parameters in dB and degrees, S11 S21 S12 S22 on each line.
#pragma once

#include <string>

namespace quendrix::cli {

// One frequency: f in MHz, then S11, S21, S12 and S22, each as its magnitude in dB and its angle
// in degrees.
struct TouchstoneRow {
  double f = 0;
  double db[4] = {0, 0, 0, 0};
  double deg[4] = {0, 0, 0, 0};
};

// The option line "# MHz S DB R <z0>" (z0 as the caller writes it) and the line naming the
// columns.
std::string touchstoneHeader(const std::string& z0);
// A data line: f to 1e-6 MHz, each magnitude to 1e-8 dB and each angle to 1e-6 degree.
std::string touchstoneRow(const TouchstoneRow& r);

}  // namespace quendrix::cli
