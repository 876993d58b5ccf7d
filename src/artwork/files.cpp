// The files of the artwork.
#include "artwork/files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "cli/svg_elements.h"

namespace quendrix::artwork {

namespace {

using cli::format;

// A Gerber point: each coordinate in millionths of the file's unit, leading zeros left out.
std::string gerberPoint(const Point& p, Units u) {
  // Each coordinate is scaled into the file's unit and then by a million, which matches the six
  // decimals of the format statement, and rounded to the nearest integer: a scaled value of 0.25
  // is written as 250000.
  return format("X%lldY%lld", std::llround(p.x * u.scale() * 1e6), std::llround(p.y * u.scale() * 1e6));
}

// The extent of the board: from port 1 to port 2, and the highest copper.
struct Extent {
  // x0 and x1 are the outline's least and greatest x; top is its greatest y, which stays at least
  // 0 because it starts there.
  double x0 = 0, x1 = 0, top = 0;
};
Extent extentOf(const Layout& l) {
  // The x range is seeded from the first outline point, so the outline must not be empty: front()
  // on an empty vector is undefined.
  Extent e{l.outline.front().x, l.outline.front().x, 0};
  for (const Point& p : l.outline) {
    e.x0 = std::min(e.x0, p.x);
    e.x1 = std::max(e.x1, p.x);
    // Only the upper extent is kept; the preview draws the copper from -top to top about the
    // centre line y = 0.
    e.top = std::max(e.top, p.y);
  }
  return e;
}

}  // namespace

std::string methodFolder(Method m) {
  std::string method = circuit::methodName(m);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char values
  // other than EOF.
  for (char& ch : method) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return method;
}

std::string fileName(const std::string& prefix, Method m, const char* extension) {
  // For example, prefix "lpf" and extension "gbr" give "lpf-" followed by the lower-cased method
  // name and ".gbr".
  return prefix + "-" + methodFolder(m) + "." + extension;
}

std::string layoutSummary(const Layout& l, const FilterSpec& fs, const Construction& c) {
  // Every medium other than stripline is described as microstrip, with its dielectric height
  // labelled H instead of B.
  const bool ms = c.medium != Medium::stripline;
  // The compensation clause is the first that holds, tested in the order widened, fitted, any
  // shares; with none, nothing is appended.
  return format("%s, %s %.3f dB, N = %d, f0 = %g MHz, BW = %g MHz, z0 = %g ohms, %s %s = %g in, Er = %g, T = %g in",
                circuit::methodName(l.method), fs.response == Response::butterworth ? "Butterworth" : "Tchebyscheff",
                static_cast<double>(fs.ripple), fs.n, static_cast<double>(fs.f0), static_cast<double>(fs.bw),
                static_cast<double>(fs.z0), ms ? "microstrip" : "stripline", ms ? "H" : "B",
                static_cast<double>(c.height), static_cast<double>(c.er), static_cast<double>(c.thick)) +
         (l.compensation.widened()  ? std::string(", junctions compensated (lengths and widths fitted to a full-wave result)")
          : l.compensation.fitted() ? std::string(", junctions compensated (lengths fitted to a full-wave result)")
          : l.compensation.any()
              ? format(", junctions compensated (shares stub %.3f, line %.3f)", l.compensation.stub, l.compensation.line)
              : std::string());
}

std::string gerberFile(const Layout& l, const std::string& summary, const Construction& c, Units u) {
  std::string g;
  g += "G04 quendrix-layout: " + summary + "*\n";
  g += "G04 stub lengths to the via rows' centre lines, lines between stub centre lines*\n";
  g += "%TF.GenerationSoftware,Quendrix,quendrix-layout,1.0*%\n";
  g += "%TF.Part,Single*%\n";
  // Microstrip: the top copper over the ground plane; stripline: the centre conductor between
  // the two ground planes, layer 2 of 3.
  g += c.medium == Medium::stripline ? "%TF.FileFunction,Copper,L2,Inr*%\n" : "%TF.FileFunction,Copper,L1,Top*%\n";
  g += "%TF.FilePolarity,Positive*%\n";
  // The leading-zero-omitted formats keep six decimals in both units (4.6 in mm, 3.6 in inches),
  // matching the millionths that gerberPoint writes.
  g += u.mm ? "%FSLAX46Y46*%\n%MOMM*%\n" : "%FSLAX36Y36*%\n%MOIN*%\n";
  g += "%LPD*%\n";
  g += "%TA.AperFunction,ViaPad*%\n";
  // Aperture D10 is a circle as wide as the via pad in the file's unit; the doubled percent signs
  // print one literal percent each through format.
  g += format("%%ADD10C,%.6f*%%\n", l.viaRule.pad * u.scale());
  g += "%TD*%\n";
  g += "G01*\n";
  g += "%TA.AperFunction,Conductor*%\n";
  // The outline is one filled region: D02 moves to the first point without drawing, each D01 draws
  // to the next point, and the final D01 back to the first point closes the contour.
  g += "G36*\n";
  g += gerberPoint(l.outline.front(), u) + "D02*\n";
  for (std::size_t i = 1; i < l.outline.size(); ++i) g += gerberPoint(l.outline[i], u) + "D01*\n";
  g += gerberPoint(l.outline.front(), u) + "D01*\n";
  g += "G37*\n";
  g += "%TD*%\n";
  // D10 is selected only after the region, and D03 flashes one pad at each via's centre.
  g += "D10*\n";
  for (const Point& v : l.vias) g += gerberPoint(v, u) + "D03*\n";
  g += "M02*\n";
  return g;
}

std::string drillFile(const Layout& l, const std::string& summary, Units u) {
  std::string d;
  d += "M48\n";
  d += "; quendrix-layout: " + summary + "\n";
  d += "; plated holes of the vias that short the stubs to ground\n";
  d += u.mm ? "METRIC\n" : "INCH\n";
  // The single tool T1 has the via's drill diameter in the header's unit, and every hole below
  // uses it.
  d += format("T1C%.6f\n", l.viaRule.drill * u.scale());
  // The percent sign ends the header; G90 sets absolute coordinates and G05 sets drill mode before
  // the tool is selected.
  d += "%\n";
  d += "G90\n";
  d += "G05\n";
  d += "T1\n";
  // Unlike the Gerber points, drill coordinates are written with an explicit decimal point, so no
  // zero-suppression format is needed.
  for (const Point& v : l.vias) d += format("X%.6fY%.6f\n", v.x * u.scale(), v.y * u.scale());
  d += "M30\n";
  return d;
}

std::string dxfFile(const Layout& l, Units u) {
  std::string d;
  // Each DXF group is two lines: the group code, then its value.
  auto pair = [&d](int code, const std::string& value) { d += std::to_string(code) + "\n" + value + "\n"; };
  // Numbers are scaled into the file's unit and printed with 17 significant digits, so a double
  // survives the round trip through text.
  auto number = [&](int code, double v) { pair(code, format("%.17g", v * u.scale())); };
  pair(999, std::string("quendrix-layout ") + circuit::methodName(l.method) + ", units: " + u.name());
  pair(0, "SECTION");
  pair(2, "HEADER");
  pair(9, "$ACADVER");
  // The header names only the drawing version, AC1009, which supports the POLYLINE/VERTEX/SEQEND
  // form used below.
  pair(1, "AC1009");
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "ENTITIES");
  pair(0, "POLYLINE");
  pair(8, "COPPER");
  // Group 66 = 1 says that vertices follow the polyline, and 70 = 1 closes it, so the last vertex
  // joins the first without repeating it.
  pair(66, "1");
  pair(10, "0.0");
  pair(20, "0.0");
  pair(30, "0.0");
  pair(70, "1");  // closed
  for (const Point& p : l.outline) {
    pair(0, "VERTEX");
    pair(8, "COPPER");
    number(10, p.x);
    number(20, p.y);
    pair(30, "0.0");
  }
  pair(0, "SEQEND");
  pair(8, "COPPER");
  for (const Point& v : l.vias) {
    pair(0, "CIRCLE");
    pair(8, "VIAS");
    number(10, v.x);
    number(20, v.y);
    pair(30, "0.0");
    // A circle takes its radius, half the drill, on layer VIAS, so the holes can be selected apart
    // from the copper.
    number(40, l.viaRule.drill / 2);
  }
  pair(0, "ENDSEC");
  pair(0, "EOF");
  return d;
}

