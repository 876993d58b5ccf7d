// The openEMS simulation of the artwork and the circuit's response beside it.
#include "fullwave/em.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "circuit/response.h"
#include "fullwave/em_result.h"
#include "lines/lines.h"

namespace quendrix::fullwave {

namespace {

constexpr double C_MM_PER_S = circuit::SPEED_OF_LIGHT * 1e3;

// The resolutions of the grid, mm.
struct Resolution {
  double edge;      // the cell at a copper edge
  double maxStep;   // the widest cell in x and y
  int substrateCells;  // across the substrate; in stripline between the strip and each ground
};

Resolution resolution(const FilterSpec& fs, const Construction& c, const EmSettings& s) {
  const double fmax = 2.0 * static_cast<double>(fs.f0) * 1e6;
  const double lambda = C_MM_PER_S / fmax / std::sqrt(static_cast<double>(c.er));
  Resolution r = s.coarse ? Resolution{0.3, lambda / 20.0, 2} : Resolution{0.15, lambda / 40.0, 4};
  // A stripline strip's edges hold the field's peaks on both faces, and its impedance needs finer
  // cells from strip to ground than a microstrip's: on the worked example's 50-ohm line (0.15 mm
  // at the edges) the line measured 49.05, 49.67, 49.93 and 50.14 ohms with 4, 6, 8 and 12 cells
  // on each side of the strip. Twice the microstrip's count, on each side.
  if (c.medium == Medium::stripline) r.substrateCells *= 2;
  if (s.edge > 0) r.edge = s.edge;
  if (s.wavelengthCells > 0) r.maxStep = lambda / s.wavelengthCells;
  if (s.substrateCells > 0) r.substrateCells = s.substrateCells;  // stripline: on each side
  return r;
}

// The thirds rule at an edge at `at` whose copper lies towards `side` (+1 or -1): one line a
// third of the edge resolution inside the copper, one two thirds outside.
void thirds(std::vector<double>& lines, double at, double side, double edge) {
  lines.push_back(at + side * edge / 3.0);
  lines.push_back(at - side * 2.0 * edge / 3.0);
}

// v in %g form with `digits` significant digits: 9 for the model (mm, far below the grid's
// resolution), 17 for what a fit gave (read back to the bit).
std::string number(double v, int digits = 9) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}
std::string exact(double v) { return number(v, 17); }

std::string list(const std::vector<double>& v) {
  std::string t = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    t += (i ? (i % 8 == 0 ? ",\n    " : ", ") : "") + number(v[i]);
  }
  return t + "]";
}

// The width of a strip w wide (inches) in the model, inches: as drawn in microstrip; in stripline
// the sheet that stands for the strip of the construction's thickness.
double modelWidth(const Construction& c, double w) {
  if (c.medium != Medium::stripline) return w;
  return sheetWidth(static_cast<double>(c.height), static_cast<double>(c.er), static_cast<double>(c.thick), w);
}

// The parts of the model every simulation of a layout shares: substrate, box, ports, and the
// grid lines of the feeds and the box.
EmModel frame(const Layout& l, const FilterSpec& fs, const Construction& c, const EmSettings& s,
              const Resolution& r) {
  EmModel m;
  m.h = static_cast<double>(c.height) * MM_PER_INCH;
  m.er = static_cast<double>(c.er);
  m.stripline = c.medium == Medium::stripline;
  m.f0 = static_cast<double>(fs.f0);
  m.z0 = static_cast<double>(fs.z0);
  m.feedWidth = modelWidth(c, l.feed1.width) * MM_PER_INCH;
  m.port1 = l.feed1.x * MM_PER_INCH;
  m.port2 = (l.feed2.x + l.feed2.length) * MM_PER_INCH;
  // The port section: 8 cells of absorbing layer, the excitation 10 cells in, the measurement
  // 13 cells in, and 3 more cells of line before the artwork's port.
  m.portLength = 16.0 * r.maxStep;
  m.feedShift = 10.0 * r.maxStep;
  m.measurementShift = 13.0 * r.maxStep;
  m.xMin = m.port1 - m.portLength;
  m.xMax = m.port2 + m.portLength;
  // In stripline the absorbing layers (8 of the largest cells) begin 5·B beyond the copper.
  m.margin = s.margin > 0 ? s.margin : m.stripline ? 5.0 * m.h + 8.0 * r.maxStep : 20.0;
  m.zMax = m.stripline ? m.h : m.h + m.margin;
  m.endLevelDb = s.ringDownDb > 0 ? s.ringDownDb : s.coarse ? 40.0 : 50.0;
  m.frequencies = checkFrequencies(m.f0);
  m.symmetric = !s.whole;
  return m;
}

