// The messages of the artwork's faults.
#include "layout/faults.h"

#include <cstdio>
#include <string>

#include "layout/options.h"

namespace quendrix::layout {

namespace {

// A length held in inches, shown as millimetres with six decimals when mm is set, else as inches
// with seven decimals.
std::string length(double inches, bool mm) {
  char buf[64];
  if (mm) {
    std::snprintf(buf, sizeof buf, "%.6f mm", inches * artwork::MM_PER_INCH);
  } else {
    std::snprintf(buf, sizeof buf, "%.7f inch", inches);
  }
  return buf;
}

// An impedance in ohms, shown with three decimals.
std::string ohms(float z) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(z));
  return buf;
}

}  // namespace

// The construction's option, the method's name and the strip's name are worked out once before the
// switch, and each case builds its message from them.
cli::OptionError faultError(const artwork::LayoutFault& f, bool mm) {
  using Kind = artwork::LayoutFault::Kind;
  // Any medium other than stripline is named by --microstrip.
  const std::string construction = f.medium == Medium::stripline ? "--stripline" : "--microstrip";
  const std::string method = circuit::methodName(f.method);
  const std::string strip = stripName(f.stub, f.k);
  switch (f.kind) {
    case Kind::UNREALIZABLE_STRIP:
      return {construction, method + " " + strip + " (" + ohms(f.z) + " ohms) needs an unrealizable strip width"};
    case Kind::UNREALIZABLE_FEED:
      return {construction,
              "the feed lines (" + ohms(f.z) + " ohms, the system impedance) need an unrealizable strip width"};
    case Kind::NO_WIDTH:
      return {"--compensate-em", method + " " + strip + " would be drawn " + length(f.width, mm) + " wide"};
    case Kind::STUBS_MEET: {
      // A gap of zero reads as touching; any other gap is shown negated as the overlap, so a gap
      // of -0.01 inch reads "overlap by 0.0100000 inch".
      const std::string how = f.gap == 0 ? " touch" : " overlap by " + length(-f.gap, mm);
      // The fault names stub k, and the stub it meets is numbered k + 1.
      return {construction, method + " stubs " + std::to_string(f.k) + " and " + std::to_string(f.k + 1) + how +
                                " (widths " + length(f.width, mm) + " and " + length(f.otherWidth, mm) + ", " +
                                length(f.length, mm) + " apart): a thinner substrate (--h) narrows them"};
    }
    case Kind::FEED_INSIDE_STUBS:
      return {"--feed-length", length(f.length, mm) + " ends inside the " + method +
                                   " end stubs (half of the wider is " + length(f.limit, mm) +
                                   "): give a longer --feed-length"};
    case Kind::VIA_PAD_TOO_WIDE:
      return {"--via-pad", length(f.limit, mm) + " is wider than the end of " + method + " " + strip + " (" +
                               length(f.width, mm) + "): give a --via-pad (and --via-drill) at most that wide"};
    case Kind::NO_LENGTH:
      return {"--compensate-em", method + " " + strip + " would be drawn " + length(f.length, mm) + " long"};
    case Kind::BOARD_TOO_LARGE:
      return {f.feed ? "--feed-length" : "--f0",
              "the " + method + (f.feed ? " ports lie " : " copper reaches ") + lengthSaid(f.length, mm) +
                  " from the board's centre, beyond the " + lengthSaid(f.limit, mm) + " the artwork allows"};
    case Kind::TOO_MANY_VIAS: {
      char count[32];
      // The count is a double, so it is printed with no decimals; the limit is turned into an int
      // for its message.
      std::snprintf(count, sizeof count, "%.0f", f.count);
      return {"--via-pitch", "puts " + std::string(count) + " vias across the end of " + method + " " + strip + " (" +
                                 length(f.width, mm) + "), more than the " + std::to_string(static_cast<int>(f.limit)) +
                                 " a row may hold"};
    }
  }
  // A kind that no case above handles gives a default-constructed OptionError.
  return {};
}

}  // namespace quendrix::layout
