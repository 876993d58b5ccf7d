// The layout interpreter: writes values through a layout string, reads records through one.
//
// A transfer interprets its layout string as it goes and keeps nothing: nothing is parsed ahead
// or cached, so the layer holds no program-wide state for layouts, and a transfer allocates
// only its record. A write checks the layout and writes its record in one reading of it; a read
// checks the whole layout first and reads the record in a second reading, so that a layout that
// is not well formed fills no target.
#include <cstddef>
#include <string>

#include "textio/fields.h"
#include "textio/textio.h"

namespace quendrix {

namespace {

// The bounds of parseLayout: a layout that would expand to more items or a wider record is
// not well formed.
constexpr std::size_t MAX_ITEMS = LAYOUT_MAX_ITEMS;
constexpr std::size_t MAX_COLUMNS = LAYOUT_MAX_COLUMNS;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One item of a layout's expansion, as the interpreter hands it over.
struct Item {
  LayoutItem::Kind kind;
  int w = 0;              // BLANKS: number of blanks; INT, REAL, TEXT: field width
  int d = 0;              // REAL: decimals
  std::string_view text;  // LITERAL: its characters as written in the layout
  bool doubled = false;   // LITERAL: text holds doubled apostrophes, each standing for one
};

bool isData(const Item& item) {
  return item.kind == LayoutItem::INT || item.kind == LayoutItem::REAL || item.kind == LayoutItem::TEXT;
}

// Reads a layout and hands each item of its expansion, in order, to visit(item) until visit
// returns false. visit.mark() tells where the visitor stands, and visit.repeat(mark, times)
// does again, times over, what the visitor did since mark: the interpreter asks for it in place
// of the further repetitions of a group without data items.
//
// check() parses the whole layout as parseLayout does, with its grammar and every bound, and
// says whether parseLayout accepts it; it only counts the items, as parseLayout's expansion
// would hold them (a group's items count once when the group is parsed and again for each
// repetition). While its argument is true it also visits the items on the way, reading a
// repeated group's text again for each further repetition. walk() visits the items of a layout
// that check() accepted, without checking it again.
template <class Visit>
class Interpreter {
 public:
  Interpreter(std::string_view s, Visit& visit) : s_(s), visit_(visit) {}

  bool check(bool visiting) {
    std::size_t i = 0;
    skipSpace(i);
    if (i >= s_.size() || s_[i] != '(') return false;
    ++i;
    Items top;
    if (!group(i, top, 0, visiting)) return false;
    skipSpace(i);
    return i == s_.size();
  }

  void walk() {
    std::size_t i = s_.find('(') + 1;
    walkGroup(i, true);
  }

 private:
  // The items of one group's expansion: how many, and the columns they can write.
  struct Items {
    std::size_t count = 0, columns = 0;
  };

  void skipSpace(std::size_t& i) const {
    while (i < s_.size() && (s_[i] == ' ' || s_[i] == '\t')) ++i;
  }
  bool number(std::size_t& i, int& v) const {
    if (i >= s_.size() || !isDigit(s_[i])) return false;
    long long x = 0;
    while (i < s_.size() && isDigit(s_[i])) {
      x = x * 10 + (s_[i] - '0');
      if (x > 1000000) return false;
      ++i;
    }
    v = static_cast<int>(x);
    return true;
  }
  // n items of `columns` columns in all, added to the group g.
  bool add(Items& g, std::size_t n, std::size_t columns) {
    produced_ += n;
    columns_ += columns;
    if (produced_ > MAX_ITEMS || columns_ > MAX_COLUMNS) return false;
    g.count += n;
    g.columns += columns;
    return true;
  }
  // Visits the item `times` times over while visiting; false once visit has ended the walk.
  bool visit(const Item& item, bool visiting, int times = 1) {
    if (!visiting || stopped_) return !stopped_;
    for (int r = 0; r < times; ++r) {
      ++visited_;
      if (isData(item)) ++data_;
      if (!visit_(item)) {
        stopped_ = true;
        return false;
      }
    }
    return true;
  }
  // A literal from i, just after its opening apostrophe, to its closing one (consumed); false
  // when the layout ends first.
  bool literal(std::size_t& i, Item& item) const {
    const std::size_t start = i;
    for (;;) {
      const std::size_t q = s_.find('\'', i);
      if (q == std::string_view::npos) return false;
      if (q + 1 < s_.size() && s_[q + 1] == '\'') {
        item.doubled = true;
        i = q + 2;
        continue;
      }
      item.text = s_.substr(start, q - start);
      i = q + 1;
      return true;
    }
  }
  // The characters a literal writes: each doubled apostrophe is one.
  static std::size_t literalLength(const Item& item) {
    std::size_t n = item.text.size();
    if (item.doubled)
      for (std::size_t q = item.text.find('\''); q != std::string_view::npos; q = item.text.find('\'', q + 2)) --n;
    return n;
  }

