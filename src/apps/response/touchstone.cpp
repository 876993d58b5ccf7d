// Touchstone 1.1 files of the response, both ports referenced to z0.
#include <charconv>
#include <cstdio>

#include "cli/touchstone.h"
#include "response/outputs.h"

namespace quendrix::response {

namespace {

// The shortest text that reads back as the same float.
std::string shortest(float x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string touchstoneName(const std::string& prefix, Method m) {
  return prefix + (m == Method::MATTHAEI ? "-matthaei.s2p" : "-cristal.s2p");
}

std::string touchstoneFile(const Study& s, std::size_t m) {
  const Circuit& c = s.circuits[m];
  const double z0 = s.fs.z0;
  std::string t = std::string("! Quendrix frequency response, ") + methodName(c.method) + " design\n";
  t += "! " + designSummary(s) + "\n";
  if (const std::string losses = lossSummary(s); !losses.empty()) t += "! " + losses + "\n";
  // The data are the network between z0 and z0 whatever load the table has on port 2.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", z0);
  t += std::string("! Both ports are referenced to z0 = ") + buf + " ohms, as the option line says";
  t += s.request.load == PortLoad::Z0 ? std::string(", as in the table: ") + terminations(s) + ".\n"
                                      : "; the table of this run has " + terminations(s) + ".\n";
  t += cli::touchstoneHeader(shortest(s.fs.z0));
  for (const double f : s.frequencies) {
    const SParameters p = analyse(c, f, z0, z0);
    const double s21 = reportedDb(p.s21Db), a21 = angleDegrees(p.s21Angle);
    // S12 = S21: the network is reciprocal.
    t += cli::touchstoneRow({f, {reportedDb(magnitudeDb(p.s11)), s21, s21, reportedDb(magnitudeDb(p.s22))},
                             {angleDegrees(p.s11), a21, a21, angleDegrees(p.s22)}});
  }
  return t;
}

}  // namespace quendrix::response
