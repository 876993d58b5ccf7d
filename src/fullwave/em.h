// The full-wave check of the artwork: a simulation of the copper as drawn, for the openEMS FDTD
// engine, written as a script for its Python interface, with the circuit's response beside it.
// Values in, texts out; nothing here reads or writes files.
//
// The model (lengths in millimetres, as the script works in them):
// - microstrip: the substrate (er, H) fills the whole box; the ground plane is the box's bottom
//   face (a perfect conductor); the copper is a sheet of no thickness on top of the substrate,
//   drawn as the rectangles of the artwork (feeds, lines, stubs with the copper over their via
//   pads);
// - stripline: the dielectric (er, B) fills the box between its bottom and top faces, the two
//   ground planes (perfect conductors); the centre conductor is a sheet half way between them.
//   Its thickness T is carried by the width: each strip is drawn as the sheet whose impedance
//   (Cohn's exact zero-thickness solution) is that of the strip as built, of thickness T, by the
//   formula the design dimensions it with (Wheeler's), so the sheet is a little wider than the
//   strip (0.1 mm for the worked example's 50-ohm line); a strip of thickness T resolved by the
//   grid would need a cell of T across it and cut the time step by some three;
// - each via is a perfectly conducting cylinder of the drill's diameter from the ground to the
//   copper (stripline: from ground to ground, through the strip), with a mesh line through its
//   centre in x and y so that the grid holds it;
// - each feed line goes on beyond its port by a port section: an openEMS microstrip port
//   excites and measures the line there, and its reference plane is moved back to the artwork's
//   port, so the S-parameters are those of the drawn board between its two ports, both
//   referenced to z0. In stripline the port measures between the strip and the lower ground, its
//   current probe around the whole strip, and port 1 drives the field above the strip as the
//   mirror image of the field below, so that it launches the stripline's own mode and not the
//   parallel-plate mode between the grounds, which a drive on one side alone would;
// - the box reaches `margin` beyond the copper in y and, in microstrip, above the substrate, and
//   is closed by perfectly matched layers of 8 cells on every face but the grounds;
// - the mesh: lines by the thirds rule at every copper edge (a third of the edge resolution on
//   the copper's side, two thirds off it: the FDTD grid resolves the edge current's peak), no
//   cell wider than a fortieth of the wavelength in the substrate at the highest frequency, and
//   neighbouring cells within a ratio of 1.4; four cells across the substrate (stripline: eight
//   between the strip and each ground);
// - the excitation is a Gaussian pulse covering 0 to 2·f0; the response is the Fourier transform
//   of the ports' signals up to the run's end, and that end is a time fixed by the set-up alone
//   (runPeriods), so that the same drawing gives the same result to the bit on any machine,
//   busy or idle: the engine's own energy check, which comes by the wall clock, is off. The time
//   is the one the filter needs to ring down by 50 dB: at 40 dB the filter still rings, and the
//   cut leaves a ripple of about 0.1 dB in |S21|, 1/T (about 90 MHz) from crest to crest, that
//   would pass for the board's own. A ring-down longer than 150 periods of f0 (50 ns at 3 GHz) is
//   cut there (the run's longest); the script then says so in its log.
//
// The ring-down (runPeriods): once the pulse is in, the energy in the box decays, in the end at
// the rate of the circuit's pole nearest the jw axis. A pole of decay s (the field falling as
// exp(-s·t)) lends the group delay a peak of 1/s at its resonance, and the other poles add to
// it, so the longest group delay of the circuit within its -3 dB band, tau, bounds 1/s from
// above. The energy, the field squared, falls by L dB in L/(20·log10(e))·(1/s) = L/8.686·(1/s),
// so the run lasts the pulse and L/8.686·tau: by then the energy in the box has fallen by at
// least L dB, with L = 50 dB (40 dB coarse), the criterion the engine's energy check ended the
// run at before. The worked example's coarse runs bear it out: their energy falls at 1/s of
// about 0.7·tau, and is some 10 dB below L when the run ends.
#pragma once

#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "artwork/geometry.h"
#include "fullwave/em_result.h"

