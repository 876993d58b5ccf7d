// The options that give the design of a filter.
#include "cli/design_options.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "design/design.h"

namespace quendrix::cli {

// Each option is taken by value, so the shared constant tables keep their own group; the copy gets
// the caller's group and is appended in the table's order.
void addOptions(std::vector<KnownOption>& table, std::span<const KnownOption> options, int group) {
  for (KnownOption o : options) {
    o.group = group;
    table.push_back(o);
  }
}

// The %g format gives six significant digits without trailing zeros, so 3000 shows as "3000" and
// 1e30 as "1e+30"; 64 bytes hold any double this way.
std::string shown(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", x);
  return buf;
}

// An empty result from wholeNumber becomes this option's error, with the text quoted as typed.
int wholeValue(const std::string& name, const std::string& text) {
  const std::optional<int> x = wholeNumber<int>(text);
  if (!x) throw OptionError{name, "'" + text + "' is not a whole number"};
  return *x;
}

// realValue reads in double precision; a value that is finite there but past single precision,
// such as 1e39, becomes infinite on the narrowing and is refused here.
float floatValue(const std::string& name, const std::string& text) {
  const double x = realValue(name, text);
  const float f = static_cast<float>(x);
  if (!std::isfinite(f)) throw OptionError{name, "'" + text + "' is out of range"};
  return f;
}

std::string lowerCase(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

namespace {

// The value of a real option: typed, or the default. `from` names where a default came from.
struct Value {
  float x;
  std::string said;  // the value as the messages show it
};

// A typed value is quoted as typed; a fallback is quoted in %g with its source, such as "3000
// (default)", and every later message about the option uses that wording.
Value floatOption(const GivenOptions& p, const std::string& name, float fallback, const std::string& from) {
  if (p.has(name)) {
    const std::string& t = p.value(name);
    return Value{floatValue(name, t), t};
  }
  // A default passes the same test as a typed value.
  if (!std::isfinite(fallback)) throw OptionError{name, shown(fallback) + " (" + from + ") is not a finite number"};
  return Value{fallback, shown(fallback) + " (" + from + ")"};
}

}  // namespace

// The checks run f0, bw, response, ripple, sections, z0, each throwing before the next is read, so
// the first fault in that order is the one reported; f0Said is written only when everything
// passes.
FilterSpec electricalData(const GivenOptions& p, const Defaults& d, std::string& f0Said) {
  const std::string dflt = "default";
  FilterSpec fs;
  // Centre frequency and band.
  const Value f0 = floatOption(p, "--f0", d.f0def, dflt);
  if (!(f0.x > 0)) throw OptionError{"--f0", f0.said + " must be greater than 0"};
  const Value bw = floatOption(p, "--bw", d.bwdef, dflt);
  // The bound is computed in double, so doubling a large f0 cannot overflow; with f0 = 3000, bw
  // must be below 6000.
  if (!(bw.x > 0) || !(static_cast<double>(bw.x) < 2.0 * f0.x))
    throw OptionError{"--bw", bw.said + " must be greater than 0 and less than 2*f0 (" + shown(2.0 * f0.x) + ")"};
  fs.f0 = f0.x;
  fs.bw = bw.x;
  const BandValues band = bandValues(fs.f0, fs.bw);
  // The band edges come from bandValues, and a lower edge that is not above 0 is refused on its
  // own, apart from the 2*f0 bound.
  if (!(band.flow > 0)) throw OptionError{"--bw", bw.said + " leaves no band above 0 MHz"};
  fs.flow = band.flow;
  fs.fhigh = band.fhigh;
  fs.theta1 = band.theta1;

  // Response and ripple.
  fs.response = d.responsedef;
  if (p.has("--response")) {
    // Compared in lower case so that "Butterworth" matches, while the message quotes the name as
    // typed.
    const std::string name = lowerCase(p.value("--response"));
    if (name == "tchebyscheff") {
      fs.response = Response::tchebyscheff;
    } else if (name == "butterworth") {
      fs.response = Response::butterworth;
    } else {
      throw OptionError{"--response", "'" + p.value("--response") + "' is neither tchebyscheff nor butterworth"};
    }
  }
  const Value ripple = floatOption(p, "--ripple", d.rippledef, dflt);
  // A Butterworth design with a defaulted ripple skips this check, so a default of 0 does not stop
  // it; a ripple that is typed is always checked.
  if ((fs.response != Response::butterworth || p.has("--ripple")) && !(ripple.x > 0))
    throw OptionError{"--ripple", ripple.said + " must be greater than 0"};
  fs.ripple = ripple.x;  // a Butterworth design carries it into the order formula only

  // Number of sections: entered, or derived from the skirt.
  const bool derived = p.has("--skirt") || p.has("--attenuation");
  // Either skirt option selects derivation, and the other one then takes its default.
  if (derived) {
    if (p.has("--n")) throw OptionError{"--n", "cannot be combined with --skirt or --attenuation"};
    const Value f1 = floatOption(p, "--skirt", d.f1def, dflt);
    if (!(f1.x > 0) || !(f1.x < fs.flow || f1.x > fs.fhigh))
      throw OptionError{"--skirt", f1.said + " must be a frequency above 0 outside the passband " + shown(fs.flow) +
                                       " to " + shown(fs.fhigh) + " MHz"};
    const Value a1 = floatOption(p, "--attenuation", d.a1def, dflt);
    if (!(a1.x > 0) || !(a1.x > fs.ripple))
      throw OptionError{"--attenuation", a1.said + " must be greater than 0 and than the ripple (" + shown(fs.ripple) + " dB)"};
    fs.nFromSkirt = true;
    fs.f1 = f1.x;
    fs.a1 = a1.x;
    // --attenuation is blamed when it was typed; otherwise --skirt, the only other way into this
    // branch.
    const std::string culprit = p.has("--attenuation") ? "--attenuation" : "--skirt";
    // nsectn fails outright, or (an attenuation whose power ratio overflows single precision)
    // falls back on 2 sections that do not reach it; a2 is otherwise at least a1, less the
    // order formula's allowance of 0.001 section.
    const SkirtOrder order = sectionsFromSkirt(fs.ripple, fs.a1, fs.f1, fs.flow, fs.fhigh, fs.response);
    fs.fc = order.fc;
    fs.n = order.n;
    fs.a2 = order.a2;
    // The 0.99 factor tolerates a small shortfall: with a1 = 40, any a2 of 39.6 dB or more passes.
    // The negated comparison also refuses an a2 that does not compare at all.
    if (!order.ok || !(fs.a2 >= 0.99f * fs.a1))
      throw OptionError{culprit, "no number of sections reaches " + shown(fs.a1) + " dB at " + shown(fs.f1) + " MHz"};
    if (fs.n > MAX_POLES)
      throw OptionError{culprit, shown(fs.a1) + " dB at " + shown(fs.f1) + " MHz needs " + std::to_string(fs.n) +
                                     " sections, more than " + std::to_string(MAX_POLES)};
  } else {
    fs.nFromSkirt = false;
    // said holds what the message quotes: "5 (default)" for a default of 5, or the text as typed.
    std::string said = std::to_string(d.ndef) + " (default)";
    fs.n = d.ndef;
    if (p.has("--n")) {
      said = p.value("--n");
      fs.n = wholeValue("--n", said);
    }
    // The same range applies to a typed count and to the default.
    if (fs.n < 2 || fs.n > MAX_POLES)
      throw OptionError{"--n", said + " must be from 2 to " + std::to_string(MAX_POLES)};
  }

  const Value z0 = floatOption(p, "--z0", d.z0def, dflt);
  if (!(z0.x > 0)) throw OptionError{"--z0", z0.said + " must be greater than 0"};
  fs.z0 = z0.x;

  f0Said = f0.said;
  return fs;
}

// Both flags are refused here; constructionData would otherwise quietly take microstrip.
void checkConstructionFlags(const GivenOptions& p) {
  if (p.has("--microstrip") && p.has("--stripline"))
    throw OptionError{"--stripline", "cannot be combined with --microstrip"};
}

ConstructionData constructionData(const GivenOptions& p, const Defaults& d) {
  const std::string dflt = "default";
  ConstructionData r;
  // Construction.
  r.physical = p.has("--microstrip") || p.has("--stripline");
  // These are refused before any value is read, so an ideal design never reports a bad --h.
  for (const char* name : {"--h", "--er", "--t"}) {
    if (!r.physical && p.has(name)) throw OptionError{name, "needs --microstrip or --stripline"};
  }
  if (r.physical) {
    const bool ms = p.has("--microstrip");
    r.c.medium = ms ? Medium::microstrip : Medium::stripline;
    // Each default comes from the chosen medium's own field: heightms for microstrip, heightsl for
    // stripline.
    const Value h = floatOption(p, "--h", ms ? d.heightms : d.heightsl, dflt);
    if (!(h.x > 0)) throw OptionError{"--h", h.said + " must be greater than 0"};
    const Value er = floatOption(p, "--er", ms ? d.erms : d.ersl, dflt);
    if (!(er.x >= 1)) throw OptionError{"--er", er.said + " must be 1 or more"};
    const Value t = floatOption(p, "--t", ms ? d.thickms : d.thicksl, dflt);
    // Checked after h, so the message can quote h as it was given or defaulted.
    if (!(t.x >= 0) || !(t.x < h.x)) throw OptionError{"--t", t.said + " must be 0 or more and less than --h (" + h.said + ")"};
    r.c.height = h.x;
    r.c.er = er.x;
    r.c.thick = t.x;
  }

  return r;
}

// z0AtFault decides which option is blamed: --z0, with its value, or otherwise the bandwidth.
OptionError impedanceError(const ImpedanceFault& f, const FilterSpec& fs) {
  const std::string what = std::string("the ") + methodName(f.method) + " design has no finite impedance for " +
                           stripName(f.stub, f.k);
  if (!f.z0AtFault) return OptionError{"--bw", what};
  return OptionError{"--z0", what + " with z0 = " + shown(fs.z0) + " ohms"};
}

std::string negativeImpedanceFact(const NegativeImpedances& f) {
  char z[32];
  // Three decimals: -12.5 shows as "-12.500".
  std::snprintf(z, sizeof z, "%.3f", f.first.z);
  std::string what = std::string("the ") + methodName(f.first.method) + " design has a negative impedance for " +
                     stripName(f.first.stub, f.first.k) + " (" + z + " ohms)";
  // The count includes the first strip, so a count of 3 adds "and 2 more".
  if (f.count > 1) what += " and " + std::to_string(f.count - 1) + " more";
  return what;
}

// The fact with advice added; --bw is blamed whichever strip it is.
OptionError negativeImpedanceError(const NegativeImpedances& f) {
  return OptionError{"--bw", negativeImpedanceFact(f) + ": no strip can be drawn for it; a narrower band avoids it"};
}

// The bracketed values are literal text; they are not read from builtInDefaults or from a
// Quendrix.DEF.
std::string electricalHelp() {
  return R"(Electrical data (built-in defaults in brackets; a Quendrix.DEF in the working folder replaces
them with its own values):
  --f0 MHZ             centre frequency [3000]
  --bw MHZ             passband bandwidth, below 2*f0 [900]
  --response NAME      tchebyscheff or butterworth [tchebyscheff]
  --ripple DB          Tchebyscheff passband ripple, above 0 [0.1]
  --n N                number of sections, 2 to 40 [5]
  --skirt MHZ          skirt frequency outside the passband [3600]
  --attenuation DB     attenuation wanted at the skirt frequency, above the ripple [40]
                       (either of these two derives N from them instead of --n)
  --z0 OHMS            system impedance [50]
)";
}

// These option lines have no heading of their own and are printed to follow the electrical part;
// their bracketed values are literal text as well.
std::string constructionHelp() {
  return R"(  --microstrip         microstrip: each strip with its synthesized width, its quarter-wave
                       length at f0, and the frequency-dependent impedance and effective
                       permittivity of the microstrip model (dispersion)
  --stripline          stripline: synthesized widths, dispersion-free
  --h INCHES           dielectric thickness H, or stripline ground-plane spacing B
                       [microstrip 0.031, stripline 0.062]
  --er ER              relative dielectric constant, 1 or more [2.2]
  --t INCHES           strip thickness, 0 or more and below --h [0.0014]
)";
}

}  // namespace quendrix::cli