// Lines across the box's ends and the port sections: the port needs even cells along them.
void portLines(std::vector<double>& x, const EmModel& m, const Resolution& r) {
  for (int i = 0; i <= 16; ++i) {
    x.push_back(m.xMin + i * r.maxStep);
    x.push_back(m.xMax - i * r.maxStep);
  }
}

std::vector<double> zLines(const EmModel& m, const Resolution& r) {
  std::vector<double> z;
  if (m.stripline) {
    // Even cells from ground to ground, the strip on the middle line.
    for (int i = 0; i <= 2 * r.substrateCells; ++i) z.push_back(m.h * i / (2 * r.substrateCells));
    return z;
  }
  for (int i = 0; i <= r.substrateCells; ++i) z.push_back(m.h * i / r.substrateCells);
  z.push_back(m.zMax);
  // Above the substrate the field spreads into air: cells up to a twentieth of a free-space
  // wavelength at 2·f0, which is coarser than the substrate's fortieth.
  const double airStep = C_MM_PER_S / (2.0 * m.f0 * 1e6) / 20.0;
  return smoothLines(z, std::max(airStep, m.h / r.substrateCells), 1.4, m.h / r.substrateCells / 4.0);
}

// The box closed at +-yMax, and the grid through the copper's lines x and y (lines closer than
// half the edge resolution merged: they would only shrink the time step).
void closeBox(EmModel& m, const Resolution& r, double yMax, std::vector<double> x, std::vector<double> y);

}  // namespace

double sheetWidth(double b, double er, double t, double w) {
  const auto impedance = [&](double thick, double wide) {
    return static_cast<double>(slzo(static_cast<float>(b), static_cast<float>(er), static_cast<float>(thick),
                                    static_cast<float>(wide)));
  };
  if (!(t > 0)) return w;
  // The impedance falls as the width grows; the sheet lies between the strip's width and that
  // width and the ground spacing (a thickness adds far less than b to the width).
  const double wanted = impedance(t, w);
  double lo = w, hi = w + b;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    (impedance(0.0, mid) > wanted ? lo : hi) = mid;
  }
  return (lo + hi) / 2.0;
}

