// Reference numbers shared by the unit tests (tests/lines, tests/synthesis, tests/circuit) and
// the benchmarks (bench/lines_bench.cpp, bench/synthesis_bench.cpp).
//
// Every row says where its numbers come from, as one of the sources below:
//   - kPrototypeTables: the classical tables of lowpass prototype element values (Matthaei,
//     Young and Jones);
//   - kWorkedExample: the worked example of the design documents (f0 = 3000 MHz,
//     bw = 900 MHz, 50 ohms) and the worked values the design documents give for each routine;
//   - kScript: an independent double-precision evaluation by tests/reference/evaluate.py
//     (run `python3 tests/reference/evaluate.py`; it prints every number it confirms);
//   - kByHand: evaluated by hand from the rule or closed form quoted in the row's comment;
//   - kRegressionGuard: this program's own output, a regression guard, no evidence of
//     correctness.
// A number quoted to d decimals is checked to half a unit of its last decimal; any wider
// tolerance says in its comment why it is that wide.
//
// The header needs nothing of the program: plain values, so that a test and a benchmark read
// the same row.
#pragma once

#include <limits>

namespace quendrix::reference {

inline constexpr const char* kPrototypeTables =
    "published table: lowpass prototype element values (Matthaei, Young and Jones)";
inline constexpr const char* kWorkedExample = "the worked example of the design documents";
inline constexpr const char* kScript =
    "independent evaluation: double precision, python3 tests/reference/evaluate.py";
inline constexpr const char* kByHand = "independent evaluation: by hand, from the rule quoted";
inline constexpr const char* kRegressionGuard =
    "this program's own output: a regression guard, no evidence of correctness";

// A value as quoted with `decimals` decimals: a result agrees when it rounds to it.
struct Quoted {
  double value;
  int decimals;
};

// For a field that has no reference value in its row.
inline constexpr Quoted kNoValue = {std::numeric_limits<double>::quiet_NaN(), 0};

enum class Response { tchebyscheff, butterworth };

// ---------------------------------------------------------------------------------------------
// Electrical synthesis
// ---------------------------------------------------------------------------------------------

// The worked design: Tchebyscheff 0.1 dB, f0 = 3000 MHz, bw = 900 MHz, z0 = 50 ohms, d = h = 1.
// Source: kWorkedExample. theta1 = (pi/2)(1 - (bw/2)/f0) is 1.33518 there; 1.3351769 is its
// single-precision value (the tests check that the program's own formula gives exactly it).
struct WorkedDesign {
  float f0Mhz, bwMhz, z0, rippleDb, level, ya, theta1;
  const char* source;
};
inline constexpr WorkedDesign kWorkedDesign = {3000.0f, 900.0f, 50.0f, 0.1f, 1.0f, 0.02f,
                                               1.3351769f, kWorkedExample};

// Prototype element values g(1)..g(n+1), to 4 decimals. The tables give 0.1 dB Tchebyscheff and
// Butterworth; tests/reference/evaluate.py reproduces every value from the closed forms.
struct PrototypeRow {
  int n;
  Response response;
  float rippleDb;  // 0 for Butterworth, which takes no ripple
  double g[6];     // g(1)..g(n+1)
  int decimals;
  const char* source;
};
inline constexpr PrototypeRow kPrototypeRows[] = {
    {2, Response::tchebyscheff, 0.1f, {0.8431, 0.6220, 1.3554}, 4, kPrototypeTables},
    {3, Response::tchebyscheff, 0.1f, {1.0316, 1.1474, 1.0316, 1.0000}, 4, kPrototypeTables},
    {4, Response::tchebyscheff, 0.1f, {1.1088, 1.3062, 1.7704, 0.8181, 1.3554}, 4, kPrototypeTables},
    {5, Response::tchebyscheff, 0.1f, {1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0000}, 4, kPrototypeTables},
    // n = 1 is not in the tables; the design documents give g(1) = 2 sin(pi/2) = 2, g(2) = 1.
    {1, Response::butterworth, 0.0f, {2.0000, 1.0000}, 4, kWorkedExample},
    {2, Response::butterworth, 0.0f, {1.4142, 1.4142, 1.0000}, 4, kPrototypeTables},
    {3, Response::butterworth, 0.0f, {1.0000, 2.0000, 1.0000, 1.0000}, 4, kPrototypeTables},
    {4, Response::butterworth, 0.0f, {0.7654, 1.8478, 1.8478, 0.7654, 1.0000}, 4, kPrototypeTables},
    {5, Response::butterworth, 0.0f, {0.6180, 1.6180, 2.0000, 1.6180, 0.6180, 1.0000}, 4, kPrototypeTables},
};

// Stub and connecting-line impedances of the worked design (1/admittance, ohms, to 2 decimals)
// by Matthaei's and by Cristal's equations.
struct StubFilterRow {
  int n;
  Response response;
  double stubOhms[5];  // stubs 1..n
  double lineOhms[4];  // lines 1..n-1
  int decimals;
  const char* source;
};

// n = 5 and 4 exercise the interior and the two stubs next to the ends.
inline constexpr StubFilterRow kMatthaeiRows[] = {
    {5, Response::tchebyscheff, {13.68, 6.91, 6.98, 6.91, 13.68}, {38.66, 35.87, 35.87, 38.66}, 2, kWorkedExample},
    {4, Response::tchebyscheff, {14.30, 7.27, 7.27, 14.30}, {38.37, 34.29, 38.37}, 2, kWorkedExample},
    {5, Response::butterworth, {27.11, 13.08, 12.64, 13.08, 27.11}, {57.21, 72.77, 72.77, 57.21}, 2, kWorkedExample},
};

// n = 3 exercises the single interior stub, n = 4 the two stubs next to the ends, n = 5 the
// general interior.
inline constexpr StubFilterRow kCristalRows[] = {
    {5, Response::tchebyscheff, {12.67, 18.22, 16.76, 18.22, 12.67}, {60.21, 84.62, 84.62, 60.21}, 2, kWorkedExample},
    {4, Response::tchebyscheff, {13.27, 18.69, 18.69, 13.27}, {58.77, 78.19, 58.77}, 2, kWorkedExample},
    {3, Response::tchebyscheff, {14.75, 21.15, 14.75}, {55.08, 55.08}, 2, kWorkedExample},
    {5, Response::butterworth, {27.63, 17.48, 16.21, 17.48, 27.63}, {65.41, 92.50, 92.50, 65.41}, 2, kWorkedExample},
};

// The electrical report of the worked design (Tchebyscheff 0.1 dB, f0 = 3000 MHz, bw = 900 MHz,
// z0 = 50 ohms) as the conversation prints it: quendrix run with the shipped Quendrix.DEF and every
// answer left empty (N = 5), and again answering 4 for N (an even design, whose load is not z0).
// Per row: the impedance of one stub at each position and of each of the two equal stubs built
// there, both methods, the connecting lines, to 3 decimals, and the required load g(n+1) z0 to 2.
// tests/reference/evaluate.py reproduces every number in double precision from the closed forms
// (kScript).
struct ElectricalReportRow {
  int n;
  double oneStubMatthaei[5], oneStubCristal[5], twoStubsMatthaei[5], twoStubsCristal[5];
  double lineMatthaei[4], lineCristal[4];
  int decimals;
  Quoted loadOhms;
  const char* source;
};
inline constexpr ElectricalReportRow kElectricalReportRows[] = {
    {5,
     {13.678, 6.908, 6.979, 6.908, 13.678},
     {12.669, 18.221, 16.759, 18.221, 12.669},
     {27.356, 13.816, 13.957, 13.816, 27.356},
     {25.339, 36.443, 33.517, 36.443, 25.339},
     {38.659, 35.874, 35.874, 38.659},
     {60.213, 84.621, 84.621, 60.213},
     3,
     {50.00, 2},
     kScript},
    {4,
     {14.303, 7.267, 7.267, 14.303},
     {13.271, 18.691, 18.691, 13.271},
     {28.606, 14.533, 14.533, 28.606},
     {26.541, 37.382, 37.382, 26.541},
     {38.373, 34.286, 38.373},
     {58.768, 78.194, 58.768},
     3,
     {67.77, 2},
     kScript},
};

// Filter order from the attenuation at a skirt frequency, bandpass mapping, passband 2550 to
// 3450 MHz, 0.1 dB ripple where it applies. 3600 MHz maps to the normalised frequency 1.2847;
// 2443.75 MHz = 2550 * 3450 / 3600 is its geometric mirror below the band, which maps to the
// same normalised frequency (so the same n and a2, by hand).
struct SkirtRow {
  Response response;
  float rippleDb, skirtMhz, wantedDb;
  int n;
  Quoted a2Db;
  const char* source;
};
inline constexpr float kSkirtFlowMhz = 2550.0f;
inline constexpr float kSkirtFhighMhz = 3450.0f;
inline constexpr SkirtRow kSkirtRows[] = {
    {Response::tchebyscheff, 0.1f, 3600.0f, 40.0f, 10, {41.73, 2}, kWorkedExample},
    {Response::tchebyscheff, 0.1f, 2443.75f, 40.0f, 10, {41.73, 2}, kByHand},
    {Response::butterworth, 0.1f, 3600.0f, 40.0f, 19, {41.35, 2}, kWorkedExample},
    // The ripple only gates a1 > am: a Butterworth order ignores it (by hand).
    {Response::butterworth, 3.0f, 3600.0f, 40.0f, 19, {41.35, 2}, kByHand},
    {Response::butterworth, 0.1f, 2443.75f, 40.0f, 19, {41.35, 2}, kByHand},
};

// Butterworth, 40 dB wanted at normalised frequency 2, for every frequency mapping:
// x = ln(10^4 - 1)/(2 ln 2) = 6.64, so n = 7 and a2 = 10 log10(1 + 2^14) = 42.14 dB.
struct NormalisedTwoRow {
  float wantedDb;
  int n;
  Quoted a2Db;
  const char* source;
};
inline constexpr NormalisedTwoRow kButterworthAtNormalisedTwo = {40.0f, 7, {42.14, 2}, kScript};

// The order rule: the integer part of x + 0.999 taken in single precision, at least 2, and 2
// when x + 0.999 is not finite; a sum at or above 2^31 saturates at the largest int.
// x = 9.0005 -> 9, 9.002 -> 10, 2 -> 2 and 2.5 -> 3 are the design documents' own examples
// (kWorkedExample); the other rows are the rule applied by hand (kByHand).
struct OrderRuleRow {
  float x;
  int n;
};
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr OrderRuleRow kOrderRuleRows[] = {
    {9.0005f, 9},       {9.002f, 10},      {9.0f, 9},           {40.0f, 40},
    {40.2f, 41},        {2.0f, 2},         {2.5f, 3},           {2.002f, 3},
    {1.0f, 2},          {0.0f, 2},         {-0.5f, 2},          {-7.0f, 2},
    {-3.0e9f, 2},       {kInfinity, 2},    {-kInfinity, 2},     {std::numeric_limits<float>::quiet_NaN(), 2},
    {2147483520.0f, 2147483520},  // the largest float below 2^31
    {2147483648.0f, std::numeric_limits<int>::max()},
    {1.0e30f, std::numeric_limits<int>::max()},
};

// ---------------------------------------------------------------------------------------------
// Microstrip (inches, GHz)
// ---------------------------------------------------------------------------------------------

// Static analysis (Hammerstad-Jensen with thickness and cover corrections), five significant
// figures.
struct MicrostripStaticRow {
  const char* name;
  float er, h1, h2, t, w;
  Quoted weff, ef, zo, zoa;  // kNoValue where the source gives none
  const char* source;
};
inline constexpr MicrostripStaticRow kMicrostripStaticRows[] = {
    {"er2.2_u3", 2.2f, 0.031f, 10.0f, 0.0f, 0.093f,
     {0.093, 6}, {1.8782, 4}, {50.917, 3}, {69.781, 3}, kWorkedExample},
    {"er9.8_u1", 9.8f, 0.025f, 10.0f, 0.0f, 0.025f,
     {0.025, 6}, {6.5790, 4}, {49.289, 3}, kNoValue, kWorkedExample},
    {"thick_strip", 2.2f, 0.031f, 10.0f, 0.0014f, 0.094f,
     {0.09667, 5}, {1.8725, 4}, {49.749, 3}, kNoValue, kWorkedExample},
    {"cover_close_above", 2.2f, 0.2f, 0.5f, 0.0f, 0.6f,
     {0.6, 6}, {1.7965, 4}, {46.656, 3}, kNoValue, kWorkedExample},
    // A cover more than 100 heights away does nothing, and only ratios of lengths enter: the
    // u = 3 line of the first row, scaled up, gives that row's worked values again.
    {"cover_beyond_100_heights", 2.2f, 0.2f, 25.0f, 0.0f, 0.6f,
     {0.6, 6}, {1.8782, 4}, {50.917, 3}, {69.781, 3}, kWorkedExample},
};

// Dispersion (Kirschning-Jansen permittivity, Jansen-Kirschning impedance) of the first two
// static rows, zero thickness, no cover (h2 = 10).
struct MicrostripDispersionRow {
  const char* name;
  float er, h1, w, fGhz;
  Quoted eff, zof;
  const char* source;
};
inline constexpr MicrostripDispersionRow kMicrostripDispersionRows[] = {
    {"er2.2_u3_10GHz", 2.2f, 0.031f, 0.093f, 10.0f, {1.9081, 4}, {51.207, 3}, kWorkedExample},
    {"er9.8_u1_10GHz", 9.8f, 0.025f, 0.025f, 10.0f, {6.9282, 4}, {49.729, 3}, kWorkedExample},
};

// Width synthesis (mswh): widths to three significant figures, effective permittivity at f to
// three decimals. The search stops anywhere within 0.01 % of zod, so a width is fixed only to
// about its fourth figure.
struct MicrostripWidthRow {
  const char* name;
  float er, fGhz, h1, h2, t, zod;
  Quoted w, eff;
  const char* source;
};
inline constexpr float kMicrostripTolerance = 0.0001f;  // relative, the search's own stop
inline constexpr MicrostripWidthRow kMicrostripWidthRows[] = {
    {"er2.2_t1.4mil_50ohm", 2.2f, 10.0f, 0.031f, 10.0f, 0.0014f, 50.0f, {0.0941, 4}, {1.903, 3}, kWorkedExample},
    {"er2.2_t1.4mil_100ohm", 2.2f, 10.0f, 0.031f, 10.0f, 0.0014f, 100.0f, {0.0257, 4}, {1.762, 3}, kWorkedExample},
    {"er2.2_t1.4mil_20ohm", 2.2f, 10.0f, 0.031f, 10.0f, 0.0014f, 20.0f, {0.321, 3}, {2.061, 3}, kWorkedExample},
    {"er9.8_t0.2mil_50ohm", 9.8f, 10.0f, 0.025f, 10.0f, 0.0002f, 50.0f, {0.0243, 4}, {6.894, 3}, kWorkedExample},
    {"er10.2_5GHz_30ohm", 10.2f, 5.0f, 0.05f, 10.0f, 0.0007f, 30.0f, {0.117, 3}, {7.964, 3}, kWorkedExample},
    // The estimate 0.0944 is too narrow here: the first step doubles it, then the search
    // works back.
    {"er2.2_static_50ohm", 2.2f, 0.0f, 0.031f, 10.0f, 0.0f, 50.0f, {0.0956, 4}, {1.881, 3}, kWorkedExample},
    {"air_50ohm", 1.0f, 10.0f, 0.031f, 10.0f, 0.0f, 50.0f, {0.152, 3}, {1.000, 3}, kWorkedExample},
};

// Where Wheeler's estimate becomes unrealizable (below 0.000025 inch). Source: kWorkedExample:
// on er 9.8, h1 0.025 the limit lies near 227 ohms, and 250 ohms gives an estimate of "about
// 0.00001 inch". Held to 0.000001 inch, that estimate is tighter than the words: the last digit
// is this program's own output, a regression guard.
struct MicrostripLimit {
  float er, fGhz, h1, h2, t;
  float realizableOhms, unrealizableOhms;  // just below and just above the limit
  float refusedOhms;                       // well above it
  float refusedEstimate, refusedEstimateWithin;
  const char* source;
};
inline constexpr float kMicrostripSmallestEstimate = 0.000025f;
inline constexpr MicrostripLimit kMicrostripLimit = {9.8f,   10.0f,    0.025f,    10.0f, 0.0f, 226.0f,
                                                     228.0f, 250.0f, 0.00001f, 0.000001f, kWorkedExample};

// ---------------------------------------------------------------------------------------------
// Stripline (inches)
// ---------------------------------------------------------------------------------------------

// Analysis (slzo): Wheeler's thick strip, Cohn's zero-thickness strip with Hilberg's closed form
// of K/K', and the wide strip, five significant figures.
struct StriplineImpedanceRow {
  const char* name;
  float b, er, t, w;
  Quoted zo;
  const char* source;
};
inline constexpr StriplineImpedanceRow kStriplineImpedanceRows[] = {
    {"narrow_er2.2_50ohm", 0.062f, 2.2f, 0.0f, 0.05146f, {50.000, 3}, kWorkedExample},
    {"narrow_k_above_rsqrt2", 0.1f, 1.0f, 0.0f, 0.05f, {100.50, 2}, kWorkedExample},
    {"narrow_k_below_rsqrt2", 0.1f, 1.0f, 0.0f, 0.1f, {65.399, 3}, kWorkedExample},
    {"narrow_er4", 0.1f, 4.0f, 0.0f, 0.1f, {32.699, 3}, kWorkedExample},
    {"wide", 0.1f, 1.0f, 0.0f, 0.2f, {38.606, 3}, kWorkedExample},
    {"thick_er2.2_50ohm", 0.062f, 2.2f, 0.0014f, 0.0477f, {49.999, 3}, kWorkedExample},
    // A thin strip is a case of its own, already near the zero-thickness 65.399.
    {"thick_t_over_b_0.01", 0.1f, 1.0f, 0.001f, 0.1f, {63.856, 3}, kWorkedExample},
    {"thick_t_over_b_0.1", 0.1f, 1.0f, 0.01f, 0.1f, {55.516, 3}, kWorkedExample},
    // w/b = 1.5 still takes the elliptic-integral form; the wide-strip form takes over just
    // above it, a few parts in a million lower.
    {"narrow_at_w_over_b_1.5", 1.0f, 2.2f, 0.0f, 1.5f, {32.7322, 4}, kWorkedExample},
    {"wide_just_above_1.5", 1.0f, 2.2f, 0.0f, 1.5000001f, {32.7321, 4}, kWorkedExample},
};

// Width synthesis (slwb): the width found and the impedance reached, which slwb returns.
struct StriplineWidthRow {
  const char* name;
  float b, er, t, zoWanted;
  Quoted w, zoReturned;
  // When set, the impedance reached need only lie this close to zoReturned (ohms): the source
  // says "within" that much, since the search may stop anywhere inside its tolerance.
  float zoWithin;
  const char* source;
};
inline constexpr float kStriplineTolerance = 0.001f;  // relative to the wanted impedance
inline constexpr StriplineWidthRow kStriplineWidthRows[] = {
    // The zero-thickness estimate inverts the narrow-strip analysis: no step is needed.
    {"zero_t_50ohm", 0.062f, 2.2f, 0.0f, 50.0f, {0.05146, 5}, {50.000, 3}, 0.0f, kWorkedExample},
    // Needs the complementary modulus of the estimate in double precision: in float the
    // estimate lands on 249.97 ohms.
    {"zero_t_250ohm", 0.062f, 2.2f, 0.0f, 250.0f, {0.000327, 6}, {250.00, 2}, 0.0f, kWorkedExample},
    {"thick_50ohm", 0.062f, 2.2f, 0.0014f, 50.0f, {0.04770, 5}, {49.999, 3}, 0.0f, kWorkedExample},
    {"thick_150ohm", 0.062f, 2.2f, 0.0014f, 150.0f, {0.001862, 6}, {150.03, 2}, 0.0f, kWorkedExample},
    // The width 0.1265 is the design documents' (kWorkedExample); they give the impedance as
    // 19.999, cut rather than rounded. Wheeler's thick-strip formula at this width gives
    // 19.99961 ohms (kScript), checked here to 4 decimals.
    {"thick_er10.2_20ohm", 0.125f, 10.2f, 0.0007f, 20.0f, {0.1265, 4}, {19.9996, 4}, 0.0f, kScript},
    // Below about 16.5/sqrt(er) ohms the estimate is held at 5.2953 b; the search then widens
    // the strip by 1 % of that per step (about 15 steps for 10 ohms, 130 for 5 ohms).
    {"zero_t_10ohm", 0.062f, 2.2f, 0.0f, 10.0f, {0.367, 3}, {10.0, 2}, 0.01f, kWorkedExample},
    {"zero_t_5ohm", 0.062f, 2.2f, 0.0f, 5.0f, {0.760, 3}, {5.0, 2}, 0.005f, kWorkedExample},
};

// Zero thickness on b 0.062, er 2.2: the estimate passes below 0.00005 inch at about 326 ohms.
struct StriplineLimit {
  float b, er, t;
  float realizableOhms, unrealizableOhms;
  const char* source;
};
inline constexpr float kStriplineSmallestWidth = 0.00005f;
inline constexpr StriplineLimit kStriplineLimit = {0.062f, 2.2f, 0.0f, 325.0f, 327.0f, kWorkedExample};

// Ways a stripline synthesis ends as an unrealizable width.
struct StriplineFailureRow {
  const char* name;
  float b, er, t, zoWanted;
  float wLow, wHigh;    // range of the width returned
  bool wFinite;         // false: the estimate was not a number
  bool zoStillWanted;   // the estimate failed, so zo is the wanted impedance
  float zoLow, zoHigh;  // otherwise: range of the impedance of the last width
  const char* source;
};
inline constexpr StriplineFailureRow kStriplineFailureRows[] = {
    // Estimate "about 0.000028 inch": the range is that one figure's rounding.
    {"zero_t_350ohm", 0.062f, 2.2f, 0.0f, 350.0f, 0.000027f, 0.000029f, true, true, 0, 0, kWorkedExample},
    // Estimate 0.000097 inch accepted, but its impedance is below 185: narrowing the strip
    // passes 0.00005 inch at "about 183 ohms" (the design documents' words; the range is ours).
    {"thick_185ohm", 0.062f, 2.2f, 0.0014f, 185.0f, 0.0f, 0.00005f, true, false, 182.5f, 184.0f, kWorkedExample},
    // Estimate zero or negative (wo smaller than deltaw), from about 190 to 230 ohms.
    {"thick_190ohm", 0.062f, 2.2f, 0.0014f, 190.0f, -1.0f, 0.0f, true, true, 0, 0, kWorkedExample},
    {"thick_230ohm", 0.062f, 2.2f, 0.0014f, 230.0f, -1.0f, 0.0f, true, true, 0, 0, kWorkedExample},
    // Estimate not a number, from about 245 ohms: the base of Wheeler's power is negative.
    {"thick_245ohm", 0.062f, 2.2f, 0.0014f, 245.0f, 0, 0, false, true, 0, 0, kWorkedExample},
    {"thick_400ohm", 0.062f, 2.2f, 0.0014f, 400.0f, 0, 0, false, true, 0, 0, kWorkedExample},
    // Strip as thick as the spacing, and thicker: inputs the design leaves undefined; how the
    // search ends on them is this program's choice.
    {"t_equal_b", 0.062f, 2.2f, 0.062f, 50.0f, -1.0f, 0.0f, true, true, 0, 0, kRegressionGuard},
    {"t_above_b", 0.062f, 2.2f, 0.1f, 50.0f, 0, 0, false, true, 0, 0, kRegressionGuard},
    // 0.02 ohm needs w/b near 1300; at 1 % of the held estimate per step the search gives up
    // at its step limit (this program's own), near w/b = 535, with the impedance of that width.
    {"step_limit_0.02ohm", 0.062f, 13.0f, 0.0f, 0.02f, 30.0f, 36.0f, true, false, 0.045f, 0.052f, kRegressionGuard},
};

// ---------------------------------------------------------------------------------------------
// Frequency response of the designs (ideal lines, f0 = 3000 MHz, 50 ohms)
// ---------------------------------------------------------------------------------------------

// Attenuation in dB between the circuit's own terminations, z0 at both ports (quendrix-response's
// default), unless a row says otherwise. The distributed filter is not the lumped prototype: Cristal's equations
// carry the prototype onto the stub network almost exactly, Matthaei's fit the stub's frequency
// dependence about the band edge and grow less accurate as the band widens. So a design is held
// to what it asks for within a bound that says why it is that wide, and its measured figures are
// checked to the decimals quoted.
namespace figures {

// What a design asks for: the prototype ripple, and the Butterworth band edge 10 log10 2
// (kByHand).
inline constexpr double kRippleDb = 0.1;
inline constexpr double kButterworthEdgeDb = 3.0102999566398120;

// Bounds. Cristal: 0.005 dB about the prototype inside the band (measured +0.0015 at 30 %), and
// 0.001 dB at the edges (measured 1e-5); a wrong element or termination moves these by tenths of
// a dB. Up to 60 % bandwidth Cristal's ripple stays within 0.01 dB (measured +0.009).
inline constexpr double kCristalWithin = 0.005;
inline constexpr double kCristalEdgeWithin = 0.001;
inline constexpr double kCristalWideBandWithin = 0.01;
// Matthaei at 30 %: the ripple comes out a third high (0.1335 dB): at least the prototype's, at
// most half as much again. Its Butterworth edge is off by +0.095 dB at N = 5 and by -0.133 dB
// at N = 19: 0.15 and 0.2 dB bounds. Its ripple error at 60 % (0.136 dB) stays below 0.2 dB.
inline constexpr double kMatthaeiRippleAtMost = 0.15;
inline constexpr double kMatthaeiEdgeWithin = 0.15;
inline constexpr double kMatthaeiLongEdgeWithin = 0.2;
inline constexpr double kMatthaeiWideBandErrorBelow = 0.2;
// Between equal terminations (the default) an even design shows the prototype ripple: Matthaei
// from the prototype's (less 1e-4 dB for the grid) to 0.16 dB (measured up to 0.1495 at N = 6,
// 30 %).
inline constexpr double kMatthaeiEvenRippleAtMost = 0.16;
inline constexpr double kMatthaeiEvenRippleBelowBy = 1e-4;
// Outside the band the stub filter falls faster than the lumped estimate a2: its response is a
// function of cos(theta) with zeros at 0 and 2 f0. The prototype's characteristic function taken
// at |cos(theta)|/cos(theta1) gives 12.00 dB at 3600 MHz (Butterworth 12.44 dB) against the lumped
// 10.14 dB (11.22 dB), so an N = 5 design exceeds a2 by up to about 2.5 dB: 3 dB is the bound.
// The derived N = 10 and 19 designs exceed their a2 by up to 6.2 dB: 7 dB.
inline constexpr double kSkirtAboveA2AtMost = 3.0;
inline constexpr double kDerivedSkirtAboveA2AtMost = 7.0;

// Measured figures, in dB: this program's own, confirmed by tests/reference/evaluate.py, which
// designs the same filters in double precision and cascades their ideal lines (kScript). A ripple
// is the largest attenuation on a 4000-interval grid of the band, as the tests take it. A figure
// whose fourth decimal lies near a rounding boundary is quoted to one decimal more or less, so
// that the program's float designs and the script's double ones round alike.
struct MethodFigures {
  Quoted matthaei, cristal;
};
inline constexpr const char* kMeasuredSource = kScript;

// Tchebyscheff 0.1 dB, N = 5, 900 MHz (the worked example).
inline constexpr MethodFigures kWorkedRipple = {{0.1335, 4}, {0.10145, 5}};
inline constexpr MethodFigures kWorkedEdge = {{0.1335, 4}, {0.1000, 4}};
inline constexpr MethodFigures kWorkedAt3600 = {{12.546, 3}, {11.9525, 4}};
// Butterworth, N = 5, same band.
inline constexpr MethodFigures kButterworthEdge = {{3.1050, 4}, {3.0103, 4}};
inline constexpr MethodFigures kButterworthAt3600 = {{12.64, 2}, {12.27, 2}};
// N derived from 40 dB at 3600 MHz: Tchebyscheff N = 10, Butterworth N = 19. (The even N = 10
// design with port 2 in g(11) z0 gives 46.51 and 45.87 dB.)
inline constexpr MethodFigures kDerivedTchebyscheffAt3600 = {{46.35, 2}, {45.77, 2}};
inline constexpr MethodFigures kDerivedButterworthAt3600 = {{47.54, 2}, {46.11, 2}};
inline constexpr MethodFigures kDerivedButterworthEdge = {{2.8766, 4}, {3.0103, 4}};
// Tchebyscheff 0.1 dB, N = 5, at 300, 900 and 1800 MHz (10, 30 and 60 %).
inline constexpr double kBandwidthsMhz[] = {300.0, 900.0, 1800.0};
inline constexpr MethodFigures kRippleByBandwidth[] = {
    {{0.1036, 4}, {0.10015, 5}}, {{0.1335, 4}, {0.10145, 5}}, {{0.2361, 4}, {0.10926, 5}}};
// Even N, Tchebyscheff 0.1 dB, 30 %: the passband loss measured independently of this program
// (quoted to 0.001 dB in the issue on terminations) and confirmed by the script: N = 4 between
// z0 and z0, N = 6 between z0 and z0 (Matthaei's 0.14950 sits on a rounding boundary at three
// decimals: quoted to four), and N = 4 with port 2 in the required load g(5) z0 = 67.769 ohms
// that the electrical report gives (--load required).
inline constexpr MethodFigures kEvenN4Ripple = {{0.115, 3}, {0.100, 3}};
inline constexpr MethodFigures kEvenN6Ripple = {{0.1495, 4}, {0.104, 3}};
inline constexpr MethodFigures kEvenN4RequiredLoadRipple = {{0.396, 3}, {0.327, 3}};

}  // namespace figures

// Properties every stub filter of lossless commensurate lines must have (Pozar: a lossless
// reciprocal network has a unitary, symmetric S-matrix), checked on the designs below. The
// expected values are exact; each bound says what rounding it leaves room for.
namespace physics {

// Odd and even orders, both responses, narrow to very wide bands, and the extremes of N, as
// quendrix-response takes them (--response, --ripple, --n, --bw at f0 = 3000 MHz).
struct Design {
  const char* response;
  const char* ripple;
  int n;
  const char* bwMhz;
};
inline constexpr double kF0Mhz = 3000.0;
inline constexpr Design kDesigns[] = {
    {"tchebyscheff", "0.1", 5, "900"},  {"tchebyscheff", "0.1", 4, "900"},   {"tchebyscheff", "0.5", 6, "300"},
    {"tchebyscheff", "0.01", 3, "1800"}, {"tchebyscheff", "0.1", 2, "900"},  {"tchebyscheff", "0.2", 15, "600"},
    {"butterworth", "0.1", 5, "900"},   {"butterworth", "0.1", 4, "300"},    {"butterworth", "0.1", 9, "1500"},
    {"butterworth", "0.1", 40, "900"},
};

// |S11|^2 + |S21|^2 = 1 and orthogonal columns: sums of order 1, which double rounding leaves
// about 1e-13 off; 1e-9 still catches a lossy or non-reciprocal element, or a wrong reference
// impedance, by many decades. The same bound holds S21 of a matched design to 0 dB.
inline constexpr double kUnitaryWithin = 1e-9;
// Mirror about f0 and repetition every 2 f0, compared in dB (relative) and in |S11| (absolute):
// the same double rounding, the same bound. The phase turn of (n-1)·180 degrees is compared in
// radians after a long cascade: 1e-7.
inline constexpr double kMirrorWithin = 1e-9;
inline constexpr double kPhaseTurnWithin = 1e-7;
// Odd designs are matched at f0: impedances held in float leave |S11| near 1e-7; below 1e-5.
inline constexpr double kMatchedS11Below = 1e-5;
// Simple zeros at 0 and 2 f0: 20 log10 2 dB per doubling of the distance (by hand), to 1e-4 dB
// at the small offsets taken, where the first-order law holds that well; there the attenuation
// is far above 40 dB, and at 2 f0 itself above 200 dB.
inline constexpr double kPerDoublingDb = 6.0205999132796239;
inline constexpr double kPerDoublingWithin = 1e-4;
inline constexpr double kNearZeroBelowDb = -40.0;
inline constexpr double kAtZeroBelowDb = -200.0;
// Group delay mirrored about f0, relative to the delay itself: both sides take the same centred
// difference of a double phase over f0/10000, which divides its rounding by that small step;
// 1e-6 leaves room for it and still catches an asymmetric element.
inline constexpr double kDelayMirrorWithin = 1e-6;

// The electrical length of a strip: the design sizes each strip a quarter wave at f0 with a
// free-space wavelength of 300 m at 1 MHz (c taken as 3e8 m/s); the analysis takes the speed of
// light, 299 792 458 m/s (exact, SI definition of the metre). A strip built to the design's
// length is a quarter wave at f0 times their ratio (kByHand): 0.99930819, 0.069 % below f0,
// 2.075 MHz at 3 GHz.
inline constexpr double kSpeedOfLightMps = 299792458.0;
inline constexpr double kDesignSpeedMps = 3e8;
inline constexpr double kQuarterWaveRatio = kSpeedOfLightMps / kDesignSpeedMps;
// The strip lengths are floats (about 6e-8 relative), and so is sqrt(eff): the quarter-wave
// frequency agrees with f0 times the ratio to 2e-7 relative, far inside the 6.9e-4 shift.
inline constexpr double kQuarterWaveRatioWithin = 2e-7;

}  // namespace physics

// ---------------------------------------------------------------------------------------------
// Losses of the strips (SI units: metres, Hz, ohms, nepers per metre)
// ---------------------------------------------------------------------------------------------
namespace losses {

inline constexpr const char* kPozar =
    "published example: stripline losses by Wheeler's incremental-inductance rule (Pozar, Microwave Engineering)";

// Pozar's stripline example: b = 0.32 cm, er = 2.20, t = 0.01 mm, w = 0.266 cm (50 ohms), copper,
// tan_d = 0.001, at 10 GHz. Pozar quotes each figure to the decimals kept here; evaluate.py
// recomputes them from the closed forms (alpha_d 0.1554, Rs 0.02606, alpha_c 0.1219, 2.409 dB/m).
struct StriplineExample {
  double b, er, t, w, z0, fHz, tanDelta;
  Quoted alphaD, rs, alphaC, dbPerMetre;
  const char* source;
};
inline constexpr StriplineExample kPozarStripline = {
    0.0032, 2.20, 0.01e-3, 0.266e-2, 50.0, 10e9, 0.001, {0.155, 3}, {0.026, 3}, {0.122, 3}, {2.41, 2}, kPozar};

// Hammerstad and Bekkadal's roughness factor 1 + (2/pi)·atan(1.4·(Delta/delta)^2) (kScript): 1 for a
// smooth surface, 1 + (2/pi)·atan(1.4) = 1.6051 where the rms roughness equals the skin depth,
// 1.9955 at ten skin depths, and never 2.
struct RoughnessRow {
  double roughnessOverSkinDepth;
  Quoted factor;
};
inline constexpr RoughnessRow kRoughnessRows[] = {{0.0, {1.0, 6}}, {0.5, {1.2143, 4}}, {1.0, {1.6051, 4}},
                                                  {2.0, {1.8875, 4}}, {10.0, {1.9955, 4}}};

// Cohn's estimate of the mid-band dissipation loss of a bandpass filter, 4.343·sum(g_k/(w·Q_k))
// dB, w the fractional bandwidth and Q_k the unloaded Q of resonator k (here a stub, Q = beta/(2
// alpha) of its strip at the quarter-wave frequency). The estimate counts the resonators only: the
// quarter-wave connecting lines of a stub filter hold energy too, and have a lower Q than the
// stubs (on the worked example's microstrip 300 to 390 against 390 to 410), and its group delay
// at f0, which the estimate takes as sum(g_k)/(w·omega0), is 0.6 to 2.3 % longer. So the exact
// loss lies above the estimate by a few percent (measured on the worked example in microstrip,
// copper, tan_d 0.0009: Matthaei 3.3 %, Cristal 5.8 %; 10 % bandwidth: 0.7 % and 2.1 %), and
// below 1.1 times it. A loss in dB taken for nepers, or a stub pair's Q halved, falls far outside.
inline constexpr double kCohnRatioAtLeast = 1.0;
inline constexpr double kCohnRatioBelow = 1.1;

// Passband loss of the worked example (3000 MHz, 900 MHz, N = 5) and of a 10 % design (300 MHz)
// in microstrip on H = 0.031", Er = 2.2, T = 0.0014", copper (smooth), tan_d = 0.0009, between
// z0 and z0: the insertion loss at f0 and the largest in the passband, dB. Source:
// kRegressionGuard, quendrix-response's figures (the README quotes them). The conversation's
// analysis of the same design, construction and losses must print the same figures in its
// summary: it analyses the strips it dimensioned with the same routines, and the same losses.
struct PassbandLossRow {
  const char* bwMhz;
  figures::MethodFigures atF0, largest;
};
inline constexpr PassbandLossRow kPassbandLossRows[] = {
    {"900", {{0.2585, 4}, {0.2738, 4}}, {{0.7518, 4}, {0.7276, 4}}},
    {"300", {{0.7410, 4}, {0.7535, 4}}, {{1.7401, 4}, {1.7616, 4}}},
};

}  // namespace losses

}  // namespace quendrix::reference
