// The test board around a layout: its edges, launches and via fence.
#include "artwork/board.h"

#include <algorithm>
#include <cmath>

namespace quendrix::artwork {

namespace {

// The copper of the filter as the rectangles it is the union of (see drawOutline).
std::vector<Rect> stripRects(const Layout& l) {
  std::vector<Rect> r;
  for (const DrawnStrip* feed : {&l.feed1, &l.feed2})
    r.push_back({feed->x, -feed->width / 2, feed->x + feed->length, feed->width / 2});
  for (const DrawnStrip& s : l.lines) r.push_back({s.x, -s.width / 2, s.x + s.length, s.width / 2});
  for (const DrawnStrip& s : l.stubs) {
    const double top = s.length + l.viaRule.pad / 2;
    r.push_back({s.x - s.width / 2, -top, s.x + s.width / 2, top});
  }
  return r;
}

Rect grown(const Rect& r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// The distance from a point to a rectangle (0 inside it).
double distanceTo(const Point& p, const Rect& r) {
  const double dx = std::max({r.x0 - p.x, 0.0, p.x - r.x1});
  const double dy = std::max({r.y0 - p.y, 0.0, p.y - r.y1});
  return std::hypot(dx, dy);
}

// Points evenly from a to b, the ends included, no two further apart than `pitch` unless that
// brings two closer than `closest`; then as many as keep them that far apart (one: a).
std::vector<double> evenly(double a, double b, double pitch, double closest) {
  const double span = b - a;
  auto count = static_cast<int>(span <= 0 ? 1 : std::ceil(span / pitch - 1e-9) + 1);
  if (count > 1 && span / (count - 1) < closest) count = static_cast<int>(std::floor(span / closest)) + 1;
  std::vector<double> at;
  for (int i = 0; i < count; ++i) at.push_back(count == 1 ? a : a + span * i / (count - 1));
  return at;
}

}  // namespace

std::variant<Board, BoardFault> buildBoard(const Layout& l, const BoardRule& rule, Medium medium) {
  Board b;
  b.stripline = medium == Medium::stripline;
  b.strips = stripRects(l);
  b.feedWidth = l.feed1.width;
  b.port1 = l.feed1.x;
  b.port2 = l.feed2.x + l.feed2.length;
  const double pad = l.viaRule.pad;
  const double closest = l.viaRule.drill + MIN_HOLE_WEB;  // between the centres of two holes
  // The fence's top and bottom rows (and in microstrip the frame around their pads) must keep the
  // launch gap from the highest copper.
  const double reachIn = rule.fenceInset + pad / 2 + (b.stripline ? 0.0 : FRAME_RING);
  const double needed = reachIn + rule.launchGap;
  if (rule.margin < needed) {
    BoardFault f;
    f.kind = BoardFault::Kind::MARGIN_TOO_SMALL;
    f.method = l.method;
    f.length = rule.margin;
    f.limit = needed;
    return f;
  }
  double top = 0;
  for (const Point& p : l.outline) top = std::max(top, p.y);
  const double half = top + rule.margin;
  b.edges = {b.port1 - rule.pullback, -half, b.port2 + rule.pullback, half};

  // The launches: the pads must stay the launch gap clear of the end stubs.
  const double inner = b.feedWidth / 2 + rule.launchGap;  // the pads' edge nearest the feed line
  const double legs = b.stripline ? 0.0 : reachIn - rule.pullback;  // the frame's, along the ends
  const double reach = std::max(rule.launchPad, legs) + rule.launchGap;
  const double room = std::min(l.stubs.front().x - l.stubs.front().width / 2 - b.port1,
                               b.port2 - (l.stubs.back().x + l.stubs.back().width / 2));
  if (reach > room) {
    BoardFault f;
    f.kind = BoardFault::Kind::LAUNCH_REACHES_STUB;
    f.method = l.method;
    f.length = reach;
    f.limit = room;
    return f;
  }
  for (const bool second : {false, true}) {
    const double x0 = second ? b.port2 - rule.launchPad : b.port1;
    for (const double side : {1.0, -1.0}) {
      const Rect r = side > 0 ? Rect{x0, inner, x0 + rule.launchPad, inner + rule.launchPad}
                              : Rect{x0, -inner - rule.launchPad, x0 + rule.launchPad, -inner};
      b.launchPads.push_back(r);
      for (const double x : evenly(r.x0 + pad / 2, r.x1 - pad / 2, l.viaRule.pitch, closest))
        b.launchVias.push_back({x, (r.y0 + r.y1) / 2});
    }
  }

  // The frame: each U runs along the top (bottom) edge and down (up) the ends to the launches'
  // inner edge, `legs` wide; the launch check above keeps the ends' legs clear of the end stubs.
  if (!b.stripline) {
    const Rect e = grown(b.edges, -rule.pullback);
    const double w = legs;
    for (const double side : {1.0, -1.0}) {
      const double outer = side * e.y1, innerY = side * (e.y1 - w), foot = side * inner;
      b.frame.push_back({{e.x0, foot},
                         {e.x0, outer},
                         {e.x1, outer},
                         {e.x1, foot},
                         {e.x1 - w, foot},
                         {e.x1 - w, innerY},
                         {e.x0 + w, innerY},
                         {e.x0 + w, foot}});
    }
  }

  // The fence, clear of the filter's copper and of the launches.
  const Rect& e = b.edges;
  const double fx0 = e.x0 + rule.fenceInset, fx1 = e.x1 - rule.fenceInset;
  const double fy = half - rule.fenceInset;
  auto clear = [&](const Point& p) {
    for (const Rect& r : b.strips)
      if (distanceTo(p, r) < pad / 2 + rule.launchGap) return false;
    for (const Rect& r : b.launchPads)
      if (distanceTo(p, r) < pad / 2 + rule.launchGap) return false;
    return true;
  };
  for (const double side : {1.0, -1.0})
    for (const double x : evenly(fx0, fx1, rule.fencePitch, closest)) b.fence.push_back({x, side * fy});
  for (const double x : {fx0, fx1}) {
    const std::vector<double> ys = evenly(-fy, fy, rule.fencePitch, closest);
    for (std::size_t i = 1; i + 1 < ys.size(); ++i) {  // the corners stand in the rows above
      const Point p{x, ys[i]};
      if (clear(p)) b.fence.push_back(p);
    }
  }
  return b;
}

std::vector<Point> boardHoles(const Layout& l, const Board& b) {
  std::vector<Point> holes = l.vias;
  holes.insert(holes.end(), b.launchVias.begin(), b.launchVias.end());
  holes.insert(holes.end(), b.fence.begin(), b.fence.end());
  return holes;
}

}  // namespace quendrix::artwork
