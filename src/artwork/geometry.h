// The artwork of a designed stub filter: the copper of the microstrip filter (or the centre
// conductor of the stripline filter) and its vias, per method, in inches. Values in, a layout or
// the fault that keeps it from being built out; nothing here reads or writes, and no fault names
// how it was asked for.
//
// Reference planes (the design's own, drawn exactly; the T-junctions are not compensated):
// - the through line runs along x, its centre line at y = 0; stub K stands on it at x = x(K);
// - a connecting line K,K+1 is its quarter-wave length between the centre lines of stubs K and
//   K+1: x(K+1) = x(K) + length;
// - a stub's length runs from the through line's centre line to the centre line of its row of
//   vias, the short circuit: the vias sit at y = +-length. The copper goes on by half a via pad
//   beyond, so that the pads of the row lie inside the stub's end;
// - a feed line of the system impedance's width runs from stub 1's (stub N's) centre line to
//   port 1 (port 2), `feedLength` long;
// - the origin is the centre of the board, half way between the ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "design/design.h"

namespace quendrix::artwork {

using circuit::Method;

// The millimetres in an inch: the design works in inches.
inline constexpr double MM_PER_INCH = 25.4;

// The vias that short each stub, inches. A row of them spans the whole width of the stub's end,
// no two centres further apart than `pitch`, the outer pads flush with the stub's edges; but no
// two holes closer than MIN_HOLE_WEB, which takes precedence: where both cannot hold (a stub end
// little wider than two pads, or a pitch below the drill and the web), the row has fewer vias.
struct ViaRule {
  double drill = 0, pad = 0, pitch = 0;
};

// The default vias: 0.4 mm drills in 0.8 mm pads, centres at most 1.0 mm apart. One via cannot
// short a stub 3.7 to 6 mm wide: the current crowds into it from the whole width, and its
// inductance, different for each stub width, detunes the stubs unequally (a full-wave
// simulation of the worked example gave 1.6 dB of ripple instead of 0.3 dB with a single 0.8 mm
// via per stub end). A row at 1 mm pitch puts 4 vias across a 3.7 mm stub and 7 across a 6 mm
// one: the short then spans the whole width, its inductance falls with the number of vias in
// parallel, and the inductance per unit of width is about the same for every stub, so what
// remains shifts the stubs alike rather than detuning them against each other. A 0.4 mm hole
// through a 0.8 mm (0.031 in) substrate is an ordinary plated hole for a board maker, and the
// 0.6 mm of laminate between neighbouring holes drills safely.
inline constexpr ViaRule DEFAULT_VIAS{0.4 / MM_PER_INCH, 0.8 / MM_PER_INCH, 1.0 / MM_PER_INCH};

// The smallest drill, inches: 0.01 mm. No board maker drills a plated hole much below 0.1 mm (a
// laser's microvia is some 0.075 mm), so the bound refuses no real via; it keeps the drill, which
// the files write to a millionth of their unit, from reading 0 there.
inline constexpr double MIN_VIA_DRILL = 0.01 / MM_PER_INCH;

// The least laminate left between two plated holes, inches: 0.25 mm, the hole-to-hole clearance
// board makers ask as standard (and KiCad's own default rule). A row of vias at the pitch alone
// can put holes closer: a 1.9 mm stub end under 0.8 mm pads takes three vias 0.57 mm apart,
// whose 0.4 mm holes leave 0.17 mm between them, and a 0.3 mm drill in a 0.6 mm pad at a 0.6 mm
// pitch can leave holes that overlap.
inline constexpr double MIN_HOLE_WEB = 0.25 / MM_PER_INCH;

// The most vias across one stub end: 1000. The default rule puts 4 to 13 across the worked
// example's stubs; with holes at least the drill and MIN_HOLE_WEB apart, a thousand is a row of
// the finest drills across a stub some 260 mm wide, far beyond the stubs of any real filter. It
// keeps the files (and the full-wave grid, which has a line through every via) from filling with
// millions of holes.
inline constexpr std::int32_t MAX_VIAS_PER_END = 1000;

// How far from the board's centre the artwork may reach, inches: 1000 mm, in x and in y. The
// largest panels a board maker takes are some 600 mm across, so no real filter comes near it; and
// it keeps every coordinate inside the Gerber file's format (3 integer digits of inches, 4 of
// millimetres) and every size the full-wave model is built from finite.
inline constexpr double MAX_BOARD_REACH = 1000.0 / MM_PER_INCH;

// The junction compensation. At junction K the two stubs and the through line cross in a patch of
// copper as wide as the stubs along the line and as wide as the line across it; a circuit of
// lines meeting at a point counts that patch twice (once in each stub, from the line's centre
// line, and once in each line, between the stubs' centre lines), and the filter built to the
// design's lengths is electrically short: its band lies above f0. The model gives each strip an
// electrical length shorter than drawn by a share of the patch:
//   stub K:       drawn - stub·(width of the through line at K)/2
//   line K,K+1:   drawn - line·(width of stub K + width of stub K+1)/2
// (the through line's width at K is the mean of the strips on either side, the feed line's at
// the outer junctions). Compensation draws each strip that much longer than the design's length.
// stub = line = 1 is the picture of the patch as dead copper (each strip begins at the other's
// edge); the real junction lies between that and no correction, the share depending on how wide
// the strips are beside the substrate's thickness, so the shares are fitted to a full-wave
// simulation of the artwork (see fitJunction) or taken from one of a like construction.
//
// Beyond the shares, a fit to a full-wave result can give each strip a length of its own to add
// (stubExtra for stub K at index K-1, lineExtra for line K,K+1; inches): the fit's effective
// shortening of each strip, which the compensation then draws, tuned for the band's match.
//
// Where the user asks for it, that tuning also draws the strips wider or narrower than designed
// (stubWiden, lineWiden; inches, indexed as the extras): a length cannot mend what the junctions
// do to the strips' impedances.
struct Junction {
  double stub = 0, line = 0;
  std::vector<double> stubExtra, lineExtra;  // empty: none
  std::vector<double> stubWiden, lineWiden;  // empty: the designed widths
  bool any() const { return stub != 0 || line != 0 || fitted(); }
  bool fitted() const { return !stubExtra.empty() || !lineExtra.empty() || widened(); }
  bool widened() const { return !stubWiden.empty() || !lineWiden.empty(); }
};
// The default shares: those that drew the best full-wave result of the worked example's Cristal
// artwork (Er 2.2, H 0.031 in; stubs 5 to 8 times as wide as the substrate is thick), fitted to the
// simulation of the artwork compensated with the shares fitted to the uncompensated one: its
// centre then lies within 0.1 % of the circuit's.
inline const Junction DEFAULT_SHARES{0.92, 0.44, {}, {}, {}, {}};
// In stripline, found the same way on the worked example's Cristal artwork (Er 2.2, B 0.062 in):
// the shares fitted to the uncompensated simulation (stub 0.89, line 0.22) drew a board 0.53 %
// high, and its simulation gave these.
inline const Junction DEFAULT_STRIPLINE_SHARES{1.23, 0.25, {}, {}, {}, {}};
// The default shares of construction `medium`.
inline const Junction& defaultShares(Medium medium) {
  return medium == Medium::stripline ? DEFAULT_STRIPLINE_SHARES : DEFAULT_SHARES;
}

// One strip as drawn: its width and length (the reference planes above), inches.
struct DrawnStrip {
  std::string name;      // "stub 2", "line 2,3", "feed 1"
  double width = 0, length = 0;
  double designed = 0;   // the length the design gives it; length differs when compensated
  double designedWidth = 0;  // the width the design gives it; width differs when tuned
  double x = 0;          // stubs: the centre line; lines and feeds: where they start (left end)
  float z = 0;           // the impedance it was synthesized for, ohms
};

struct Point {
  double x = 0, y = 0;
};

struct Layout {
  Method method = Method::MATTHAEI;
  std::vector<DrawnStrip> stubs;  // stub k at index k-1; each drawn on both sides
  std::vector<DrawnStrip> lines;  // line k,k+1 at index k-1
  DrawnStrip feed1, feed2;
  std::vector<Point> outline;     // the copper, one closed polygon (the last point joins the first)
  std::vector<Point> vias;        // via centres
  std::vector<std::int32_t> viasPerStub;  // the vias of one end of stub k (index k-1)
  ViaRule viaRule;
  double feedLength = 0;
  Junction compensation;  // as drawn
};

// The width of the through line at junction k (1-based) of a layout: the mean of the strips on
// either side of the stub's centre line (the feed line at the outer junctions), inches.
double throughWidth(const Layout& l, std::size_t k);

// What the artwork is made from: the design as the dimensional step dimensions it.
struct LayoutRequest {
  FilterSpec fs;  // complete electrical data, as the options give it
  Construction c;
  ViaRule vias = DEFAULT_VIAS;
  std::optional<double> feedLength;  // inches; none: a quarter wave at f0 on the feed line
  std::vector<Method> methods;
  Junction compensation;  // both 0: the design's lengths drawn as they are
};

// Why a design has no artwork, with what it concerns and the numbers involved (inches, ohms).
struct LayoutFault {
  enum class Kind {
    UNREALIZABLE_STRIP,  // stub k or line k,k+1 has no width for its impedance z
    UNREALIZABLE_FEED,   // the feed lines have no width for the system impedance z
    NO_WIDTH,            // stub k or line k,k+1, widened as asked, would be drawn `width` wide, not above 0
    STUBS_MEET,          // stubs k and k+1 touch (gap 0) or overlap (gap below 0)
    FEED_INSIDE_STUBS,   // the feed lines, `length` long, end within half the wider end stub, `limit`
    VIA_PAD_TOO_WIDE,    // the via pad, `limit` across, is wider than stub k's end, `width`
    NO_LENGTH,           // stub k or line k,k+1, compensated as asked, would be drawn `length` long, not above 0
    BOARD_TOO_LARGE,     // the copper reaches `length` from the board's centre, beyond `limit` (MAX_BOARD_REACH);
                         // `feed`: only with the feed lines
    TOO_MANY_VIAS,       // one end of stub k would take `count` vias, more than `limit` (MAX_VIAS_PER_END)
  };
  Kind kind = Kind::UNREALIZABLE_STRIP;
  Method method = Method::MATTHAEI;   // the layout's (UNREALIZABLE_FEED: the first asked for)
  Medium medium = Medium::microstrip; // the construction
  bool stub = true;                   // the strip concerned: stub k, or line k,k+1
  std::int32_t k = 0;
  float z = 0;              // UNREALIZABLE_STRIP, UNREALIZABLE_FEED: the impedance wanted
  double width = 0;         // NO_WIDTH, VIA_PAD_TOO_WIDE: the strip's; STUBS_MEET: stub k's
  double otherWidth = 0;    // STUBS_MEET: stub k+1's
  double length = 0;        // STUBS_MEET: line k,k+1's as drawn; FEED_INSIDE_STUBS: the feed lines'
  double gap = 0;           // STUBS_MEET: the line's length less the half widths of both stubs
  double limit = 0;         // FEED_INSIDE_STUBS, VIA_PAD_TOO_WIDE, BOARD_TOO_LARGE, TOO_MANY_VIAS: see the kind
  double count = 0;         // TOO_MANY_VIAS
  bool feed = false;        // BOARD_TOO_LARGE
};

struct LayoutResult {
  std::vector<Layout> layouts;      // one per method asked for, in their order
  std::optional<LayoutFault> fault; // the first fault; no layouts then
};

// The layouts of the methods asked for. The strips are those of the design's one dimensional pass
// (dimensionalPass), so their widths and lengths are the dimensional report's to the last bit.
// Each method's layout is drawn in steps, and the first fault of any step ends the drawing: the
// strips, each realizable, then the feed lines'; the widths a tuning asks for; the junctions
// placed, every strip of some length and the copper within MAX_BOARD_REACH of the centre; the
// stubs checked for room between them; the feeds, the ports within that reach too; the vias, at
// most MAX_VIAS_PER_END across a stub end; the outline.
LayoutResult buildLayouts(const LayoutRequest& r);

}  // namespace quendrix::artwork
