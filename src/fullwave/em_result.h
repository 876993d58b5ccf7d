// The result of a full-wave simulation as the script writes it: S11 and S21 at each frequency.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace quendrix::fullwave {

using Complex = std::complex<double>;

// One frequency of a two-port: MHz, and S11 and S21 (the boards are mirror-symmetric and
// reciprocal: S22 = S11, S12 = S21).
struct Sample {
  double f = 0;
  Complex s11, s21;
};

// The samples read from a file, with the fault that stops the reading ("" when none); the run's
// cells and seconds with the result file.
struct SamplesResult {
  std::vector<Sample> samples;
  long long cells = 0;
  double seconds = 0;
  std::string fault;
};
// The script's result file: comment lines "#" (among them "# cells N" and "# seconds S"), then
// "f S11re S11im S21re S21im" a line.
SamplesResult parseResult(const std::string& text);

// The frequencies of the check, MHz: 2·f0/FREQUENCY_STEPS apart from that step up to 2·f0. The
// script computes the S-parameters there, and the set-up records f0, so the grid a result must
// hold is known from the set-up alone.
inline constexpr int FREQUENCY_STEPS = 800;

// The largest set-up, result or Touchstone file of the check that is read. Each is 800 lines of
// under a hundred bytes, some 80 kB; a file a hundred times that is none of them, and reading it
// is not attempted.
inline constexpr std::size_t MAX_CHECK_FILE_BYTES = std::size_t{8} << 20;
std::vector<double> checkFrequencies(double f0);

// How far |S11|² + |S21|² may rise above 1 before a result counts as not passive. The engine's
// de-embedded ports are right to a few hundredths of a dB: 0.05 dB too much in |S21| of a
// lossless board is 1.2 % of power (the coarse line check's run reaches 0.7 %). Twice that is
// allowed, 0.11 dB; a garbled result (a column swapped, a value scaled) lies far beyond it.
inline constexpr double PASSIVITY_TOLERANCE = 0.025;
// Near 2·f0 every stub is a half wave, a short at its junction, and the lines between the stubs
// are half-wave resonators that little couples to the ports: their ring-down outlasts any run
// the set-up allows, and the result there is resolved to a few per cent only (the compensated
// worked example's board, half or whole, reaches 1.027 at 1.98·f0 at the end of its run and 1.045
// ten periods earlier). From HALF_WAVE_FROM·f0 up, |S11|² + |S21|² may reach 1 +
// HALF_WAVE_TOLERANCE; a garbled result still lies far beyond it.
inline constexpr double HALF_WAVE_FROM = 1.9;
inline constexpr double HALF_WAVE_TOLERANCE = 0.1;

// The script's result file read and judged against the set-up's grid (checkFrequencies(f0)): its
// last line ended; one sample at each frequency of the grid, in order, each within a thousandth
// of the grid's step of it; every value finite and |S11|² + |S21|² at most 1 + PASSIVITY_TOLERANCE
// (1 + HALF_WAVE_TOLERANCE from HALF_WAVE_FROM·f0 up).
// The first fault found, in words, when it is not.
SamplesResult checkedResult(const std::string& text, double f0);

// The lines both Touchstone files of the check share (MHz, S in dB and degrees, both ports
// referenced to z0): the option line with its column names, and one data row.
std::string touchstoneHeader(double z0);
std::string touchstoneRow(double f, const Complex& s11, const Complex& s21, const Complex& s22);

// The whitespace-separated words of a line; a finite real read whole from text.
std::vector<std::string> words(const std::string& line);
bool finiteReal(const std::string& text, double& v);
// Whether a finite real converts to a long long (its whole part in range).
bool countFits(double v);
// The lines of a text, a carriage return before each line end dropped.
std::vector<std::string> textLines(const std::string& text);

}  // namespace quendrix::fullwave