namespace {

// The width of a text in a sans-serif face, user units, at most: 0.6 em a character, wider than
// the digits and most letters of any such face, so that what is placed by it fits.
double textWidth(const std::string& text, double size) { return 0.6 * size * static_cast<double>(text.size()); }

// A text cut into lines no wider than `room` at a size: broken after the commas and semicolons
// (which stay at the ends of the lines), a piece too long for a line of its own kept whole.
std::vector<std::string> wrapped(const std::string& text, double room, double size) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find_first_of(",;", from);
    while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != ' ') at = text.find_first_of(",;", at + 1);
    const std::size_t end = at == std::string::npos ? text.size() : at + 1;
    pieces.push_back(text.substr(from, end - from));
    // The one space after a break is dropped, because joining pieces puts a single space back.
    from = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    // Pieces are packed greedily: a piece starts a new line when adding it would exceed room, so a
    // piece wider than room stands alone and an empty text gives no lines.
    if (!lines.empty() && textWidth(lines.back() + " " + piece, size) <= room) {
      lines.back() += " " + piece;
    } else {
      lines.push_back(piece);
    }
  }
  return lines;
}

// What the preview says of the junctions: as the layout was drawn.
std::string junctionNote(const Junction& j) {
  // Widened is tested before fitted so that the fuller description wins; shares are reported only
  // when neither fitted form applies.
  if (j.widened()) return "T-junctions compensated by lengths and widths fitted to a full-wave result";
  if (j.fitted()) return "T-junctions compensated by lengths fitted to a full-wave result";
  if (j.any()) return format("T-junctions compensated with the shares stub %.3f, line %.3f", j.stub, j.line);
  return "T-junctions not compensated";
}

}  // namespace