std::vector<double> smoothLines(std::vector<double> fixed, double maxStep, double ratio, double merge) {
  std::sort(fixed.begin(), fixed.end());
  std::vector<double> lines;
  for (const double v : fixed) {
    if (!lines.empty() && v - lines.back() < merge) {
      lines.back() = (lines.back() + v) / 2.0;
    } else {
      lines.push_back(v);
    }
  }
  if (lines.size() < 2) return lines;
  // The cell wanted at each fixed line: the smaller of the gaps beside it, at most maxStep.
  std::vector<double> wanted(lines.size(), maxStep);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const double gap = lines[i + 1] - lines[i];
    wanted[i] = std::min(wanted[i], gap);
    wanted[i + 1] = std::min(wanted[i + 1], gap);
  }
  // Each gap filled from both ends with cells growing by `ratio` from the size wanted there, up
  // to maxStep, the smaller of the two next cells taken first, until one more would overfill the
  // gap; that one is taken too and the cells are shrunk together to fit. Shrinking keeps every
  // cell within maxStep; the ratio to the cells beyond the gap is kept as long as the shrink is
  // mild, which it is but for gaps of a few cells.
  std::vector<double> out{lines.front()};
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const double a = lines[i], b = lines[i + 1], gap = b - a;
    if (gap <= maxStep * (1.0 + 1e-9) && gap <= ratio * std::min(wanted[i], wanted[i + 1])) {
      out.push_back(b);  // one cell is all the gap needs
      continue;
    }
    std::vector<double> left, right;
    double nextLeft = std::min(maxStep, wanted[i] * ratio), nextRight = std::min(maxStep, wanted[i + 1] * ratio);
    double sum = 0;
    for (;;) {
      const bool fromLeft = nextLeft <= nextRight;
      const double cell = fromLeft ? nextLeft : nextRight;
      (fromLeft ? left : right).push_back(cell);
      sum += cell;
      if (fromLeft) {
        nextLeft = std::min(maxStep, nextLeft * ratio);
      } else {
        nextRight = std::min(maxStep, nextRight * ratio);
      }
      if (sum >= gap) break;
    }
    const double shrink = gap / sum;
    double at = a;
    for (const double cell : left) {
      at += cell * shrink;
      out.push_back(at);
    }
    for (auto cell = right.rbegin(); cell != right.rend(); ++cell) {
      at += *cell * shrink;
      out.push_back(at);
    }
    out.back() = b;  // exactly the fixed line, whatever the rounding
  }
  return out;
}

namespace {

void closeBox(EmModel& m, const Resolution& r, double yMax, std::vector<double> x, std::vector<double> y) {
  m.yMax = yMax;
  // The engine's magnetic wall acts where the tangential magnetic field is held at zero: on the
  // grid's first dual line, half the first cell inside the box's face, not on the face itself
  // (a wall taken at the face narrows every strip by half that cell: on the coarse grid the
  // worked example's band came out 2.5 % narrower than the whole board's). The box therefore
  // begins half a cell below the centre line, its first cell an edge cell across it, so that the
  // wall lies on the centre line; the copper reaches the face.
  const double below = r.edge / 2.0;
  m.yMin = m.symmetric ? -below : -yMax;
  if (m.symmetric) {
    // The half beside the wall: its copper and vias, and its grid lines.
    std::vector<EmModel::Box> half;
    for (EmModel::Box b : m.copper) {
      if (b.y1 <= 0) continue;
      b.y0 = std::max(b.y0, m.yMin);
      half.push_back(b);
    }
    m.copper = std::move(half);
    std::erase_if(m.vias, [](const Point& v) { return v.y < 0; });
  }
  // The grid lines in y are those of the half beside the centre line, from half an edge cell below
  // it; the whole board's are the same mirrored (its cell across the centre line as the half's),
  // so that the whole board checks the wall and nothing else.
  std::erase_if(y, [&](double v) { return v < below; });
  y.push_back(below);
  portLines(x, m, r);
  y.push_back(-below);
  y.push_back(m.yMax);
  m.mesh.x = smoothLines(x, r.maxStep, 1.4, r.edge / 2.0);
  m.mesh.y = smoothLines(y, r.maxStep, 1.4, r.edge / 2.0);
  if (!m.symmetric) {
    std::vector<double> whole;
    for (auto line = m.mesh.y.rbegin(); line + 1 != m.mesh.y.rend(); ++line) whole.push_back(-*line);
    whole.insert(whole.end(), m.mesh.y.begin() + 1, m.mesh.y.end());
    m.mesh.y = std::move(whole);
  }
  m.mesh.z = zLines(m, r);
}

}  // namespace

