// Texts and choices of the design records.
#include "design/records.h"

namespace quendrix {

// Cuts s to TEXT_LEN columns, then pads with blanks, so the result is always 20 characters: "Fo."
// becomes "Fo." and 17 blanks, and a 25-character text loses its last 5.
std::string text20(std::string_view s) {
  std::string t(s.substr(0, TEXT_LEN));
  t.resize(TEXT_LEN, ' ');
  return t;
}

// An empty view also counts as blank, since find_first_not_of then gives npos.
bool isBlankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string_view trimTrailingBlanks(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  // An all-blank or empty input gives an empty view; otherwise the view points into s, so s must
  // outlive it.
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// Only 1 and 2 are accepted, and they map straight onto the enum's numbers; on refusal r is left
// as it was.
bool responseOf(std::int32_t choice, Response& r) {
  if (choice != 1 && choice != 2) return false;
  r = static_cast<Response>(choice);
  return true;
}

bool mediumOf(std::int32_t choice, Medium& m) {
  if (choice != 1 && choice != 2) return false;
  m = static_cast<Medium>(choice);
  return true;
}

std::string responseName(Response r) { return text20(r == Response::butterworth ? "Butterworth" : "Tchebyscheff"); }

std::string mediumName(Medium m) { return text20(m == Medium::stripline ? "Stripline" : "Microstrip"); }

const char* methodName(Method m) { return m == Method::MATTHAEI ? "Matthaei" : "Cristal"; }

}  // namespace quendrix
