// The geometry of the artwork: strips placed on their reference planes, the copper outline as
// the union of their rectangles, and the rows of vias.
#include "artwork/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quendrix::artwork {

namespace {

std::string length(double inches, bool mm) {
  char buf[64];
  if (mm) {
    std::snprintf(buf, sizeof buf, "%.6f mm", inches * MM_PER_INCH);
  } else {
    std::snprintf(buf, sizeof buf, "%.7f inch", inches);
  }
  return buf;
}

std::string ohms(float z) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", z);
  return buf;
}

// An axis-parallel rectangle of copper symmetric about the through line's centre line.
struct Span {
  double x0 = 0, x1 = 0, top = 0;
};

// The outline of the union of spans that together cover one interval of x without a gap: the
// top edge from left to right, then its mirror image below from right to left. Every span is
// symmetric about y = 0, so over each piece of x between two span edges the copper reaches the
// highest top of the spans covering it.
std::vector<Point> unionOutline(const std::vector<Span>& spans) {
  std::vector<double> edges;
  for (const Span& s : spans) {
    edges.push_back(s.x0);
    edges.push_back(s.x1);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  struct Piece {
    double x0, x1, top;
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    double top = 0;
    for (const Span& s : spans) {
      if (s.x0 <= edges[i] && edges[i + 1] <= s.x1) top = std::max(top, s.top);
    }
    if (!pieces.empty() && pieces.back().top == top) {
      pieces.back().x1 = edges[i + 1];
    } else {
      pieces.push_back({edges[i], edges[i + 1], top});
    }
  }
  std::vector<Point> outline;
  for (const Piece& p : pieces) {
    outline.push_back({p.x0, p.top});
    outline.push_back({p.x1, p.top});
  }
  for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
    outline.push_back({p->x1, -p->top});
    outline.push_back({p->x0, -p->top});
  }
  return outline;
}

std::string stripName(bool stub, std::int32_t k) {
  return stub ? "stub " + std::to_string(k) : "line " + std::to_string(k) + "," + std::to_string(k + 1);
}

}  // namespace

double throughWidth(const Layout& l, std::size_t k) {
  const double left = k == 1 ? l.feed1.width : l.lines[k - 2].width;
  const double right = k == l.stubs.size() ? l.feed2.width : l.lines[k - 1].width;
  return (left + right) / 2.0;
}