EmModel emModel(const Layout& l, const FilterSpec& fs, const Construction& c, const EmSettings& s) {
  const Resolution r = resolution(fs, c, s);
  EmModel m = frame(l, fs, c, s, r);
  m.title = std::string(circuit::methodName(l.method)) + " artwork";
  const double in = MM_PER_INCH;
  const double pad = l.viaRule.pad * in;
  m.viaRadius = l.viaRule.drill * in / 2.0;

  std::vector<double> x, y;
  auto strip = [&](double x0, double x1, double halfWidth) {
    m.copper.push_back({x0, -halfWidth, x1, halfWidth});
  };
  // The strips at their widths in the model (stripline: the sheets standing for them).
  auto width = [&](const DrawnStrip& d) { return modelWidth(c, d.width) * in; };
  strip(m.port1, l.feed1.x * in + l.feed1.length * in, m.feedWidth / 2.0);
  strip(l.feed2.x * in, m.port2, width(l.feed2) / 2.0);
  double yReach = 0;
  for (const DrawnStrip& line : l.lines) {
    const double half = width(line) / 2.0;
    strip(line.x * in, (line.x + line.length) * in, half);
    thirds(y, half, -1, r.edge);
    thirds(y, -half, 1, r.edge);
  }
  thirds(y, m.feedWidth / 2.0, -1, r.edge);
  thirds(y, -m.feedWidth / 2.0, 1, r.edge);
  for (const DrawnStrip& stub : l.stubs) {
    const double half = width(stub) / 2.0;
    const double x0 = stub.x * in - half, x1 = stub.x * in + half;
    const double end = stub.length * in + pad / 2.0;
    m.copper.push_back({x0, -end, x1, end});
    thirds(x, x0, 1, r.edge);
    thirds(x, x1, -1, r.edge);
    for (const double side : {1.0, -1.0}) {
      thirds(y, side * end, -side, r.edge);
      y.push_back(side * stub.length * in);  // the via row
    }
    yReach = std::max(yReach, end);
  }
  for (const Point& v : l.vias) {
    m.vias.push_back({v.x * in, v.y * in});
    x.push_back(v.x * in);
  }
  closeBox(m, r, yReach + m.margin, x, y);
  return m;
}

EmModel emLineModel(const Layout& l, const FilterSpec& fs, const Construction& c, const EmSettings& s) {
  const Resolution r = resolution(fs, c, s);
  EmModel m = frame(l, fs, c, s, r);
  m.title = "a line of the system impedance from port to port";
  m.copper.push_back({m.port1, -m.feedWidth / 2.0, m.port2, m.feedWidth / 2.0});
  std::vector<double> x, y;
  thirds(y, m.feedWidth / 2.0, -1, r.edge);
  thirds(y, -m.feedWidth / 2.0, 1, r.edge);
  closeBox(m, r, m.feedWidth / 2.0 + m.margin, x, y);
  return m;
}

namespace {

// The script's program: builds the model from the values before it, runs the engine, and writes
// the result, its run's cells and seconds first, through a temporary file renamed into place.
const char* const SCRIPT_PROGRAM = R"PY(

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    # The run ends at RUN_PERIODS exactly: the energy check, which comes by the wall clock, is off,
    # so that the last time step, and with it the result, depends on the set-up alone.
    fdtd = openEMS(NrTS=1000000, EndCriteria=0)
    fdtd.SetMaxTime(RUN_PERIODS / (F0 * 1e6))
    if RUN_CUT:
        print('quendrix-em: the run is cut at its time limit, %g periods of F0, before the filter has '
              'rung down by %g dB' % (RUN_PERIODS, END_LEVEL_DB), flush=True)
    fdtd.SetGaussExcite(F0 * 1e6, F0 * 1e6)
    # Absorbing layers on every face but the ground planes, the box's bottom (and in stripline its
    # top); with SYMMETRIC a magnetic wall on the face half a cell below the through line's centre
    # line, which the engine applies half a cell inside its face: on the centre line.
    fdtd.SetBoundaryCond(['PML_8', 'PML_8', 'PMC' if SYMMETRIC else 'PML_8', 'PML_8', 'PEC',
                          'PEC' if STRIPLINE else 'PML_8'])
    csx = ContinuousStructure()
    fdtd.SetCSX(csx)
    mesh = csx.GetGrid()
    mesh.SetDeltaUnit(1e-3)
    mesh.SetLines('x', MESH_X)
    mesh.SetLines('y', MESH_Y)
    mesh.SetLines('z', MESH_Z)

