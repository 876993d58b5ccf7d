// Fixed-format text layer: every byte the program reads or writes passes through here.
//
// Transfers are described by layout strings such as "(7X,'Fo = ',F9.3,' MHz')":
//   'text'  literal          nX   n blanks          /     end of line (CR LF)
//   Iw      integer field    Fw.d real field        Aw    text field
//   r(...)  the group r times over                  nH    the next n characters, literally
// Output records end with CR LF on the console and in files; input records end at LF, CR,
// CR LF or the end of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>

#include "textio/channels.h"

namespace quendrix {

// A value written into a data item: integer for Iw, real for Fw.d, text for Aw.
using OutValue = std::variant<std::int32_t, float, std::string_view>;
// A target filled by a read: integer, real, or a text whose length is the field length
// (the program's texts are 20 characters long).
using InTarget = std::variant<std::int32_t*, float*, std::string*>;

enum class ReadResult { OK, END, ERROR };
enum class OnFailure { STOP, REPORT };

// Advancing write: the layout with its values, then the line is ended.
void writeLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<OutValue> values = {},
                 std::source_location where = std::source_location::current());
// Non-advancing write for prompts: the line is left open; the next console read pushes it out.
void promptLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<OutValue> values = {},
                  std::source_location where = std::source_location::current());
// Reads one record into the targets. With OnFailure::STOP (every read but the defaults file)
// a failure ends the run with the run-time error stop; with OnFailure::REPORT the end of the
// file gives END and a bad value ERROR, and nothing is written.
ReadResult readLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<InTarget> targets,
                      OnFailure mode = OnFailure::STOP,
                      std::source_location where = std::source_location::current());

}  // namespace quendrix
