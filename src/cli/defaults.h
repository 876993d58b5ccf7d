// The defaults the tools fall back on: Quendrix.DEF in the working folder, read and checked as the
// conversation reads it, else built-in values equal to the shipped file.
#pragma once

#include "design/records.h"

namespace quendrix::cli {

// The values of the shipped Quendrix.DEF.
Defaults builtInDefaults();

// The defaults: Quendrix.DEF in the working folder when it is there, read as a plain file and
// checked by the design layer's parser, as the conversation checks it; else the built-in values.
// A file that is there but cannot be read or holds a bad entry throws OptionError naming
// Quendrix.DEF and the entry.
Defaults toolDefaults();

}  // namespace quendrix::cli
