// The faults that keep a design from having an artwork: each kind from a design that has it, with
// the numbers it carries, and the message quendrix-layout gives for it (option and words, in
// inches or in millimetres), as the program has always worded it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
      // 0.011 mm apart, 1129 vias across the 12.4 mm of Matthaei's stub 2.
      {{"--microstrip", "--mm", "--via-drill", "0.01", "--via-pad", "0.011", "--via-pitch", "0.011", "--table"},
       Kind::TOO_MANY_VIAS,
       Method::MATTHAEI,
       "--via-pitch",
       "puts 1129 vias across the end of Matthaei stub 2 (12.410445 mm), more than the 1000 a row may hold"},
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

}  // namespace
}  // namespace quendrix::artwork
