// The test board around a layout, in inches, in the layout's coordinates: the board's edges, the
// launches for an edge-mount connector at the two ports, and the fence of ground vias along the
// edges. Values in, a board or the fault that keeps it from being built; nothing here reads or
// writes.
//
// - The board runs along x from port 1 to port 2, its edges `pullback` beyond the ports, so that
//   the feed lines run to the edge; along y it reaches `margin` beyond the highest copper.
// - Microstrip: two copper layers, the filter on top over solid ground. Stripline: three, ground,
//   the filter's conductor, ground; every via goes through all.
// - A launch at each port: two ground pads, `launchPad` square, on either side of the feed line
//   `launchGap` from its edges, from the board's edge inwards, each with a row of vias along x.
// - The fence: vias `fenceInset` from every edge, their centres at most `fencePitch` apart,
//   leaving out those that would come within `launchGap` of the filter's copper, and those
//   beside the ports, where the launches' own rows stand.
// - Microstrip: a ground frame on the top along the edges, reaching FRAME_RING beyond the
//   fence's pads, which the fence ties to the ground below (vias with nothing on top to join do
//   not fence anything); it meets the launches' pads and leaves the feed lines their gap.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "artwork/geometry.h"

namespace quendrix::artwork {

struct BoardRule {
  double margin = 0, fencePitch = 0, fenceInset = 0;
  double launchGap = 0, launchPad = 0, pullback = 0, maskExpansion = 0;
  bool maskCover = false;  // the solder mask covers the filter's copper, the launches left bare
};

// The default board, inches (see --help of quendrix-layout and the README for why a board maker
// takes them): 5 mm margins, a fence at 2 mm pitch 1 mm in from the edges, launch pads 2.5 mm
// square 1 mm from the feed line, the edges 0.25 mm beyond the ports, the mask opened 0.05 mm
// beyond the copper it leaves bare.
inline constexpr BoardRule DEFAULT_BOARD{5.0 / MM_PER_INCH,  2.0 / MM_PER_INCH,  1.0 / MM_PER_INCH, 1.0 / MM_PER_INCH,
                                         2.5 / MM_PER_INCH,  0.25 / MM_PER_INCH, 0.05 / MM_PER_INCH, false};

// How far the top ground frame of a microstrip board reaches beyond the fence's pads, inches:
// 0.25 mm, a ring a board maker etches reliably around a pad.
inline constexpr double FRAME_RING = 0.25 / MM_PER_INCH;

// An axis-parallel rectangle, x0 < x1, y0 < y1.
struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Board {
  Rect edges;                    // the board's outline
  double port1 = 0, port2 = 0;   // x of the ports, the feed lines' ends
  double feedWidth = 0;
  std::vector<Rect> launchPads;  // port 1's two pads, then port 2's
  std::vector<Point> launchVias; // the rows in the launch pads
  std::vector<Point> fence;      // along the edges
  std::vector<Rect> strips;      // the filter's copper as rectangles: feeds, lines, stubs with their pads
  // Microstrip: the top ground frame, as two polygons, each a U of the top (or bottom) edge and
  // the ends' edges down (up) to the launches' inner edge.
  std::vector<std::vector<Point>> frame;
  bool stripline = false;
};

// Why a layout has no board.
struct BoardFault {
  enum class Kind {
    MARGIN_TOO_SMALL,     // `margin` leaves no room for the fence (and frame) `limit` from the edge and the gap to the copper
    LAUNCH_REACHES_STUB,  // the launch pads, `length` from the port, come within the gap of the end stubs (`limit`)
  };
  Kind kind = Kind::MARGIN_TOO_SMALL;
  Method method = Method::MATTHAEI;
  double length = 0, limit = 0;
};

std::variant<Board, BoardFault> buildBoard(const Layout& l, const BoardRule& rule, Medium medium);

// Every hole of the board: the stubs' vias, the launches' and the fence's, in that order.
std::vector<Point> boardHoles(const Layout& l, const Board& b);

}  // namespace quendrix::artwork
