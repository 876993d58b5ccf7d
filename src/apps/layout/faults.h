// What quendrix-layout says of a design it cannot draw: a fault of the artwork as the error that
// names the option behind it.
#pragma once

#include "artwork/geometry.h"
#include "cli/options.h"

namespace quendrix::layout {

// The option behind the fault and its message, lengths in millimetres when mm is set, else in
// inches: the construction's option (--microstrip, --stripline) for a strip without a width and
// for stubs that meet, --compensate-em for a strip tuned to no width or length, --feed-length and
// --via-pad for their own faults, --f0 for copper beyond the artwork's reach (--feed-length when
// only the ports lie beyond it), --via-pitch for more vias than a row may hold.
cli::OptionError faultError(const artwork::LayoutFault& fault, bool mm);

}  // namespace quendrix::layout