  // Checks the items from i up to the closing parenthesis of the current group (consumed),
  // visiting them while visiting.
  bool group(std::size_t& i, Items& g, int depth, bool visiting) {
    if (depth > 20) return false;
    bool needSeparator = false;
    for (;;) {
      skipSpace(i);
      if (i >= s_.size()) return false;
      const char c = s_[i];
      if (c == ')') {
        ++i;
        return true;
      }
      if (c == ',') {
        ++i;
        needSeparator = false;
        continue;
      }
      if (c == '/') {  // slashes need no commas around them
        ++i;
        if (!add(g, 1, 0)) return false;
        visit(Item{LayoutItem::SLASH, 0, 0, {}, false}, visiting);
        needSeparator = false;
        continue;
      }
      if (needSeparator) return false;
      if (c == '\'') {
        ++i;
        Item item{LayoutItem::LITERAL, 0, 0, {}, false};
        if (!literal(i, item)) return false;
        if (!add(g, 1, literalLength(item))) return false;
        visit(item, visiting);
        needSeparator = true;
        continue;
      }
      int count = 1;
      const bool hasCount = number(i, count);
      skipSpace(i);
      if (i >= s_.size()) return false;
      const char k = s_[i];
      const auto n = static_cast<std::size_t>(count);
      if (k == '(') {
        ++i;
        const std::size_t start = i;
        const Mark before = mark();
        Items inner;
        if (!group(i, inner, depth + 1, visiting && count > 0)) return false;
        if (!add(g, n * inner.count, n * inner.columns)) return false;
        if (visiting) repeatGroup(start, before, count);
      } else if (k == 'X' || k == 'x') {
        ++i;
        if (!hasCount) return false;
        if (!add(g, 1, n)) return false;
        visit(Item{LayoutItem::BLANKS, count, 0, {}, false}, visiting);
      } else if (k == 'H' || k == 'h') {
        ++i;
        if (!hasCount || count < 1 || i + n > s_.size()) return false;
        if (!add(g, 1, n)) return false;
        visit(Item{LayoutItem::LITERAL, 0, 0, s_.substr(i, n), false}, visiting);
        i += n;
      } else if (k == 'I' || k == 'i' || k == 'F' || k == 'f' || k == 'A' || k == 'a') {
        ++i;
        Item item{LayoutItem::INT, 0, 0, {}, false};
        if (k == 'A' || k == 'a') {
          item.kind = LayoutItem::TEXT;
          number(i, item.w);  // A alone takes the text's own length
        } else {
          item.kind = (k == 'I' || k == 'i') ? LayoutItem::INT : LayoutItem::REAL;
          if (!number(i, item.w) || item.w < 1) return false;
          if (item.kind == LayoutItem::REAL) {
            if (i >= s_.size() || s_[i] != '.') return false;
            ++i;
            if (!number(i, item.d)) return false;
          }
        }
        if (!add(g, n, n * static_cast<std::size_t>(item.w))) return false;
        visit(item, visiting, count);
      } else {
        return false;
      }
      needSeparator = true;
    }
  }

  // Where the walk stands: items and data items visited, and the visitor's own mark.
  struct Mark {
    std::size_t visited, data, visitor;
  };
  Mark mark() const { return Mark{visited_, data_, visit_.mark()}; }

  // The repetitions after the first of the group whose text starts at start, the first one
  // having been visited since `before`. A group that visited nothing is passed over however
  // often it repeats; a group of literals, blanks and slashes alone visits the same items and
  // cannot end the walk, so the visitor repeats what it did; any other group is read again.
  // False once visit has ended the walk.
  bool repeatGroup(std::size_t start, const Mark& before, int count) {
    if (stopped_) return false;
    if (visited_ == before.visited || count < 2) return true;
    if (data_ == before.data) {
      visit_.repeat(before.visitor, count - 1);
      return true;
    }
    for (int r = 1; r < count; ++r) {
      std::size_t j = start;
      if (!walkGroup(j, true)) return false;
    }
    return true;
  }