namespace quendrix::fullwave {

// The full-wave check works on the artwork as drawn.
using namespace quendrix::artwork;

// How fine the simulation is: the default follows the rules above; coarse halves the resolution
// (a twentieth of a wavelength, 0.3 mm at the edges, two cells across the substrate, the run
// lasting a ring-down of 40 dB) for a quick look or a check of the set-up.
struct EmSettings {
  bool coarse = false;
  bool whole = false;    // the whole board, not the half beside a magnetic wall (the check of the symmetry)
  // mm, beyond the copper in y and, in microstrip, above the substrate; 0 for the rule's own:
  // 20 mm in microstrip; in stripline, where the grounds on both sides hold the field to the
  // strip (it falls as exp(-pi·d/B) with the distance d, by 1e-7 at 5·B), the absorbing layers
  // begin 5·B beyond the copper.
  double margin = 0;
  // The grid and the run given outright, each 0 for the rule's own (fine or coarse): the cell at
  // the copper's edges, mm; the largest cell, as the number of them in a wavelength at 2·f0 in
  // the substrate; the cells across the substrate; the ring-down the run lasts for, dB.
  double edge = 0, wavelengthCells = 0, ringDownDb = 0;
  int substrateCells = 0;
};

// The grid lines of one axis, mm, ascending.
struct EmMesh {
  std::vector<double> x, y, z;
  std::size_t cells() const { return (x.size() - 1) * (y.size() - 1) * (z.size() - 1); }
};

// The most cells a simulation's grid may have: 100 million. The worked example's board takes about
// half a million at the default resolution, and with feed lines to the artwork's reach some 5
// million; an engine of this kind needs some hundred bytes a cell, so a hundred million is ten
// gigabytes and days of a run: beyond it lies a set-up made by mistake (a board far too long for
// its frequency), not one anyone means to run.
inline constexpr std::size_t EM_MAX_CELLS = 100'000'000;

// Grid lines through `fixed` (sorted; lines closer than `merge` become one, half way between),
// from the lowest to the highest, the gaps filled so that no cell is wider than `maxStep` and
// neighbouring cells differ by at most `ratio` (a little more across gaps of a few cells).
std::vector<double> smoothLines(std::vector<double> fixed, double maxStep, double ratio, double merge);

// Everything the simulation of one layout is made of, mm.
struct EmModel {
  std::string title;          // what is simulated, one line
  double h = 0, er = 1;       // substrate (stripline: the dielectric between the grounds, B)
  bool stripline = false;     // a strip between grounds at z = 0 and z = h, not a microstrip
  double stripZ() const { return stripline ? h / 2.0 : h; }  // the copper's height
  double f0 = 0;              // MHz
  double z0 = 50;             // reference impedance of both ports, ohms
  struct Box {
    double x0, y0, x1, y1;
  };
  // The board is mirror-symmetric about the through line's centre line (y = 0), and the quasi-TEM
  // mode the ports drive is even about that plane, where the magnetic field has no tangential
  // part: a magnetic wall there gives the same answer from the half y >= 0, in half the cells.
  // Each port, on half its line, then carries half the line's current at the same voltage: its
  // reference is 2·z0.
  bool symmetric = true;      // the half y >= 0 with a magnetic wall at y = 0
  std::vector<Box> copper;    // sheets at z = stripZ()
  std::vector<Point> vias;    // centres
  double viaRadius = 0;
  double feedWidth = 0;
  double port1 = 0, port2 = 0;  // the artwork's ports (x)
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMax = 0;  // the box
  double margin = 20;         // the box beyond the copper in y (microstrip: and above the substrate)
  double portLength = 0;      // the port section beyond each artwork port
  double feedShift = 0, measurementShift = 0;  // from the box's end, along the port section
  EmMesh mesh;
  double endLevelDb = 50;     // the ring-down the run waits for, dB (40 coarse)
  double maxPeriods = 150;    // the longest run, periods of f0 of simulated time
  double runPeriods = 150;    // the run's simulated time, periods of f0: setRunLength sets it
  bool runCut = false;        // the ring-down is longer than maxPeriods: the run is cut there
  std::vector<double> frequencies;  // MHz, where the S-parameters are computed: checkFrequencies(f0)
};

// The width of the sheet of no thickness that stands for a stripline strip of width w and
// thickness t between grounds b apart (any unit): the one whose impedance is the strip's (slzo).
double sheetWidth(double b, double er, double t, double w);

// The simulation of layout l (inches) on construction c.
EmModel emModel(const Layout& l, const FilterSpec& fs, const Construction& c, const EmSettings& s);

// A plain line of the system impedance between two ports, as long as the layout's board from
// port to port: the check of the whole path from artwork to Touchstone file (its |S21| is 0 dB
// less the line's small losses, its |S11| far below -20 dB).
EmModel emLineModel(const Layout& l, const FilterSpec& fs, const Construction& c, const EmSettings& s);

// The run's length (runPeriods, runCut) from the ring-down of circuit c, the circuit the board was
// drawn for (see above): its group delay at 10 times the check's frequencies over 0 to 2·f0.
void setRunLength(EmModel& m, const circuit::Circuit& c);

// The Gaussian pulse's length, periods of f0: the engine's pulse covering 0 to 2·f0 lasts
// 2·9/(2·pi) periods of its half-width f0.
inline constexpr double EM_PULSE_PERIODS = 9.0 / 3.14159265358979323846;

// The script for openEMS's Python interface that builds and runs the simulation in the folder
// it lies in and writes em-result.txt there (EM_RESULT).
std::string emScript(const EmModel& m);

// The circuit the board was drawn for, between its ports: the designed circuit of method m in
// the construction (no junctions) with the feed lines drawn at both ends; for the line check,
// the line alone. Its response at the model's frequencies, as a Touchstone file.
std::string circuitTouchstone(const EmModel& m, const circuit::Circuit& c, const std::string& comment);

// What quendrix-em needs to judge the result, one "key value" a line: the design's band and skirt
// figures, the reference impedance and the cell count.
struct EmBand {
  double f0 = 0, flow = 0, fhigh = 0, skirt = 0, mirror = 0, ripple = 0;
  bool filter = true;  // false for the line check
};
// The junction shares the artwork was drawn with are recorded (share-stub, share-line), and the
// design's summary line as a comment ("# design: ..."), so that a fit to the result knows what
// was simulated.
std::string emSetupFile(const EmModel& m, const EmBand& b, const std::string& method, const Junction& drawn,
                        const std::string& design);

inline constexpr const char* EM_SCRIPT = "simulate.py";
inline constexpr const char* EM_SETUP = "em-setup.txt";
inline constexpr const char* EM_RESULT = "em-result.txt";
inline constexpr const char* EM_CIRCUIT = "circuit.s2p";
inline constexpr const char* EM_TOUCHSTONE = "em.s2p";
inline constexpr const char* EM_PLOT = "em.svg";  // beside em.s2p: the circuit and the board drawn together

}  // namespace quendrix::fullwave