LayoutResult buildLayouts(const LayoutRequest& r, bool mm) {
  LayoutResult result;
  const FilterSpec& fs = r.fs;
  const Construction& c = r.c;
  const std::string constructionOption = c.medium == Medium::stripline ? "--stripline" : "--microstrip";
  const ElectricalDesign ed = electricalSynthesis(fs);

  // The strips as the dimensional step synthesizes them, in its order, with its search state.
  WidthSearchState searches;
  const float qwave = quarterWave(fs.f0);
  std::vector<DimensionalRow> rows;
  for (std::int32_t k = 1; k <= fs.n; ++k) {
    const bool hasLine = k <= fs.n - 1;
    RowImpedances wanted{ed.zsc2(k), ed.zsm2(k)};
    if (hasLine) {
      wanted.lineCristal = ed.zlc(k);
      wanted.lineMatthaei = ed.zlm(k);
    }
    rows.push_back(dimensionalRow(c, fs.f0, qwave, wanted, hasLine, searches));
  }
  const Strip system = synthesizeStrip(c, fs.f0, fs.z0, searches);

  auto fail = [&](const std::string& option, const std::string& what) {
    result.layouts.clear();
    result.fault = LayoutFault{option, what};
    return result;
  };

  for (const Method m : r.methods) {
    const bool matthaei = m == Method::MATTHAEI;
    const std::string method = circuit::methodName(m);
    Layout l;
    l.method = m;
    l.viaRule = r.vias;

    // The strips, each realizable, with their impedances wanted.
    for (std::int32_t k = 1; k <= fs.n; ++k) {
      const DimensionalRow& row = rows[static_cast<std::size_t>(k - 1)];
      const Strip& stub = matthaei ? row.stubMatthaei : row.stubCristal;
      const float zStub = matthaei ? ed.zsm2(k) : ed.zsc2(k);
      if (!stub.realizable)
        return fail(constructionOption,
                    method + " " + stripName(true, k) + " (" + ohms(zStub) + " ohms) needs an unrealizable strip width");
      const double stubLength = matthaei ? row.qwsm : row.qwsc;
      l.stubs.push_back({stripName(true, k), stub.w, stubLength, stubLength, stub.w, 0, stub.z});
      if (!row.hasLine) continue;
      const Strip& line = matthaei ? row.lineMatthaei : row.lineCristal;
      const float zLine = matthaei ? ed.zlm(k) : ed.zlc(k);
      if (!line.realizable)
        return fail(constructionOption,
                    method + " " + stripName(false, k) + " (" + ohms(zLine) + " ohms) needs an unrealizable strip width");
      const double lineLength = matthaei ? row.qwlm : row.qwlc;
      l.lines.push_back({stripName(false, k), line.w, lineLength, lineLength, line.w, 0, line.z});
    }
    if (!system.realizable)
      return fail(constructionOption, "the feed lines (" + ohms(fs.z0) + " ohms, the system impedance) need an "
                                      "unrealizable strip width");

    // The widths a tuning for the band asks for, the designed ones kept beside them.
    for (std::size_t k = 0; k < l.stubs.size(); ++k) {
      l.stubs[k].designedWidth = l.stubs[k].width;
      if (k < r.compensation.stubWiden.size()) l.stubs[k].width += r.compensation.stubWiden[k];
    }
    for (std::size_t k = 0; k < l.lines.size(); ++k) {
      l.lines[k].designedWidth = l.lines[k].width;
      if (k < r.compensation.lineWiden.size()) l.lines[k].width += r.compensation.lineWiden[k];
    }
    for (const std::vector<DrawnStrip>* strips : {&l.stubs, &l.lines})
      for (const DrawnStrip& s : *strips)
        if (!(s.width > 0))
          return fail("--compensate-em", method + " " + s.name + " would be drawn " + length(s.width, mm) + " wide");

    // The junction compensation: each strip drawn longer by its share of the junctions' patches.
    l.compensation = r.compensation;
    l.feed1.width = l.feed2.width = system.w;
    for (std::size_t k = 0; k < l.stubs.size(); ++k) {
      l.stubs[k].length += r.compensation.stub * throughWidth(l, k + 1) / 2.0;
      if (k < r.compensation.stubExtra.size()) l.stubs[k].length += r.compensation.stubExtra[k];
      if (k >= l.lines.size()) continue;
      l.lines[k].length += r.compensation.line * (l.stubs[k].width + l.stubs[k + 1].width) / 2.0;
      if (k < r.compensation.lineExtra.size()) l.lines[k].length += r.compensation.lineExtra[k];
    }

    // The stubs' centre lines, the board centred between them.
    double x = 0;
    for (std::size_t k = 0; k < l.stubs.size(); ++k) {
      l.stubs[k].x = x;
      if (k < l.lines.size()) {
        l.lines[k].x = x;
        x += l.lines[k].length;
      }
    }
    const double centre = x / 2;
    for (DrawnStrip& s : l.stubs) s.x -= centre;
    for (DrawnStrip& s : l.lines) s.x -= centre;

    // Neighbouring stubs must leave copper of the line between them.
    for (std::size_t k = 0; k < l.lines.size(); ++k) {
      const DrawnStrip& a = l.stubs[k];
      const DrawnStrip& b = l.stubs[k + 1];
      const double gap = l.lines[k].length - (a.width + b.width) / 2;
      if (gap <= 0) {
        const std::string how = gap == 0 ? " touch" : " overlap by " + length(-gap, mm);
        return fail(constructionOption,
                    method + " stubs " + std::to_string(k + 1) + " and " + std::to_string(k + 2) + how + " (widths " +
                        length(a.width, mm) + " and " + length(b.width, mm) + ", " + length(l.lines[k].length, mm) +
                        " apart): a thinner substrate (--h) narrows them");
      }
    }

    // The feeds, from the outer stubs' centre lines to the ports.
    const double feed = r.feedLength ? *r.feedLength : stripLength(qwave, system.eff);
    l.feedLength = feed;
    const DrawnStrip& first = l.stubs.front();
    const DrawnStrip& last = l.stubs.back();
    const double reach = std::max(first.width, last.width) / 2;
    if (!(feed > reach))
      return fail("--feed-length", length(feed, mm) + " ends inside the " + method + " end stubs (half of the wider is " +
                                       length(reach, mm) + "): give a longer --feed-length");
    l.feed1 = {"feed 1", system.w, feed, feed, system.w, first.x - feed, system.z};
    l.feed2 = {"feed 2", system.w, feed, feed, system.w, last.x, system.z};

    // The rows of vias, and the copper over their pads.
    const ViaRule& v = r.vias;
    for (const DrawnStrip& s : l.stubs) {
      const double spread = s.width - v.pad;  // between the outer vias' centres
      if (spread < 0)
        return fail("--via-pad", length(v.pad, mm) + " is wider than the end of " + method + " " + s.name + " (" +
                                     length(s.width, mm) + "): give a --via-pad (and --via-drill) at most that wide");
      const auto count = spread == 0 ? 1 : static_cast<std::int32_t>(std::ceil(spread / v.pitch)) + 1;
      l.viasPerStub.push_back(count);
      for (const double side : {1.0, -1.0}) {
        for (std::int32_t i = 0; i < count; ++i) {
          const double vx = count == 1 ? s.x : s.x - spread / 2 + spread * i / (count - 1);
          l.vias.push_back({vx, side * s.length});
        }
      }
    }

    std::vector<Span> spans;
    spans.push_back({l.feed1.x, l.feed1.x + feed, system.w / 2.0});
    spans.push_back({l.feed2.x, l.feed2.x + feed, system.w / 2.0});
    for (const DrawnStrip& s : l.lines) spans.push_back({s.x, s.x + s.length, s.width / 2});
    for (const DrawnStrip& s : l.stubs) spans.push_back({s.x - s.width / 2, s.x + s.width / 2, s.length + v.pad / 2});
    l.outline = unionOutline(spans);
    result.layouts.push_back(std::move(l));
  }
  return result;
}

}  // namespace quendrix::artwork