  // Visits the items of a checked group from i to its closing parenthesis (consumed); with
  // visiting false it only passes over them. False once visit has ended the walk.
  bool walkGroup(std::size_t& i, bool visiting) {
    for (;;) {
      skipSpace(i);
      const char c = s_[i];
      if (c == ')') {
        ++i;
        return true;
      }
      if (c == ',') {
        ++i;
        continue;
      }
      if (c == '/') {
        ++i;
        if (!visit(Item{LayoutItem::SLASH, 0, 0, {}, false}, visiting)) return false;
        continue;
      }
      if (c == '\'') {
        ++i;
        Item item{LayoutItem::LITERAL, 0, 0, {}, false};
        literal(i, item);
        if (!visit(item, visiting)) return false;
        continue;
      }
      int count = 1;
      number(i, count);
      skipSpace(i);
      const char k = s_[i++];
      if (k == '(') {
        // Each repetition reads the group's text again; a group that visits nothing is passed
        // over once, however often it repeats.
        const std::size_t start = i;
        const Mark before = mark();
        if (!walkGroup(i, visiting && count > 0)) return false;
        if (visiting && !repeatGroup(start, before, count)) return false;
      } else if (k == 'X' || k == 'x') {
        if (!visit(Item{LayoutItem::BLANKS, count, 0, {}, false}, visiting)) return false;
      } else if (k == 'H' || k == 'h') {
        const auto n = static_cast<std::size_t>(count);
        if (!visit(Item{LayoutItem::LITERAL, 0, 0, s_.substr(i, n), false}, visiting)) return false;
        i += n;
      } else {
        Item item{LayoutItem::INT, 0, 0, {}, false};
        if (k == 'A' || k == 'a') {
          item.kind = LayoutItem::TEXT;
          number(i, item.w);
        } else {
          item.kind = (k == 'I' || k == 'i') ? LayoutItem::INT : LayoutItem::REAL;
          number(i, item.w);
          if (item.kind == LayoutItem::REAL) {
            ++i;  // the point
            number(i, item.d);
          }
        }
        if (!visit(item, visiting, count)) return false;
      }
    }
  }

  std::string_view s_;
  Visit& visit_;
  std::size_t produced_ = 0;
  std::size_t columns_ = 0;
  std::size_t visited_ = 0;  // items visited
  std::size_t data_ = 0;     // data items among them
  bool stopped_ = false;
};

// A visitor of three callables: the item, the mark, and the repetition.
template <class OnItem, class OnMark, class OnRepeat>
struct Visitor {
  OnItem onItem;
  OnMark onMark;
  OnRepeat onRepeat;
  bool operator()(const Item& item) { return onItem(item); }
  std::size_t mark() const { return onMark(); }
  void repeat(std::size_t mark, int times) { onRepeat(mark, times); }
};
template <class OnItem, class OnMark, class OnRepeat>
Visitor(OnItem, OnMark, OnRepeat) -> Visitor<OnItem, OnMark, OnRepeat>;

[[noreturn]] void invalidLayout(TextChannels& io, std::string_view layout, int unit, std::source_location where) {
  io.stop(where, unit, "Invalid layout string " + std::string(layout));
}

// The characters of a literal, each doubled apostrophe as one.
void appendLiteral(std::string& out, const Item& item) {
  std::string_view t = item.text;
  if (!item.doubled) {
    out.append(t);
    return;
  }
  for (;;) {
    const std::size_t q = t.find('\'');
    if (q == std::string_view::npos) {
      out.append(t);
      return;
    }
    out.append(t.substr(0, q + 1));
    t.remove_prefix(q + 2);
  }
}

// Writes one record in a single reading of the layout: the items are written into the record
// while the layout is checked. A value of the wrong type ends the writing and is reported once
// the whole layout is known to be well formed, as an invalid layout is reported first.
void write(TextChannels& io, int unit, std::string_view layout, std::initializer_list<OutValue> values, bool prompt,
           std::source_location where) {
  std::string out;
  out.reserve(256);
  auto value = values.begin();
  const char* mismatch = nullptr;
  auto writeItem = [&](const Item& item) {
    if (isData(item) && value == values.end()) return false;  // the items after the last value stop here
    switch (item.kind) {
      case LayoutItem::LITERAL: appendLiteral(out, item); break;
      case LayoutItem::BLANKS: out.append(static_cast<std::size_t>(item.w), ' '); break;
      case LayoutItem::SLASH: out += "\r\n"; break;
      case LayoutItem::INT:
        if (const auto* i = std::get_if<std::int32_t>(value)) appendInt(out, *i, item.w);
        else mismatch = "Expected INTEGER for item I";
        break;
      case LayoutItem::REAL:
        if (const auto* f = std::get_if<float>(value)) appendReal(out, *f, item.w, item.d);
        else mismatch = "Expected REAL for item F";
        break;
      case LayoutItem::TEXT:
        if (const auto* s = std::get_if<std::string_view>(value))
          appendText(out, *s, item.w == 0 ? static_cast<int>(s->size()) : item.w);
        else mismatch = "Expected CHARACTER for item A";
        break;
    }
    if (mismatch != nullptr) return false;
    if (isData(item)) ++value;
    return true;
  };
  // The characters written since the mark, again: out has the room, so no copy is made.
  const auto again = [&](std::size_t mark, int times) {
    const std::size_t n = out.size() - mark;
    out.reserve(out.size() + n * static_cast<std::size_t>(times));
    for (int r = 0; r < times; ++r) out.append(out.data() + mark, n);
  };
  Visitor writer{writeItem, [&] { return out.size(); }, again};
  if (!Interpreter(layout, writer).check(true)) invalidLayout(io, layout, unit, where);
  if (mismatch != nullptr) io.stop(where, unit, mismatch);
  if (!prompt) out += "\r\n";
  io.emit(unit, out, prompt, where);
}

}  // namespace

void writeLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<OutValue> values,
                 std::source_location where) {
  write(io, unit, layout, values, false, where);
}

void promptLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<OutValue> values,
                  std::source_location where) {
  write(io, unit, layout, values, true, where);
}

ReadResult readLayout(TextChannels& io, int unit, std::string_view layout, std::initializer_list<InTarget> targets,
                      OnFailure mode, std::source_location where) {
  Visitor checker{[](const Item&) { return true; }, [] { return std::size_t{0}; }, [](std::size_t, int) {}};
  if (!Interpreter(layout, checker).check(false)) invalidLayout(io, layout, unit, where);
  std::string record;
  if (!io.readRecord(unit, record, where)) {
    if (mode == OnFailure::REPORT) return ReadResult::END;
    io.stop(where, unit, "End of file");
  }
  std::size_t pos = 0;  // column of the record (0-based)
  auto target = targets.begin();
  ReadResult result = ReadResult::OK;
  auto readItem = [&](const Item& item) {
    if (isData(item) && target == targets.end()) return false;
    switch (item.kind) {
      case LayoutItem::BLANKS: pos += static_cast<std::size_t>(item.w); break;
      case LayoutItem::LITERAL:
      case LayoutItem::SLASH: break;
      case LayoutItem::TEXT: {
        auto* s = std::get_if<std::string*>(target);
        if (s == nullptr) io.stop(where, unit, "Expected CHARACTER for item A");
        const std::size_t w = item.w == 0 ? (*s)->size() : static_cast<std::size_t>(item.w);
        const std::string_view field =
            pos < record.size() ? std::string_view(record).substr(pos, w) : std::string_view();
        readText(field, static_cast<int>(w), **s);
        pos += w;
        ++target;
        break;
      }
      case LayoutItem::INT:
      case LayoutItem::REAL: {
        // A numeric field takes the next w columns, or ends early at the line end or a comma,
        // which is consumed.
        std::string_view field;
        if (pos < record.size()) field = std::string_view(record).substr(pos, static_cast<std::size_t>(item.w));
        const std::size_t comma = field.find(',');
        if (comma != std::string_view::npos) {
          field = field.substr(0, comma);
          pos += comma + 1;
        } else {
          pos += static_cast<std::size_t>(item.w);
        }
        if (item.kind == LayoutItem::INT) {
          auto* i = std::get_if<std::int32_t*>(target);
          if (i == nullptr) io.stop(where, unit, "Expected INTEGER for item I");
          if (readInt(field, **i) != FieldStatus::OK) {
            if (mode == OnFailure::REPORT) {
              result = ReadResult::ERROR;
              return false;
            }
            io.stop(where, unit, "Bad value during integer read");
          }
        } else {
          auto* f = std::get_if<float*>(target);
          if (f == nullptr) io.stop(where, unit, "Expected REAL for item F");
          if (readReal(field, item.d, **f) != FieldStatus::OK) {
            if (mode == OnFailure::REPORT) {
              result = ReadResult::ERROR;
              return false;
            }
            io.stop(where, unit, "Bad value during floating point read");
          }
        }
        ++target;
        break;
      }
    }
    return true;
  };
  // Blanks skip columns; literals and slashes skip none.
  const auto again = [&](std::size_t mark, int times) { pos += (pos - mark) * static_cast<std::size_t>(times); };
  Visitor reader{readItem, [&] { return pos; }, again};
  Interpreter(layout, reader).walk();
  return result;
}

}  // namespace quendrix
