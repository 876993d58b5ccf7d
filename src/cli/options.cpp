// What the command lines of the tools share.
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quendrix::cli {

bool helpRequested(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

int printHelp(const std::string& help) {
  return std::fwrite(help.data(), 1, help.size(), stdout) == help.size() && std::fflush(stdout) == 0 ? 0 : 2;
}

double realValue(const std::string& name, const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double x = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(x))
    throw OptionError{name, "'" + text + "' is not a finite number"};
  return x;
}

}  // namespace quendrix::cli