    x0, y0, z0, x1, y1, z1 = BOX
    substrate = csx.AddMaterial('substrate', epsilon=ER)
    substrate.AddBox([x0, y0, 0], [x1, y1, H], priority=0)
    copper = csx.AddMetal('copper')
    for (a, b, c, d) in COPPER:
        copper.AddBox([a, b, STRIP_Z], [c, d, STRIP_Z], priority=10)
    for (x, y) in VIAS:
        copper.AddCylinder([x, y, 0], [x, y, H], VIA_RADIUS, priority=10)

    # Microstrip ports on the feed lines' continuations, between the copper and the ground below:
    # port 1 excites, both measure; each reference plane is moved back to the artwork's port.
    w = FEED_WIDTH / 2
    low = y0 if SYMMETRIC else -w  # from the box's face, half a cell beyond the wall
    port1 = fdtd.AddMSLPort(1, copper, [x0, low, STRIP_Z], [PORT1, w, 0], 'x', 'z', excite=-1,
                            FeedShift=FEED_SHIFT, MeasPlaneShift=MEASUREMENT_SHIFT, priority=10)
    port2 = fdtd.AddMSLPort(2, copper, [x1, low, STRIP_Z], [PORT2, w, 0], 'x', 'z',
                            MeasPlaneShift=MEASUREMENT_SHIFT, priority=10)
    if STRIPLINE:
        # The stripline's mode has the field above the strip the mirror image of the field below:
        # port 1's drive above the strip, pointing up as its own below points down, on the same
        # grid line. Driven below alone, the port would launch the parallel-plate mode too.
        lines = np.array(MESH_X)
        at = lines[np.argmin(np.abs(lines - (x0 + FEED_SHIFT)))]
        above = csx.AddExcitation('port_excite_1_above', exc_type=0, exc_val=[0, 0, 1])
        above.AddBox([at, low, STRIP_Z], [at, w, H], priority=10)

    cells = (len(MESH_X) - 1) * (len(MESH_Y) - 1) * (len(MESH_Z) - 1)
    print('quendrix-em: %d cells' % cells, flush=True)
    sim = os.path.join(here, 'openems')
    start = time.time()
    fdtd.Run(sim, cleanup=True)
    seconds = time.time() - start

    f = FREQUENCIES * 1e6
    # A port on half the line carries half its current at its voltage: twice the impedance.
    z_port = 2 * Z0 if SYMMETRIC else Z0
    for port in (port1, port2):
        # One impedance for every frequency, given as such (the interface takes a single float
        # for time-domain signals it does not keep here).
        port.CalcPort(sim, f, ref_impedance=np.full(len(f), z_port), ref_plane_shift=PORT_LENGTH)
    s11 = port1.uf_ref / port1.uf_inc
    s21 = port2.uf_ref / port1.uf_inc

    result = os.path.join(here, 'em-result.txt')
    partial = result + '.partial-%d' % os.getpid()
    with open(partial, 'w') as out:
        out.write('# cells %d\n# seconds %.1f\n' % (cells, seconds))
        out.write('# f_MHz S11_re S11_im S21_re S21_im\n')
        for k in range(len(f)):
            out.write('%.6f %.9e %.9e %.9e %.9e\n' % (FREQUENCIES[k], s11[k].real, s11[k].imag,
                                                      s21[k].real, s21[k].imag))
    os.replace(partial, result)


if __name__ == '__main__':
    main()
)PY";

