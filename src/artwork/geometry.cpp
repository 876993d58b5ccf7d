// The geometry of the artwork: the strips of the dimensional pass placed on their reference
// planes, the copper outline as the union of their rectangles, and the rows of vias; each step of
// the drawing a function of its own, and what keeps a layout from being built a fault value.
#include "artwork/geometry.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace quendrix::artwork {

namespace {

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

LayoutFault faultOf(LayoutFault::Kind kind, Method m, Medium medium) {
  LayoutFault f;
  f.kind = kind;
  f.method = m;
  f.medium = medium;
  return f;
}

// The strips of method m as the pass synthesized them, each realizable, in the order of the board
// (stub k, line k,k+1), and then the feed lines' strip of the system impedance z0: the first that
// is not realizable.
std::optional<LayoutFault> unrealizableStrip(const DimensionalPass& pass, Method m, Medium medium, float z0) {
  for (std::size_t i = 0; i < pass.rows.size(); ++i) {
    for (const bool stub : {true, false}) {
      if (!stub && !pass.rows[i].hasLine) break;
      const circuit::RowStrip s = circuit::rowStrip(pass.rows[i], m, stub);
      if (s.strip.realizable) continue;
      LayoutFault f = faultOf(LayoutFault::Kind::UNREALIZABLE_STRIP, m, medium);
      f.stub = stub;
      f.k = static_cast<std::int32_t>(i + 1);
      f.z = s.wanted;
      return f;
    }
  }
  if (pass.system.realizable) return std::nullopt;
  LayoutFault f = faultOf(LayoutFault::Kind::UNREALIZABLE_FEED, m, medium);
  f.z = z0;
  return f;
}

// The stubs and lines of method m as the design gives them: the widths and quarter-wave lengths of
// the pass, at x = 0.
Layout designedLayout(const DimensionalPass& pass, Method m, const ViaRule& vias) {
  Layout l;
  l.method = m;
  l.viaRule = vias;
  for (std::size_t i = 0; i < pass.rows.size(); ++i) {
    const auto k = static_cast<std::int32_t>(i + 1);
    for (const bool stub : {true, false}) {
      if (!stub && !pass.rows[i].hasLine) break;
      const circuit::RowStrip s = circuit::rowStrip(pass.rows[i], m, stub);
      (stub ? l.stubs : l.lines).push_back({stripName(stub, k), s.strip.w, s.length, s.length, s.strip.w, 0, s.strip.z});
    }
  }
  return l;
}

// The widths a tuning for the band asks for, the designed ones kept beside them.
Layout tunedWidths(Layout l, const Junction& j) {
  for (std::size_t k = 0; k < l.stubs.size(); ++k) {
    l.stubs[k].designedWidth = l.stubs[k].width;
    if (k < j.stubWiden.size()) l.stubs[k].width += j.stubWiden[k];
  }
  for (std::size_t k = 0; k < l.lines.size(); ++k) {
    l.lines[k].designedWidth = l.lines[k].width;
    if (k < j.lineWiden.size()) l.lines[k].width += j.lineWiden[k];
  }
  return l;
}

// The first strip, stubs before lines, whose `size` (its width or its length) would be drawn no
// greater than 0: a fault of `kind` that gives the strip and that size (in `said`).
std::optional<LayoutFault> firstUndrawable(const Layout& l, Medium medium, LayoutFault::Kind kind,
                                           double DrawnStrip::*size, double LayoutFault::*said) {
  for (const bool stub : {true, false}) {
    const std::vector<DrawnStrip>& strips = stub ? l.stubs : l.lines;
    for (std::size_t i = 0; i < strips.size(); ++i) {
      if (strips[i].*size > 0) continue;
      LayoutFault f = faultOf(kind, l.method, medium);
      f.stub = stub;
      f.k = static_cast<std::int32_t>(i + 1);
      f.*said = strips[i].*size;
      return f;
    }
  }
  return std::nullopt;
}

// The junctions placed: each strip drawn longer by its share of the junctions' patches (the feed
// lines, feedWidth wide, at the outer ones), the stubs' centre lines a line's length apart, and
// the board centred between the outer ones.
Layout placeJunctions(Layout l, const Junction& j, double feedWidth) {
  l.compensation = j;
  l.feed1.width = l.feed2.width = feedWidth;
  for (std::size_t k = 0; k < l.stubs.size(); ++k) {
    l.stubs[k].length += j.stub * throughWidth(l, k + 1) / 2.0;
    if (k < j.stubExtra.size()) l.stubs[k].length += j.stubExtra[k];
    if (k >= l.lines.size()) continue;
    l.lines[k].length += j.line * (l.stubs[k].width + l.stubs[k + 1].width) / 2.0;
    if (k < j.lineExtra.size()) l.lines[k].length += j.lineExtra[k];
  }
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
  return l;
}

// The copper must lie within MAX_BOARD_REACH of the centre: the stubs with their via pads, and,
// once they are drawn (`feeds`), the ports. A reach that is not a number is beyond it too.
std::optional<LayoutFault> beyondReach(const Layout& l, Medium medium, bool feeds) {
  double reach = 0;
  bool number = true;
  auto take = [&](double v) {
    if (std::isnan(v)) number = false;
    reach = std::max(reach, v);
  };
  for (const DrawnStrip& s : l.stubs) {
    take(std::abs(s.x) + s.width / 2);
    take(s.length + l.viaRule.pad / 2);
  }
  if (feeds) {
    take(std::abs(l.feed1.x));
    take(std::abs(l.feed2.x + l.feed2.length));
  }
  if (number && reach <= MAX_BOARD_REACH) return std::nullopt;
  LayoutFault f = faultOf(LayoutFault::Kind::BOARD_TOO_LARGE, l.method, medium);
  f.length = number ? reach : std::nan("");
  f.limit = MAX_BOARD_REACH;
  f.feed = feeds;
  return f;
}

// Neighbouring stubs must leave copper of the line between them: the first pair that does not.
std::optional<LayoutFault> stubsMeet(const Layout& l, Medium medium) {
  for (std::size_t k = 0; k < l.lines.size(); ++k) {
    const DrawnStrip& a = l.stubs[k];
    const DrawnStrip& b = l.stubs[k + 1];
    const double gap = l.lines[k].length - (a.width + b.width) / 2;
    if (!(gap <= 0)) continue;
    LayoutFault f = faultOf(LayoutFault::Kind::STUBS_MEET, l.method, medium);
    f.k = static_cast<std::int32_t>(k + 1);
    f.width = a.width;
    f.otherWidth = b.width;
    f.length = l.lines[k].length;
    f.gap = gap;
    return f;
  }
  return std::nullopt;
}

// Feed lines `feed` long must reach beyond the end stubs' copper.
std::optional<LayoutFault> feedInsideStubs(const Layout& l, double feed, Medium medium) {
  const double reach = std::max(l.stubs.front().width, l.stubs.back().width) / 2;
  if (feed > reach) return std::nullopt;
  LayoutFault f = faultOf(LayoutFault::Kind::FEED_INSIDE_STUBS, l.method, medium);
  f.length = feed;
  f.limit = reach;
  return f;
}

// The feeds of the system impedance's strip, from the outer stubs' centre lines to the ports.
Layout withFeeds(Layout l, const Strip& system, double feed) {
  l.feedLength = feed;
  l.feed1 = {"feed 1", system.w, feed, feed, system.w, l.stubs.front().x - feed, system.z};
  l.feed2 = {"feed 2", system.w, feed, feed, system.w, l.stubs.back().x, system.z};
  return l;
}

// A row of vias needs a stub end at least as wide as a pad: the first stub narrower.
std::optional<LayoutFault> viaPadTooWide(const Layout& l, Medium medium) {
  for (std::size_t i = 0; i < l.stubs.size(); ++i) {
    if (!(l.stubs[i].width - l.viaRule.pad < 0)) continue;
    LayoutFault f = faultOf(LayoutFault::Kind::VIA_PAD_TOO_WIDE, l.method, medium);
    f.k = static_cast<std::int32_t>(i + 1);
    f.width = l.stubs[i].width;
    f.limit = l.viaRule.pad;
    return f;
  }
  return std::nullopt;
}

// How many vias a row across stub end `width` wide takes (a real count, so that no pitch overflows
// it): enough that no two centres lie further apart than the pitch, unless that brings two holes
// within MIN_HOLE_WEB of each other; then as many as keep them that far apart (one, centred,
// where two would not). The pad and pitch are checked before.
double viaCount(double width, const ViaRule& v) {
  const double spread = width - v.pad;  // between the outer vias' centres
  if (spread == 0) return 1;
  const double count = std::ceil(spread / v.pitch) + 1;
  const double closest = v.drill + MIN_HOLE_WEB;
  if (spread / (count - 1) >= closest) return count;
  return std::floor(spread / closest) + 1;
}

// The first stub whose row of vias would hold more than MAX_VIAS_PER_END.
std::optional<LayoutFault> tooManyVias(const Layout& l, Medium medium) {
  for (std::size_t i = 0; i < l.stubs.size(); ++i) {
    const double count = viaCount(l.stubs[i].width, l.viaRule);
    if (count <= MAX_VIAS_PER_END) continue;
    LayoutFault f = faultOf(LayoutFault::Kind::TOO_MANY_VIAS, l.method, medium);
    f.k = static_cast<std::int32_t>(i + 1);
    f.width = l.stubs[i].width;
    f.count = count;
    f.limit = MAX_VIAS_PER_END;
    return f;
  }
  return std::nullopt;
}

// The rows of vias at both ends of every stub: the centres, and how many across one end.
struct Vias {
  std::vector<Point> centres;
  std::vector<std::int32_t> perStub;
};
Vias placeVias(const std::vector<DrawnStrip>& stubs, const ViaRule& v) {
  Vias vias;
  for (const DrawnStrip& s : stubs) {
    const double spread = s.width - v.pad;  // between the outer vias' centres
    const auto count = static_cast<std::int32_t>(viaCount(s.width, v));
    vias.perStub.push_back(count);
    for (const double side : {1.0, -1.0}) {
      for (std::int32_t i = 0; i < count; ++i) {
        const double vx = count == 1 ? s.x : s.x - spread / 2 + spread * i / (count - 1);
        vias.centres.push_back({vx, side * s.length});
      }
    }
  }
  return vias;
}

// The copper: the feeds, the lines, and the stubs over their vias' pads.
std::vector<Point> drawOutline(const Layout& l) {
  std::vector<Span> spans;
  for (const DrawnStrip* feed : {&l.feed1, &l.feed2})
    spans.push_back({feed->x, feed->x + feed->length, feed->width / 2.0});
  for (const DrawnStrip& s : l.lines) spans.push_back({s.x, s.x + s.length, s.width / 2});
  for (const DrawnStrip& s : l.stubs)
    spans.push_back({s.x - s.width / 2, s.x + s.width / 2, s.length + l.viaRule.pad / 2});
  return unionOutline(spans);
}

// Method m's layout drawn from the pass step by step, or the first fault of a step.
std::variant<Layout, LayoutFault> drawLayout(const DimensionalPass& pass, const LayoutRequest& r, Method m) {
  const Medium medium = r.c.medium;
  if (auto f = unrealizableStrip(pass, m, medium, r.fs.z0)) return *f;
  Layout l = tunedWidths(designedLayout(pass, m, r.vias), r.compensation);
  if (auto f = firstUndrawable(l, medium, LayoutFault::Kind::NO_WIDTH, &DrawnStrip::width, &LayoutFault::width))
    return *f;
  l = placeJunctions(std::move(l), r.compensation, pass.system.w);
  // A compensation that would draw a strip no longer than 0.
  if (auto f = firstUndrawable(l, medium, LayoutFault::Kind::NO_LENGTH, &DrawnStrip::length, &LayoutFault::length))
    return *f;
  if (auto f = beyondReach(l, medium, false)) return *f;
  if (auto f = stubsMeet(l, medium)) return *f;
  const double feed = r.feedLength ? *r.feedLength : stripLength(pass.qwave, pass.system.eff);
  if (auto f = feedInsideStubs(l, feed, medium)) return *f;
  l = withFeeds(std::move(l), pass.system, feed);
  if (auto f = beyondReach(l, medium, true)) return *f;
  if (auto f = viaPadTooWide(l, medium)) return *f;
  if (auto f = tooManyVias(l, medium)) return *f;
  Vias vias = placeVias(l.stubs, l.viaRule);
  l.vias = std::move(vias.centres);
  l.viasPerStub = std::move(vias.perStub);
  l.outline = drawOutline(l);
  return l;
}

}  // namespace

double throughWidth(const Layout& l, std::size_t k) {
  const double left = k == 1 ? l.feed1.width : l.lines[k - 2].width;
  const double right = k == l.stubs.size() ? l.feed2.width : l.lines[k - 1].width;
  return (left + right) / 2.0;
}

LayoutResult buildLayouts(const LayoutRequest& r) {
  // The strips as the dimensional step synthesizes them, in its order, with a search state of
  // their own.
  WidthSearchState searches;
  const DimensionalPass pass = dimensionalPass(r.fs, electricalSynthesis(r.fs), r.c, searches);
  LayoutResult result;
  for (const Method m : r.methods) {
    std::variant<Layout, LayoutFault> drawn = drawLayout(pass, r, m);
    if (auto* fault = std::get_if<LayoutFault>(&drawn)) {
      result.layouts.clear();
      result.fault = *fault;
      return result;
    }
    result.layouts.push_back(std::move(std::get<Layout>(drawn)));
  }
  return result;
}

}  // namespace quendrix::artwork
