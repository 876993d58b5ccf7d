// The tests an answer or a defaults-file entry must pass before it replaces a default. Every
// test requires a finite value: an infinite number (inf, or one too large for a float such as
// 1e39) and a NaN fail every test, so an answer keeps its default exactly as a zero does and a
// defaults entry is damaged.
#pragma once

#include <cmath>
#include <cstdint>

#include "design/records.h"

namespace quendrix {

// The nearest integer of a choice, halves away from zero; NaN, an infinity or a value outside
// the 32-bit range gives -2147483648, which no choice accepts. The same rule as the text layer's
// nearestInteger, for the defaults file, which is read here without the text layer.
std::int32_t nearestChoice(float x);

inline bool finite(float x) { return std::isfinite(x); }
// Greater than zero: centre frequency, bandwidth, ripple, impedance, heights, an entered T.
inline bool aboveZero(float x) { return finite(x) && x > 0; }

// Answers of the electrical dialogue. A real answer is taken when it passes its test, else the
// default; a choice is an answer already rounded by nearestInteger.
inline float positiveOr(float answer, float def) { return aboveZero(answer) ? answer : def; }
// The response: 1 or 2, else the default.
Response responseOr(std::int32_t choice, Response def);
// The skirt frequency: taken below flow or above fhigh (the band edges belong to the band), and
// not 0; else the default.
float skirtFrequencyOr(float answer, float flow, float fhigh, float def);
// The attenuation at the skirt: its magnitude when that is above 0, else the default.
float attenuationOr(float answer, float def);
// The method for the number of sections: above 0, else 1 (n entered).
inline std::int32_t methodOr(std::int32_t choice) { return choice > 0 ? choice : 1; }
// The number of sections entered: above 1, else the default.
inline std::int32_t sectionsOr(std::int32_t choice, std::int32_t def) { return choice > 1 ? choice : def; }

// Answers of the dimensional dialogue: the construction (1 or 2, else the default), and Er,
// taken above the single-precision value nearest 0.99999 (so 1 is taken and 0.99999 is not).
Medium mediumOr(std::int32_t choice, Medium def);
inline float permittivityOr(float answer, float def) { return finite(answer) && answer > 0.99999f ? answer : def; }

// Answers of the frequency-analysis dialogue. The lowest frequency: above 0 and below
// ANALYSIS_TOP (MHz); the highest: above the lowest and at most ANALYSIS_TOP; the number of
// frequencies: ANALYSIS_POINTS_MIN to ANALYSIS_POINTS_MAX. Else the default.
inline constexpr float ANALYSIS_TOP = 1.0e6f;
inline constexpr std::int32_t ANALYSIS_POINTS_MIN = 2, ANALYSIS_POINTS_MAX = 201, ANALYSIS_POINTS_DEF = 41;
inline float lowestFrequencyOr(float answer, float def) {
  return aboveZero(answer) && answer < ANALYSIS_TOP ? answer : def;
}
inline float highestFrequencyOr(float answer, float lowest, float def) {
  return finite(answer) && answer > lowest && answer <= ANALYSIS_TOP ? answer : def;
}
inline std::int32_t frequencyCountOr(std::int32_t choice) {
  return choice >= ANALYSIS_POINTS_MIN && choice <= ANALYSIS_POINTS_MAX ? choice : ANALYSIS_POINTS_DEF;
}
// The losses of the analysis (loss tangent, resistivity relative to copper, rms roughness): a
// value above 0 is taken; 0, a blank answer, a negative or a non-finite one means none (0).
inline float lossOr(float answer) { return aboveZero(answer) ? answer : 0.0f; }
// The defaults of the range: f0 - bw (not below 0) to f0 + bw; when the lowest taken lies at or
// above f0 + bw, the highest defaults to the lowest plus twice the bandwidth.
inline float lowestFrequencyDefault(float f0, float bw) { return f0 - bw > 0 ? f0 - bw : 0.0f; }
inline float highestFrequencyDefault(float f0, float bw, float lowest) {
  return f0 + bw > lowest ? f0 + bw : lowest + 2.0f * bw;
}

}  // namespace quendrix
