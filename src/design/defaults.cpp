// The defaults file: its entries, their tests and the fault that names the first one refused.
#include "design/defaults.h"

#include <array>
#include <cmath>

#include "design/answers.h"
#include "design/design.h"
#include "textio/fields.h"

namespace quendrix {

namespace {

const std::array<std::string, 18> LABELS = {
    text20("1st line."),          text20("Fo."),
    text20("Bandwidth."),         text20("Response Type."),
    text20("Ripple."),            text20("Skirt Frequency."),
    text20("Skirt Attenuation."), text20("# of Sections, N."),
    text20("System Impedance: Zo"), text20("ustrip or Stripline."),
    text20("Microstrip`s H."),    text20("Microstrip`s Er."),
    text20("Microstrip`s T."),    text20("Stripline`s B."),
    text20("Stripline`s Er."),    text20("Stripline`s T."),
    text20("Elec Store Filename."), text20("Dimen Store Filename"),
};

// The file's lines in order: each entry takes the next record, and the first failure is kept.
struct Reader {
  const RecordSource& next;
  std::optional<DefaultsFault> fault;
  int line = 0;
  std::string current;

  bool fail(bool ended) {
    fault = DefaultsFault{line, LABELS[static_cast<std::size_t>(line - 1)], ended, ended ? "" : current};
    return false;
  }

  // The next record, or the fault of a file that ends before it.
  std::optional<std::string> record() {
    ++line;
    std::optional<std::string> r = next();
    if (!r) fail(true);
    current = r.value_or("");
    return r;
  }

  bool title() { return record().has_value(); }

  // A number line in F13.0.
  bool number(float& value) {
    const std::optional<std::string> r = record();
    if (!r) return false;
    const std::optional<float> v = defaultsNumber(*r);
    if (!v) return fail(false);
    value = *v;
    return true;
  }

  template <typename Test>
  bool real(float& value, Test test) {
    if (!number(value)) return false;
    return test(value) ? true : fail(false);
  }

  // A choice line: the number read, converted to the nearest integer, then tested.
  template <typename Choice>
  bool choice(Choice& value, bool (*of)(std::int32_t, Choice&)) {
    float temp = 0;
    if (!number(temp)) return false;
    return of(nearestChoice(temp), value) ? true : fail(false);
  }

  // A name line in A20: the first 20 columns, padded with blanks; all blanks is refused.
  bool name(std::string& value) {
    const std::optional<std::string> r = record();
    if (!r) return false;
    readText(std::string_view(*r).substr(0, 20), 20, value);
    return isBlankText(value) ? fail(false) : true;
  }
};

bool sectionsOf(std::int32_t i, std::int32_t& n) {
  n = i;
  return i >= 2;
}

}  // namespace

std::optional<float> defaultsNumber(std::string_view record) {
  std::string_view field = record.substr(0, 13);
  field = field.substr(0, field.find(','));
  float value = 0;
  if (readReal(field, 0, value) != FieldStatus::OK) return std::nullopt;
  return value;
}

const std::string& defaultsLabel(int line) { return LABELS.at(static_cast<std::size_t>(line - 1)); }

DefaultsResult parseDefaults(const RecordSource& next) {
  DefaultsResult result;
  Defaults& d = result.defaults;
  Reader r{next, std::nullopt, 0, ""};
  const auto atLeastOne = [](float x) { return finite(x) && x >= 1; };
  const bool ok = [&] {
    if (!r.title()) return false;
    if (!r.real(d.f0def, aboveZero)) return false;
    if (!r.real(d.bwdef, aboveZero)) return false;
    if (!r.choice(d.responsedef, responseOf)) return false;
    if (!r.real(d.rippledef, finite)) return false;

    // The band edges of the loaded design; the edges belong to the band.
    const BandValues band = bandValues(d.f0def, d.bwdef);
    const float flow = band.flow;
    const float fhigh = band.fhigh;
    if (!r.real(d.f1def, [&](float x) { return aboveZero(x) && (x < flow || x > fhigh); })) return false;
    if (!r.real(d.a1def, finite)) return false;
    d.a1def = std::fabs(d.a1def);
    if (!r.choice(d.ndef, sectionsOf)) return false;
    if (!r.real(d.z0def, aboveZero)) return false;
    if (!r.choice(d.mediumdef, mediumOf)) return false;
    if (!r.real(d.heightms, aboveZero)) return false;
    if (!r.real(d.erms, atLeastOne)) return false;
    if (!r.real(d.thickms, [&](float x) { return finite(x) && x >= 0 && x < d.heightms; })) return false;
    if (!r.real(d.heightsl, aboveZero)) return false;
    if (!r.real(d.ersl, atLeastOne)) return false;
    if (!r.real(d.thicksl, [&](float x) { return finite(x) && x >= 0 && x < d.heightsl; })) return false;
    if (!r.name(d.fnedef)) return false;
    return r.name(d.fnddef);
  }();
  if (!ok) result.fault = r.fault;
  return result;
}

}  // namespace quendrix
