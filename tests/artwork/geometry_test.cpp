// The faults that keep a design from having an artwork: each kind from a design that has it, with
// the numbers it carries, and the message quendrix-layout gives for it (option and words, in
// inches or in millimetres), as the program has always worded it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "artwork/board.h"
#include "artwork/geometry.h"
#include "layout/faults.h"
#include "layout/options.h"

namespace quendrix::artwork {
namespace {

using Kind = LayoutFault::Kind;

struct Refused {
  LayoutFault fault;
  cli::OptionError error;
};

// The layouts of quendrix-layout's arguments, which must be refused.
Refused refused(const std::vector<std::string>& args, const Junction* compensation = nullptr) {
  layout::LayoutOptions o = layout::parseLayoutOptions(args);
  if (compensation) o.lr.compensation = *compensation;
  const LayoutResult r = buildLayouts(o.lr);
  EXPECT_TRUE(r.layouts.empty());
  if (!r.fault) {
    ADD_FAILURE() << "no fault";
    return {};
  }
  return {*r.fault, layout::faultError(*r.fault, o.mm)};
}

TEST(LayoutFaults, EachKindFromADesignThatHasIt) {
  struct Case {
    std::vector<std::string> args;
    Kind kind;
    Method method;
    std::string option, what;
  };
  const Case cases[] = {
      {{"--stripline", "--z0", "1000", "--table"},
       Kind::UNREALIZABLE_STRIP,
       Method::MATTHAEI,
       "--stripline",
       "Matthaei stub 1 (547.110 ohms) needs an unrealizable strip width"},
      {{"--microstrip", "--h", "0.2", "--mm", "--table"},
       Kind::STUBS_MEET,
       Method::MATTHAEI,
       "--microstrip",
       "Matthaei stubs 1 and 2 overlap by 42.951842 mm (widths 37.131563 mm and 84.074665 mm, 17.651272 mm apart): "
       "a thinner substrate (--h) narrows them"},
      {{"--microstrip", "--feed-length", "0.05", "--table"},
       Kind::FEED_INSIDE_STUBS,
       Method::MATTHAEI,
       "--feed-length",
       "0.0500000 inch ends inside the Matthaei end stubs (half of the wider is 0.1074481 inch): give a longer "
       "--feed-length"},
      // Every Matthaei stub takes the pad; the second layout is refused, and with it the first.
      {{"--microstrip", "--mm", "--via-pad", "4", "--via-pitch", "5", "--table"},
       Kind::VIA_PAD_TOO_WIDE,
       Method::CRISTAL,
       "--via-pad",
       "4.000000 mm is wider than the end of Cristal stub 2 (3.739214 mm): give a --via-pad (and --via-drill) at most "
       "that wide"},
      // Copper must lie within a metre of the board's centre: the feed lines, or the design's own
      // strips (a quarter wave at 1 MHz is some 50 m of line).
      {{"--microstrip", "--feed-length", "999", "--table"},
       Kind::BOARD_TOO_LARGE,
       Method::MATTHAEI,
       "--feed-length",
       "the Matthaei ports lie 1000.42 inch from the board's centre, beyond the 39.3701 inch the artwork allows"},
      {{"--microstrip", "--mm", "--feed-length", "1e300", "--table"},
       Kind::BOARD_TOO_LARGE,
       Method::MATTHAEI,
       "--feed-length",
       "the Matthaei ports lie 1e+300 mm from the board's centre, beyond the 1000 mm the artwork allows"},
      {{"--microstrip", "--f0", "1", "--bw", "0.3", "--table"},
       Kind::BOARD_TOO_LARGE,
       Method::MATTHAEI,
       "--f0",
       "the Matthaei copper reaches 4259.8 inch from the board's centre, beyond the 39.3701 inch the artwork allows"},
      // Holes 0.26 mm apart (the drill and the web), 1042 across the 271 mm of Matthaei's stub 2 at
      // 120 MHz on a substrate 0.8 in thick.
      {{"--microstrip", "--mm", "--h", "0.8", "--f0", "120", "--bw", "36", "--n", "3", "--feed-length", "120",
        "--via-drill", "0.01", "--via-pad", "0.011", "--via-pitch", "0.011", "--table"},
       Kind::TOO_MANY_VIAS,
       Method::MATTHAEI,
       "--via-pitch",
       "puts 1042 vias across the end of Matthaei stub 2 (270.910886 mm), more than the 1000 a row may hold"},
  };
  for (const Case& c : cases) {
    const Refused r = refused(c.args);
    EXPECT_EQ(r.fault.kind, c.kind) << c.what;
    EXPECT_EQ(r.fault.method, c.method) << c.what;
    EXPECT_EQ(r.error.option, c.option) << c.what;
    EXPECT_EQ(r.error.what, c.what);
  }
}

// The numbers a fault carries are the drawing's: the overlap is the line's length less the half
// widths of both stubs, and the via pad's fault names the first stub, in the board's order,
// narrower than the pad.
TEST(LayoutFaults, TheNumbersAreTheDrawingsOwn) {
  const Refused meet = refused({"--microstrip", "--h", "0.2", "--table"});
  EXPECT_EQ(meet.fault.k, 1);
  EXPECT_EQ(meet.fault.gap, meet.fault.length - (meet.fault.width + meet.fault.otherWidth) / 2);
  EXPECT_LT(meet.fault.gap, 0);

  const Refused pad = refused({"--microstrip", "--mm", "--via-pad", "4", "--via-pitch", "5", "--table"});
  EXPECT_TRUE(pad.fault.stub);
  EXPECT_EQ(pad.fault.k, 2);
  EXPECT_LT(pad.fault.width, pad.fault.limit);
  EXPECT_DOUBLE_EQ(pad.fault.limit, 4.0 / MM_PER_INCH);
}

// A tuning that takes a strip's whole width away: the strip is not drawn at 0 either.
TEST(LayoutFaults, AStripTunedToNoWidthNamesTheFullWaveCompensation) {
  const layout::LayoutOptions o = layout::parseLayoutOptions({"--microstrip", "--method", "cristal", "--mm", "--table"});
  const LayoutResult drawn = buildLayouts(o.lr);
  ASSERT_FALSE(drawn.fault);
  Junction tuned;
  tuned.stubWiden = {0.0, -drawn.layouts.front().stubs[1].width};
  const Refused r = refused({"--microstrip", "--method", "cristal", "--mm", "--table"}, &tuned);
  EXPECT_EQ(r.fault.kind, Kind::NO_WIDTH);
  EXPECT_EQ(r.error.option, "--compensate-em");
  EXPECT_EQ(r.error.what, "Cristal stub 2 would be drawn 0.000000 mm wide");
}

// A compensation that takes a strip's whole length away, or carries the copper out of reach.
TEST(LayoutFaults, ACompensationToNoLengthOrOutOfReachIsRefused) {
  const std::vector<std::string> args{"--microstrip", "--method", "cristal", "--table"};
  const LayoutResult drawn = buildLayouts(layout::parseLayoutOptions(args).lr);
  ASSERT_FALSE(drawn.fault);
  Junction shorter;
  shorter.lineExtra = {0.0, 0.0, -drawn.layouts.front().lines[2].length};
  const Refused none = refused(args, &shorter);
  EXPECT_EQ(none.fault.kind, Kind::NO_LENGTH);
  EXPECT_EQ(none.error.option, "--compensate-em");
  EXPECT_EQ(none.error.what, "Cristal line 3,4 would be drawn 0.0000000 inch long");

  Junction longer;
  longer.stubExtra = {100.0};
  const Refused far = refused(args, &longer);
  EXPECT_EQ(far.fault.kind, Kind::BOARD_TOO_LARGE);
  EXPECT_FALSE(far.fault.feed);
  EXPECT_GT(far.fault.length, 100.0);
  // A length that is no number is no length.
  Junction garbled;
  garbled.stub = std::nan("");
  EXPECT_EQ(refused(args, &garbled).fault.kind, Kind::NO_LENGTH);
}

// The faults no design of the tests reaches, worded from their values.
TEST(LayoutFaults, TheMessagesOfFaultsGivenAsValues) {
  LayoutFault feed;
  feed.kind = Kind::UNREALIZABLE_FEED;
  feed.medium = Medium::stripline;
  feed.z = 1000.0f;

  LayoutFault line;
  line.kind = Kind::NO_WIDTH;
  line.method = Method::MATTHAEI;
  line.stub = false;
  line.k = 3;
  line.width = -0.25;

  LayoutFault touch;
  touch.kind = Kind::STUBS_MEET;
  touch.method = Method::CRISTAL;
  touch.k = 4;
  touch.width = 0.5;
  touch.otherWidth = 0.25;
  touch.length = 0.375;
  touch.gap = 0;

  struct Case {
    LayoutFault fault;
    bool mm;
    std::string option, what;
  };
  const Case cases[] = {
      {feed, false, "--stripline", "the feed lines (1000.000 ohms, the system impedance) need an unrealizable strip width"},
      {line, false, "--compensate-em", "Matthaei line 3,4 would be drawn -0.2500000 inch wide"},
      {touch, true, "--microstrip",
       "Cristal stubs 4 and 5 touch (widths 12.700000 mm and 6.350000 mm, 9.525000 mm apart): a thinner substrate "
       "(--h) narrows them"},
  };
  for (const Case& c : cases) {
    const cli::OptionError e = layout::faultError(c.fault, c.mm);
    EXPECT_EQ(e.option, c.option) << c.what;
    EXPECT_EQ(e.what, c.what);
  }
}


// ---- Rows of vias and the test board's holes ---------------------------------------------------


// The layouts quendrix-layout draws for these arguments.
std::vector<Layout> layoutsOf(const std::vector<std::string>& args, layout::LayoutOptions* options = nullptr) {
  const layout::LayoutOptions o = layout::parseLayoutOptions(args);
  if (options) *options = o;
  LayoutResult r = buildLayouts(o.lr);
  EXPECT_FALSE(r.fault.has_value());
  return std::move(r.layouts);
}

// Every row spans its stub's end with its pitch where the holes' web allows, and no two holes of
// the whole board come closer than the drill and the web: the stubs' rows, the launches' and the
// fence's. Each design below has stubs that the pitch alone would crowd: ends a little wider than
// two pads (the stripline worked example's Cristal stubs, 1.93 mm under 0.8 mm pads, took three
// vias 0.57 mm apart) or barely wider than one (0.449 mm under 0.4 mm pads took two holes of
// 0.2 mm 0.049 mm apart, overlapping).
TEST(ViaRows, HolesKeepTheirWebAndRowsTheirPitchWhereTheyCan) {
  const struct {
    std::vector<std::string> args;
    Method method;
    std::size_t stub;  // index of a stub whose row the web thins
    int vias;          // across its end
  } cases[] = {
      {{"--stripline", "--h", "0.062", "--er", "2.2", "--t", "0.0014", "--prefix", "x"}, Method::CRISTAL, 1, 2},
      {{"--microstrip", "--response", "butterworth", "--h", "0.025", "--er", "10.2", "--mm", "--via-drill", "0.2",
        "--via-pad", "0.4", "--via-pitch", "0.5", "--prefix", "x"},
       Method::CRISTAL, 0, 1},
      {{"--microstrip", "--mm", "--via-pitch", "0.9", "--prefix", "x"}, Method::MATTHAEI, 0, 0},
  };
  for (const auto& c : cases) {
    layout::LayoutOptions o;
    for (const Layout& l : layoutsOf(c.args, &o)) {
      const ViaRule& v = l.viaRule;
      const double closest = v.drill + MIN_HOLE_WEB;
      std::size_t at = 0;
      for (std::size_t s = 0; s < l.stubs.size(); ++s) {
        const auto n = static_cast<std::size_t>(l.viasPerStub[s]);
        const double spread = l.stubs[s].width - v.pad;
        if (n > 1) {
          const double apart = l.vias[at + 1].x - l.vias[at].x;
          EXPECT_NEAR(apart * static_cast<double>(n - 1), spread, 1e-12);
          // The pitch holds unless one more via would bring the holes within the web.
          if (apart > v.pitch + 1e-12) {
            EXPECT_LT(spread / static_cast<double>(n), closest) << l.stubs[s].name;
          }
        } else {
          EXPECT_LT(spread, closest) << l.stubs[s].name;
          EXPECT_DOUBLE_EQ(l.vias[at].x, l.stubs[s].x);
        }
        if (c.vias > 0 && l.method == c.method && s == c.stub) {
          EXPECT_EQ(static_cast<int>(n), c.vias);
        }
        at += 2 * n;
      }
      ASSERT_EQ(at, l.vias.size());
      std::variant<Board, BoardFault> b = buildBoard(l, DEFAULT_BOARD, o.r.c.medium);
      ASSERT_TRUE(std::holds_alternative<Board>(b));
      const std::vector<Point> holes = boardHoles(l, std::get<Board>(b));
      for (std::size_t i = 0; i < holes.size(); ++i)
        for (std::size_t j = i + 1; j < holes.size(); ++j)
          ASSERT_GE(std::hypot(holes[i].x - holes[j].x, holes[i].y - holes[j].y), closest - 1e-12)
              << i << " and " << j << " of " << holes.size();
    }
  }
}

// The board around the worked example: its edges the pullback beyond the ports and the margin
// beyond the highest copper; the launches' pads beside the feed lines at the ports; the fence on
// its inset from every edge, no two neighbours further apart than its pitch along the top and
// bottom, and none within the gap of the copper or the launches.
TEST(TestBoard, EdgesLaunchesAndFenceOfTheWorkedExample) {
  for (const Layout& l : layoutsOf({"--microstrip", "--prefix", "x"})) {
    const BoardRule& r = DEFAULT_BOARD;
    std::variant<Board, BoardFault> built = buildBoard(l, r, Medium::microstrip);
    ASSERT_TRUE(std::holds_alternative<Board>(built));
    const Board& b = std::get<Board>(built);
    double top = 0;
    for (const Point& p : l.outline) top = std::max(top, p.y);
    EXPECT_DOUBLE_EQ(b.edges.x0, l.feed1.x - r.pullback);
    EXPECT_DOUBLE_EQ(b.edges.x1, l.feed2.x + l.feed2.length + r.pullback);
    EXPECT_DOUBLE_EQ(b.edges.y1, top + r.margin);
    EXPECT_DOUBLE_EQ(b.edges.y0, -b.edges.y1);
    ASSERT_EQ(b.launchPads.size(), 4u);
    for (const Rect& p : b.launchPads) {
      const bool atPort1 = p.x0 < 0;
      EXPECT_DOUBLE_EQ(atPort1 ? p.x0 : p.x1, atPort1 ? b.port1 : b.port2);
      EXPECT_NEAR(std::min(std::abs(p.y0), std::abs(p.y1)), b.feedWidth / 2 + r.launchGap, 1e-12);
      EXPECT_NEAR(p.x1 - p.x0, r.launchPad, 1e-12);
    }
    std::vector<double> topRow;
    for (const Point& v : b.fence) {
      const double inset = std::min({v.x - b.edges.x0, b.edges.x1 - v.x, v.y - b.edges.y0, b.edges.y1 - v.y});
      EXPECT_NEAR(inset, r.fenceInset, 1e-12);
      for (const Rect& s : b.strips) {
        const double dx = std::max({s.x0 - v.x, 0.0, v.x - s.x1}), dy = std::max({s.y0 - v.y, 0.0, v.y - s.y1});
        EXPECT_GE(std::hypot(dx, dy), l.viaRule.pad / 2 + r.launchGap - 1e-12);
      }
      if (v.y > b.edges.y1 - 2 * r.fenceInset) topRow.push_back(v.x);
    }
    // The top's ground frame: under every fence pad with a ring to spare, and the launch gap
    // clear of the highest copper.
    ASSERT_EQ(b.frame.size(), 2u);
    ASSERT_EQ(b.frame[0].size(), 8u);
    const double frameIn = b.frame[0][5].y;  // the U's inner edge along the top
    EXPECT_EQ(b.frame[0][6].y, frameIn);
    EXPECT_GE(frameIn - top, r.launchGap - 1e-12);
    EXPECT_NEAR(frameIn, b.edges.y1 - r.fenceInset - l.viaRule.pad / 2 - FRAME_RING, 1e-12);
    std::sort(topRow.begin(), topRow.end());
    ASSERT_GE(topRow.size(), 2u);
    for (std::size_t i = 1; i < topRow.size(); ++i) EXPECT_LE(topRow[i] - topRow[i - 1], r.fencePitch + 1e-12);
  }
}

}  // namespace
}  // namespace quendrix::artwork
