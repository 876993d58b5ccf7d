#include "lines/width_memo.h"

#include <bit>

namespace quendrix {

namespace {

// Searches kept for one substrate at most; past it the memo starts again, so that a caller
// sweeping impedances holds a bounded memo.
constexpr std::size_t maxWidths = 4096;

}  // namespace

MicrostripWidth MicrostripWidthMemo::find(float er, float f, float h1, float h2, float t, float zod) {
  const Substrate s{std::bit_cast<std::uint32_t>(er), std::bit_cast<std::uint32_t>(f),
                    std::bit_cast<std::uint32_t>(h1), std::bit_cast<std::uint32_t>(h2),
                    std::bit_cast<std::uint32_t>(t)};
  if (!haveSubstrate_ || !(s == substrate_)) {
    widths_.clear();
    substrate_ = s;
    analysis_ = lines::widthAnalysis(er, f, h1, h2, t);
    haveSubstrate_ = true;
  }
  const auto key = std::bit_cast<std::uint32_t>(zod);
  if (const auto it = widths_.find(key); it != widths_.end()) {
    ++reuses_;
    return it->second;
  }
  if (widths_.size() >= maxWidths) widths_.clear();
  ++searches_;
  const MicrostripWidth r = lines::searchWidth(analysis_, er, h1, t, zod);
  widths_.emplace(key, r);
  return r;
}

void MicrostripWidthMemo::clear() {
  haveSubstrate_ = false;
  widths_.clear();
  searches_ = 0;
  reuses_ = 0;
}

}  // namespace quendrix
