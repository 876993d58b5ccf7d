// Microstrip width searches remembered by the caller that asks for many of them.
//
// A dimensional pass asks mswh for every stub and line of a design on one substrate at one
// frequency, and a symmetric design asks for many impedances twice (stub K and stub N+1-K, line
// K and line N-K often come out of the synthesis bit for bit equal). The memo gives exactly
// what mswh gives for the same six values: the terms of the substrate and frequency are
// computed once for as long as they stay the same, and a search asked again is not run again
// but handed back as it ended. The caller owns the memo and decides how long it lives; it holds
// no state anywhere else, and two memos never meet.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "lines/lines.h"
#include "lines/microstrip_terms.h"

namespace quendrix {

class MicrostripWidthMemo {
 public:
  // mswh(er, f, h1, h2, t, zod), bit for bit.
  MicrostripWidth find(float er, float f, float h1, float h2, float t, float zod);

  // Forgets every search and the substrate.
  void clear();

  // Searches run, and searches handed back without running, since construction or clear().
  std::uint64_t searches() const { return searches_; }
  std::uint64_t reuses() const { return reuses_; }

 private:
  // The values are told apart by their bits: equal bits give equal results, and values that
  // compare equal with other bits (0 and -0) are simply searched for again.
  struct Substrate {
    std::uint32_t er = 0, f = 0, h1 = 0, h2 = 0, t = 0;
    friend bool operator==(const Substrate&, const Substrate&) = default;
  };

  bool haveSubstrate_ = false;
  Substrate substrate_;
  lines::WidthAnalysis analysis_;
  std::unordered_map<std::uint32_t, MicrostripWidth> widths_;  // by the bits of zod
  std::uint64_t searches_ = 0, reuses_ = 0;
};

}  // namespace quendrix
