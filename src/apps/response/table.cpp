// The response table and the one-line design summary.
#include <cstdio>
#include <optional>

#include "cli/design_options.h"
#include "design/design.h"

#include "response/outputs.h"
#include "design/records.h"

namespace quendrix::response {

namespace {

// Formats printf-style into a 512-byte buffer; snprintf cuts longer output and still ends it with
// a null, so the result holds at most 511 characters.
std::string format(const char* layout, auto... values) {
  char buf[512];
  std::snprintf(buf, sizeof buf, layout, values...);
  return buf;
}

}  // namespace

// Puts together the response name with its trailing blanks trimmed, the ripple to three decimals,
// the order, centre, band edges and z0. It ends with the construction: ideal lines unless the
// request is physical, otherwise the stripline or microstrip dimensions in inches.
std::string designSummary(const Study& s) {
  const FilterSpec& fs = s.fs;
  std::string t = std::string(trimTrailingBlanks(responseName(fs.response)));
  // n is cast so that it matches %d.
  t += format(" %.3f dB, N = %d, f0 = %g MHz, band %g to %g MHz, z0 = %g ohms, ", fs.ripple, static_cast<int>(fs.n),
              fs.f0, fs.flow, fs.fhigh, fs.z0);
  const StudyRequest& r = s.request;
  if (!r.physical) {
    t += "ideal TEM lines";
  } else if (r.c.medium == Medium::stripline) {
    t += format("stripline B = %g in, Er = %g, T = %g in", r.c.height, r.c.er, r.c.thick);
  } else {
    t += format("microstrip H = %g in, Er = %g, T = %g in (dispersive)", r.c.height, r.c.er, r.c.thick);
  }
  return t;
}

// Port 2 gets z0, the design's required load, or the requested ohms; the final return is reached
// only for a load value outside these three.
std::string terminations(const Study& s) {
  std::string t = "port 1 in z0, port 2 in ";
  switch (s.request.load) {
    case PortLoad::Z0: return t + "z0";
    case PortLoad::REQUIRED: return t + format("the required load g(N+1)*z0 = %.3f ohms", s.ed.zload);
    case PortLoad::OHMS: return t + format("%g ohms", s.request.loadOhms);
  }
  return t;
}

std::string lossSummary(const Study& s) {
  const Losses& l = s.request.losses;
  // Returns empty for ideal lines or when no loss is set, and responseTable then writes no loss
  // line.
  if (!s.request.physical || !l.any()) return "";
  std::string t = "losses: ";
  t += l.tanDelta != 0 ? format("dielectric tan_d = %g", l.tanDelta) : "lossless dielectric";
  // This check comes before the conductor case, so a missing strip thickness overrides any
  // resistivity that was given.
  if (conductorLossNeedsThickness(s.request.c, l)) {
    t += "; lossless conductors: stripline conductor loss needs a strip thickness (--t above 0)";
  } else if (!l.conductors()) {
    t += "; perfect conductors";
    if (l.roughness != 0) t += format(" (their rms roughness of %g in changes nothing)", l.roughness);
  } else {
    // rho is a multiple of copper's resistivity, so the absolute value is printed beside it.
    t += format("; conductors %g x copper's resistivity (%g ohm m), rms roughness %g in", l.rho,
                l.rho * COPPER_RESISTIVITY, l.roughness);
  }
  return t;
}

std::string responseTable(const Study& s) {
  std::string t = "# quendrix-response: " + designSummary(s) + "; " + terminations(s) + "\n";
  if (const std::string losses = lossSummary(s); !losses.empty()) t += "# " + losses + "\n";
  // Writes one caution line for each circuit whose method gives this filter negative impedances.
  for (const Circuit& c : s.circuits) {
    if (const std::optional<NegativeImpedances> f = negativeImpedances(s.fs, s.ed, c.method))
      t += std::string("# ") + methodName(c.method) + ": caution: " + cli::negativeImpedanceFact(*f) +
           ": the network is analysed as it is, but no line has a negative impedance and this filter cannot be "
           "built; a narrower band avoids it\n";
  }
  t += "#      f_MHz";
  for (const Circuit& c : s.circuits) {
    // Each circuit's column names start with the first letter of its method name.
    const char m = methodName(c.method)[0];
    t += format("  %c_S21_dB %c_S21_deg  %c_S11_dB %c_S11_deg %c_delay_ns", m, m, m, m, m);
  }
  t += "\n";
  for (std::size_t i = 0; i < s.frequencies.size(); ++i) {
    t += format("%12.4f", s.frequencies[i]);
    // The header is built from s.circuits but the rows from s.responses, so the two must match in
    // count and order; each r[i] is the point at frequencies[i].
    for (const auto& r : s.responses) {
      const ResponsePoint& p = r[i];
      t += format("  %9.4f %9.3f  %9.4f %9.3f", reportedDb(p.s.s21Db), angleDegrees(p.s.s21Angle),
                  reportedDb(magnitudeDb(p.s.s11)), angleDegrees(p.s.s11));
      // Eleven spaces fill the width of " %10.5f" when the delay is undefined.
      t += delayDefined(p) ? format(" %10.5f", p.delay) : std::string(11, ' ');  // blank, the columns kept
    }
    t += "\n";
  }
  return t;
}

}  // namespace quendrix::response