// The script's opening: what it is and how it is run, its imports, and the model's values.
std::string scriptValues(const EmModel& m) {
  std::string t;
  t += "#!/usr/bin/env python3\n";
  t += "# Quendrix full-wave check: " + m.title + ", written by quendrix-layout --openems.\n";
  t += "# quendrix-em runs it; by hand: python3 " + std::string(EM_SCRIPT) +
       " (the python that has openEMS's interface: Debian's\n"
       "# openems and python3-openems). It builds the model, runs the FDTD engine in the folder\n"
       "# openems/ beside it, and writes the S-parameters to " +
       EM_RESULT + ". Lengths in mm, frequencies in MHz.\n";
  t += "import os\nimport sys\nimport time\n\nimport numpy as np\n\n";
  t += "# Some releases of the interface still use the aliases np.float and np.int, which NumPy 1.24\n"
       "# removed; they mean the built-in types.\n"
       "if not hasattr(np, 'float'):\n    np.float = float\nif not hasattr(np, 'int'):\n    np.int = int\n\n"
       "from CSXCAD import ContinuousStructure\nfrom openEMS import openEMS\n\n";
  t += "H = " + number(m.h) +
       (m.stripline ? "  # the dielectric between the grounds, B\n" : "  # substrate thickness\n");
  t += std::string("STRIPLINE = ") + (m.stripline ? "True" : "False") +
       "  # a strip between grounds at z = 0 and z = H, not a microstrip\n";
  t += "STRIP_Z = " + number(m.stripZ()) + "  # the copper's height\n";
  t += "ER = " + number(m.er) + "\n";
  t += "F0 = " + number(m.f0) + "  # MHz: the pulse covers 0 to 2*F0\n";
  t += "Z0 = " + number(m.z0) + "  # reference impedance of both ports, ohms\n";
  t += std::string("SYMMETRIC = ") + (m.symmetric ? "True" : "False") +
       "  # the half y >= 0 of the board, beside a magnetic wall at y = 0\n";
  t += "BOX = (" + number(m.xMin) + ", " + number(m.yMin) + ", 0, " + number(m.xMax) + ", " + number(m.yMax) +
       ", " + number(m.zMax) + ")\n";
  t += std::string(m.stripline ? "# The strip, sheets standing for its copper of thickness T" : "# The copper, sheets on the substrate") +
       ": (x0, y0, x1, y1).\nCOPPER = [\n";
  for (const EmModel::Box& b : m.copper)
    t += "    (" + number(b.x0) + ", " + number(b.y0) + ", " + number(b.x1) + ", " + number(b.y1) + "),\n";
  t += "]\n";
  t += "# The vias to ground: centres, and the drill's radius.\nVIAS = [\n";
  for (const Point& v : m.vias) t += "    (" + number(v.x) + ", " + number(v.y) + "),\n";
  t += "]\nVIA_RADIUS = " + number(m.viaRadius) + "\n";
  t += "# The feed lines' width; the artwork's ports; each port section beyond them.\n";
  t += "FEED_WIDTH = " + number(m.feedWidth) + "\n";
  t += "PORT1, PORT2 = " + number(m.port1) + ", " + number(m.port2) + "\n";
  t += "PORT_LENGTH = " + number(m.portLength) + "\n";
  t += "FEED_SHIFT = " + number(m.feedShift) + "\n";
  t += "MEASUREMENT_SHIFT = " + number(m.measurementShift) + "\n";
  t += "MESH_X = " + list(m.mesh.x) + "\n";
  t += "MESH_Y = " + list(m.mesh.y) + "\n";
  t += "MESH_Z = " + list(m.mesh.z) + "\n";
  t += "END_LEVEL_DB = " + number(m.endLevelDb) + "  # the filter's ring-down the run lasts for\n";
  t += "RUN_PERIODS = " + number(m.runPeriods) + "  # of F0: the run's simulated time, fixed by the set-up\n";
  t += std::string("RUN_CUT = ") + (m.runCut ? "True" : "False") + "  # whether the ring-down is longer than " +
       number(m.maxPeriods) + " periods, the longest run, and cut there\n";
  t += "FREQUENCIES = np.arange(1, " + std::to_string(FREQUENCY_STEPS + 1) + ") * (2 * F0 / " +
       std::to_string(FREQUENCY_STEPS) + ")\n";
  return t;
}

}  // namespace