std::string svgPreview(const Layout& l, const std::string& summary, Units u) {
  const Extent e = extentOf(l);
  const double width = 960;                     // drawing width, user units
  // The distance from port 1 to port 2 always spans 960 user units, whatever the board's size.
  const double k = width / (e.x1 - e.x0);       // user units per inch
  const double margin = 40, band = 70;          // room for the dimensions above the copper
  auto value = [&](double inches) { return format(u.mm ? "%.4f mm" : "%.5f in", inches * u.scale()); };
  const DrawnStrip& stub = l.stubs.front();
  // Stub 1's labels stand left of the stub (its length) and centred above it (its width): the
  // left margin grows where feed 1 leaves them too little room.
  const std::string stubLength = "stub 1 length " + value(stub.length);
  const std::string stubWidth = "stub 1 width " + value(stub.width);
  const double besideStub = (stub.x - stub.width / 2 - e.x0) * k;  // from port 1 to the stub's left edge
  // The length label ends 18 units left of the stub's left edge (tick offset 12 plus anchor gap
  // 6), so it needs its width plus 22 less the room already there. The width label is centred on
  // the stub and needs half its width plus 4. The margin never drops below 40.
  const double left = std::max({margin, textWidth(stubLength, 12) + 22 - besideStub,
                                textWidth(stubWidth, 12) / 2 + 4 - (stub.x - e.x0) * k});
  const double totalW = left + width + margin;
  // The notes under the drawing, each cut to the page's width.
  const std::string howDrawn = "Stub lengths from the through line's centre line (dashed) to the centre line of the "
                               "via row, line lengths between stub centre lines; " +
                               junctionNote(l.compensation) + "; vias " + value(l.viaRule.drill) + " drill in " +
                               value(l.viaRule.pad) + " pads.";
  const std::vector<std::string> summaryLines = wrapped(summary, totalW - 2 * margin, 13);
  const std::vector<std::string> noteLines = wrapped(howDrawn, totalW - 2 * margin, 12);
  // The copper runs from -top to top, so the drawing is twice the top extent high.
  const double height = 2 * e.top * k;
  const double notesH = 30 + 20 * static_cast<double>(summaryLines.size()) + 18 * static_cast<double>(noteLines.size());
  // The space below the copper is the notes' height plus 20, and at least 90.
  const double totalH = height + 2 * margin + band + std::max(90.0, notesH + 20);
  auto X = [&](double x) { return left + (x - e.x0) * k; };
  // The y axis is flipped, because layout y rises while SVG y falls; the copper's top sits below
  // the margin and the 70-unit dimension band.
  auto Y = [&](double y) { return margin + band + (e.top - y) * k; };

  std::string s;
  s += format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">\n",
              totalW, totalH, totalW, totalH);
  s += "<title>quendrix-layout: " + summary + "</title>\n";
  s += format("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", totalW, totalH);
  s += "<path fill=\"#c87533\" stroke=\"#7a4a1f\" stroke-width=\"0.5\" d=\"";
  for (std::size_t i = 0; i < l.outline.size(); ++i)
    s += format("%s%.3f %.3f ", i == 0 ? "M" : "L", X(l.outline[i].x), Y(l.outline[i].y));
  s += "Z\"/>\n";
  // A via is drawn at its drill radius, but never under 0.8 user units, so small holes stay
  // visible at this scale.
  const double r = std::max(0.8, l.viaRule.drill / 2 * k);
  for (const Point& v : l.vias) s += format("<circle cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"black\"/>\n", X(v.x), Y(v.y), r);
  // The dashed line is the through line's centre line y = 0, from which the stub lengths are
  // measured.
  s += format("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#555\" stroke-width=\"0.6\" "
              "stroke-dasharray=\"6 3\"/>\n", X(e.x0), Y(0), X(e.x1), Y(0));

  // Dimension lines: a line with end ticks and its label.
  auto dimension = [&](double x1, double y1, double x2, double y2, const std::string& label, double lx, double ly,
                       const char* anchor) {
    s += format("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#036\" stroke-width=\"1\"/>\n", x1, y1,
                x2, y2);
    // A dimension counts as horizontal when both ends share a y; its end ticks then stand
    // vertical, and otherwise horizontal, 5 units each side.
    const bool horizontal = y1 == y2;
    for (const auto& [px, py] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      if (horizontal) {
        s += format("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#036\" stroke-width=\"1\"/>\n", px,
                    py - 5, px, py + 5);
      } else {
        s += format("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#036\" stroke-width=\"1\"/>\n",
                    px - 5, py, px + 5, py);
      }
    }
    s += format("<text x=\"%.3f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#036\" "
                "text-anchor=\"%s\">%s</text>\n", lx, ly, anchor, label.c_str());
  };
  // The stub width's dimension sits 12 units above the highest copper and the line length's 46
  // above, both inside the 70-unit band.
  const double topY = Y(e.top) - 12;
  // Stub 1: its width above its end, its length from the centre line to its via row at its left.
  dimension(X(stub.x - stub.width / 2), topY, X(stub.x + stub.width / 2), topY, stubWidth, X(stub.x), topY - 8,
            "middle");
  const double leftX = X(stub.x - stub.width / 2) - 12;
  dimension(leftX, Y(0), leftX, Y(stub.length), stubLength, leftX - 6, (Y(0) + Y(stub.length)) / 2, "end");
  // With no lines there is no line dimension, and the drawing shows only stub 1's.
  if (!l.lines.empty()) {
    const DrawnStrip& line = l.lines.front();
    const double lineY = Y(e.top) - 46;
    dimension(X(line.x), lineY, X(line.x + line.length), lineY, "line 1,2 length " + value(line.length),
              X(line.x + line.length / 2), lineY - 8, "middle");
    const double midX = X(line.x + line.length / 2);
    dimension(midX, Y(line.width / 2), midX, Y(-line.width / 2), "line 1,2 width " + value(line.width), midX + 8,
              Y(-line.width / 2) + 16, "start");
    // The stub centre lines the line's length runs between.
    for (const double x : {line.x, line.x + line.length})
      s += format("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#036\" stroke-width=\"0.5\" "
                  "stroke-dasharray=\"3 3\"/>\n", X(x), lineY, X(x), Y(0));
  }
  // The text starts 30 units below the lowest copper: summary lines every 20 units at size 13,
  // then notes every 18 at size 12, matching notesH.
  double textY = Y(-e.top) + 30;
  for (const std::string& line : summaryLines) {
    s += format("<text x=\"%.0f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"13\">%s</text>\n", margin, textY,
                line.c_str());
    textY += 20;
  }
  for (const std::string& line : noteLines) {
    s += format("<text x=\"%.0f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"12\">%s</text>\n", margin, textY,
                line.c_str());
    textY += 18;
  }
  s += "</svg>\n";
  return s;
}

