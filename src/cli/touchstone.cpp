// Touchstone 1.1 files of a two-port.
#include "cli/touchstone.h"

#include <cstdio>

namespace quendrix::cli {

std::string touchstoneHeader(const std::string& z0) {
  return "# MHz S DB R " + z0 + "\n! f_MHz S11_dB S11_deg S21_dB S21_deg S12_dB S12_deg S22_dB S22_deg\n";
}

// The columns follow the header's order: f, then dB and degrees of S11, S21, S12 and S22, taken
// from indices 0 to 3 of db and deg.
std::string touchstoneRow(const TouchstoneRow& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.6f %.8f %.6f %.8f %.6f %.8f %.6f %.8f %.6f\n", r.f, r.db[0], r.deg[0], r.db[1],
                r.deg[1], r.db[2], r.deg[2], r.db[3], r.deg[3]);
  return buf;
}

}  // namespace quendrix::cli
