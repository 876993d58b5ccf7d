// The records of a design: the default answers, the electrical inputs, the electrical
// design, the construction and the dimensional design. Plain values, shared by the console
// conversation and by quendrix-response; nothing here reads or writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "precision/precision.h"
#include "synthesis/poles.h"

namespace quendrix {

// The free-space wavelength at 1 MHz in inches, taken as 300 m (not the 299.792458 m of the
// speed of light, which would give 11802.85 inches).
inline constexpr float freeSpaceWavelength = 11811.023f;

// Text variables of the program are 20 characters, blank-padded.
inline constexpr std::size_t TEXT_LEN = 20;
std::string text20(std::string_view s);
bool isBlankText(std::string_view s);
std::string_view trimTrailingBlanks(std::string_view s);

// The passband response. The numbers are the answers and defaults-file values that choose them.
enum class Response : std::int32_t { tchebyscheff = 1, butterworth = 2 };
// The construction of the strips: microstrip (substrate height H) or stripline (ground-plane
// spacing B). The numbers are the answers and defaults-file values that choose them.
enum class Medium : std::int32_t { microstrip = 1, stripline = 2 };

// The response named by a choice already rounded to an integer (1 or 2), or none.
bool responseOf(std::int32_t choice, Response& r);
bool mediumOf(std::int32_t choice, Medium& m);
// The 20-column names the reports print: "Tchebyscheff" or "Butterworth"; "Microstrip" or
// "Stripline".
std::string responseName(Response r);
std::string mediumName(Medium m);
// The response type number nsectn and pev take (2 Butterworth, otherwise Tchebyscheff).
inline int responseType(Response r) { return static_cast<int>(r); }

// The two methods of the stub filter's design, Matthaei's and Cristal's, in the order every
// report gives them.
enum class Method { MATTHAEI, CRISTAL };
inline constexpr Method METHODS[] = {Method::MATTHAEI, Method::CRISTAL};
// "Matthaei" or "Cristal".
const char* methodName(Method m);

// The name of the defaults file, in the working folder.
inline constexpr std::string_view DEFAULTS_FILE = "Quendrix.DEF";

// The default answers of the defaults file, loaded once and never changed.
struct Defaults {
  float f0def = 0, bwdef = 0;
  Response responsedef = Response::tchebyscheff;
  float rippledef = 0, f1def = 0, a1def = 0;
  std::int32_t ndef = 2;
  float z0def = 0;
  Medium mediumdef = Medium::microstrip;
  float heightms = 0, erms = 0, thickms = 0;
  float heightsl = 0, ersl = 0, thicksl = 0;
  std::string fnedef = text20(""), fnddef = text20("");
};

// Date and time at the top of a design.
struct DesignStamp {
  std::int32_t imon = 0, iday = 0, iyr = 0, ihr = 0, imin = 0, isec = 0;
};

// The electrical inputs of one design and the values derived from them.
struct FilterSpec {
  float f0 = 0, bw = 0, flow = 0, fhigh = 0, theta1 = 0;
  Response response = Response::tchebyscheff;
  float ripple = 0;
  bool nFromSkirt = false;  // n derived from the attenuation a1 at the skirt f1; false: n entered
  float f1 = 0, fc = 0, a1 = 0, a2 = 0;
  std::int32_t n = 0;
  float z0 = 0;
};

// The electrical design: the prototype, the admittances (siemens) of both methods' stubs and
// lines, and the impedances (ohms) the reports and the dimensional step use.
struct ElectricalDesign {
  ProtoArray g;
  float ya = 0, h = 0;
  PoleArray ysm, ylm, ysc, ylc;  // admittances, Matthaei and Cristal: stubs 1..n, lines 1..n-1
  PoleArray zsm, zlm, zsc, zlc;  // the same as impedances
  PoleArray zsm2, zsc2;          // each stub position built as two equal stubs: 2·zsm, 2·zsc
  float zload = 0;
};

// The construction of the dimensional step.
struct Construction {
  Medium medium = Medium::microstrip;
  float height = 0, er = 0, thick = 0;
};

// The dimensions of the current row K (overwritten by the next row) and of the system line.
struct DimensionalDesign {
  float qwave = 0;
  float wsm = 0, wsc = 0, qwsm = 0, qwsc = 0, ersm = 0, ersc = 0;
  float wlm = 0, wlc = 0, qwlm = 0, qwlc = 0, erlm = 0, erlc = 0;
  float wzo = 0;
};

}  // namespace quendrix