std::string emScript(const EmModel& m) { return scriptValues(m) + SCRIPT_PROGRAM; }

void setRunLength(EmModel& m, const circuit::Circuit& c) {
  // The longest group delay within the circuit's -3 dB band, on a grid ten times the check's.
  const std::vector<double> f = circuit::sweepFrequencies(0.0, 2.0 * m.f0, 10 * FREQUENCY_STEPS + 1);
  double tau = 0;  // ns
  for (const circuit::ResponsePoint& p : circuit::response(c, f)) {
    if (circuit::delayDefined(p) && p.s.s21Db >= -3.0 && std::isfinite(p.delay)) tau = std::max(tau, p.delay);
  }
  const double tauPeriods = tau * 1e-9 * m.f0 * 1e6;
  const double ring = EM_PULSE_PERIODS + tauPeriods * m.endLevelDb / (20.0 * std::log10(std::exp(1.0)));
  // A tenth of a period up: the script's value is what the engine runs to.
  const double wanted = std::ceil(ring * 10.0) / 10.0;
  m.runCut = wanted > m.maxPeriods;
  m.runPeriods = std::min(wanted, m.maxPeriods);
}

std::string circuitTouchstone(const EmModel& m, const circuit::Circuit& c, const std::string& comment) {
  std::string t = "! Quendrix circuit response: " + comment + "\n";
  t += "! Between the artwork's ports, both referenced to z0, as the full-wave result beside it\n";
  t += touchstoneHeader(m.z0);
  for (const double f : m.frequencies) {
    const circuit::SParameters p = circuit::analyse(c, f, m.z0, m.z0);
    t += touchstoneRow(f, p.s11, p.s21, p.s22);
  }
  return t;
}

std::string emSetupFile(const EmModel& m, const EmBand& b, const std::string& method, const Junction& drawn,
                        const std::string& design) {
  std::string t = "# quendrix-em set-up: " + m.title + "\n";
  t += "# design: " + design + "\n";
  t += "method " + method + "\n";
  t += std::string("filter ") + (b.filter ? "1" : "0") + "\n";
  t += "f0 " + number(b.f0) + "\n";
  t += "flow " + number(b.flow) + "\n";
  t += "fhigh " + number(b.fhigh) + "\n";
  t += "skirt " + number(b.skirt) + "\n";
  t += "mirror " + number(b.mirror) + "\n";
  t += "ripple " + number(b.ripple) + "\n";
  t += "z0 " + number(m.z0) + "\n";
  t += "cells " + std::to_string(m.mesh.cells()) + "\n";
  t += "share-stub " + exact(drawn.stub) + "\n";
  t += "share-line " + exact(drawn.line) + "\n";
  for (std::size_t k = 0; k < drawn.stubExtra.size(); ++k)
    t += "extra-stub-" + std::to_string(k + 1) + " " + exact(drawn.stubExtra[k]) + "\n";
  for (std::size_t k = 0; k < drawn.lineExtra.size(); ++k)
    t += "extra-line-" + std::to_string(k + 1) + " " + exact(drawn.lineExtra[k]) + "\n";
  for (std::size_t k = 0; k < drawn.stubWiden.size(); ++k)
    t += "widen-stub-" + std::to_string(k + 1) + " " + exact(drawn.stubWiden[k]) + "\n";
  for (std::size_t k = 0; k < drawn.lineWiden.size(); ++k)
    t += "widen-line-" + std::to_string(k + 1) + " " + exact(drawn.lineWiden[k]) + "\n";
  return t;
}

}  // namespace quendrix::fullwave
