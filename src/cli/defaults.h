// The defaults the tools fall back on: Quendrix.DEF in the working folder, read and checked as the
// conversation reads it, else built-in values equal to the shipped file.
#pragma once

#include <cstddef>
#include <string>

#include "design/defaults.h"
#include "design/records.h"

namespace quendrix::cli {

// The largest defaults file read: the shipped one is 18 short lines, well under a kilobyte, and a
// file of this size leaves room for any amount of trailing comment while bounding the memory a
// mistaken file (a log, an image) can take.
inline constexpr std::size_t MAX_DEFAULTS_BYTES = 65536;

// The values of the shipped Quendrix.DEF.
Defaults builtInDefaults();

// A defaults file's text checked by the design layer's parser, its lines ended by LF, CR or CR LF
// (the last one perhaps without its line end), as the conversation reads them.
DefaultsResult parseDefaultsText(const std::string& text);

// The defaults: Quendrix.DEF in the working folder when it is there, read as a plain file and
// checked by the design layer's parser, as the conversation checks it; else the built-in values.
// A file that is there but cannot be read, is no regular file (a FIFO, a device), is larger than
// MAX_DEFAULTS_BYTES or holds a bad entry throws OptionError naming Quendrix.DEF (and the entry).
Defaults toolDefaults();

}  // namespace quendrix::cli