std::string dimensionTable(const std::vector<Layout>& layouts, const std::string& designLine, Units u) {
  std::string t;
  t += "# quendrix-layout: " + designLine + "\n";
  t += std::string("# lengths in ") + (u.mm ? "mm" : "inches") +
       ": a stub's from the through line's centre line to its via row's, a line's between stub centre lines, a "
       "feed's from the outer stub's centre line to the port\n";
  t += "# x: a stub's centre line, a line's or feed's left end; the origin half way between the ports\n";
  // Compensated lengths come with the design's beside them.
  bool compensated = false;
  bool widened = false;  // and tuned widths with the designed ones
  for (const Layout& l : layouts) {
    // The flags are taken over all layouts, so every row gets the same columns and the table stays
    // aligned.
    compensated = compensated || l.compensation.any();
    widened = widened || l.compensation.widened();
  }
  if (compensated) {
    for (const Layout& l : layouts) {
      if (l.compensation.fitted()) {
        t += format("# %s: junctions compensated by %s fitted to a full-wave result\n", circuit::methodName(l.method),
                    l.compensation.widened() ? "lengths and widths" : "lengths");
      } else {
        t += format("# %s: junctions compensated with the shares stub %.3f, line %.3f: drawn = designed + share x the "
                    "crossing strip's half width\n",
                    circuit::methodName(l.method), l.compensation.stub, l.compensation.line);
      }
    }
    t += widened ? "# method   strip             width   width_designed     length_drawn  length_designed               x    "
                   "z_ohms  vias_per_end\n"
                 : "# method   strip             width     length_drawn  length_designed               x    z_ohms  "
                   "vias_per_end\n";
  } else {
    t += "# method   strip             width          length               x    z_ohms  vias_per_end\n";
  }
  // Millimetres get seven decimals and inches eight, giving about the same resolution in both.
  const char* number = u.mm ? "%15.7f" : "%15.8f";
  auto row = [&](const Layout& l, const DrawnStrip& s, int vias) {
    t += format("%-10s %-10s", circuit::methodName(l.method), s.name.c_str());
    t += format(number, s.width * u.scale());
    if (widened) t += format(u.mm ? "%17.7f" : "%17.8f", s.designedWidth * u.scale());
    t += format(number, s.length * u.scale());
    if (compensated) t += format(u.mm ? "%17.7f" : "%17.8f", s.designed * u.scale());
    const double x = s.x * u.scale();
    // Values under 5e-9 are written as zero, so a centre strip at x = 0 never prints as a negative
    // zero.
    t += format(number, std::abs(x) < 5e-9 ? 0.0 : x);  // the centre stub, not "-0.0000000"
    t += format(" %9.3f", static_cast<double>(s.z));
    // The vias column is filled only for stubs; feeds and lines pass 0 and leave it blank.
    if (vias > 0) t += format(" %13d", vias);
    t += "\n";
  };
  // Rows follow the board from port 1: feed 1, then each stub followed by the line after it where
  // one exists, then feed 2.
  for (const Layout& l : layouts) {
    row(l, l.feed1, 0);
    for (std::size_t k = 0; k < l.stubs.size(); ++k) {
      row(l, l.stubs[k], l.viasPerStub[k]);
      if (k < l.lines.size()) row(l, l.lines[k], 0);
    }
    row(l, l.feed2, 0);
  }
  return t;
}

}  // namespace quendrix::artwork
