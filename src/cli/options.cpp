// What the command lines of the tools share.
#include "cli/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quendrix::cli {

// Each byte is tested as unsigned char, so bytes from 0x80 up (the bytes of UTF-8 characters) pass
// through unchanged; a tab (0x09) becomes the four characters \x09.
std::string escapedControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) {
      // Holds backslash, x, two upper-case hex digits and the terminator.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<Argument> scanArguments(const std::vector<std::string>& args, std::span<const KnownOption> known) {
  std::vector<Argument> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    Argument a;
    a.text = args[i];
    // Words not starting with "--", and the bare "--", stay operands with no name; a single-dash
    // word such as -h ends up here too.
    if (a.text.rfind("--", 0) != 0 || a.text.size() == 2) {
      out.push_back(std::move(a));  // an operand
      continue;
    }
    // With no '=', eq is npos and substr takes the whole word, so "--f0=5" gives the name "--f0"
    // and "--f0" keeps itself.
    const std::size_t eq = a.text.find('=');
    a.name = a.text.substr(0, eq);
    const auto found = std::find_if(known.begin(), known.end(), [&](const KnownOption& o) { return a.name == o.name; });
    if (found == known.end()) {
      a.kind = Argument::Kind::UNKNOWN;
    } else {
      a.kind = Argument::Kind::OPTION;
      a.option = &*found;
      if (!found->valued) {
        if (eq != std::string::npos) a.fault = Argument::Fault::TAKES_NO_VALUE;
      } else if (eq != std::string::npos) {
        a.value = a.text.substr(eq + 1);
        a.inline_ = true;
      } else if (i + 1 < args.size()) {
        a.value = args[++i];
      } else {
        a.fault = Argument::Fault::NEEDS_VALUE;
      }
    }
    out.push_back(std::move(a));
  }
  return out;
}

void throwIfAtFault(const Argument& a) {
  switch (a.kind) {
    case Argument::Kind::OPERAND: throw OptionError{a.text, "unexpected argument"};
    case Argument::Kind::UNKNOWN: throw OptionError{a.name, "unknown option (see --help)"};
    case Argument::Kind::OPTION:
      if (a.fault == Argument::Fault::TAKES_NO_VALUE) throw OptionError{a.name, "takes no value"};
      if (a.fault == Argument::Fault::NEEDS_VALUE) throw OptionError{a.name, "needs a value"};
      break;
  }
}

bool GivenOptions::has(const std::string& name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const Argument* a) { return a->name == name; });
}

// Searching from the end makes the last occurrence win, so --f0 1 --f0 2 gives "2"; the has(name)
// precondition is what keeps last from being rend.
const std::string& GivenOptions::value(const std::string& name) const {
  const auto last = std::find_if(given_.rbegin(), given_.rend(), [&](const Argument* a) { return a->name == name; });
  return (*last)->value;
}

std::vector<std::string> GivenOptions::values(const std::string& name) const {
  std::vector<std::string> v;
  for (const Argument* a : given_) {
    if (a->name == name) v.push_back(a->value);
  }
  return v;
}

bool helpRequested(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

int printHelp(const std::string& help) {
  return std::fwrite(help.data(), 1, help.size(), stdout) == help.size() && std::fflush(stdout) == 0 ? 0 : 2;
}

// from_chars takes no leading '+', so one is stripped first; the whole rest must be consumed, so
// "1.5x", "", "+" and "inf" all give nullopt.
std::optional<double> finiteNumber(const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double x = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

double realValue(const std::string& name, const std::string& text) {
  const std::optional<double> x = finiteNumber(text);
  if (!x) throw OptionError{name, "'" + text + "' is not a finite number"};
  return *x;
}

}  // namespace quendrix::cli
