// The junction compensation's model at work: the circuit of a board whose strips are shortened by
// their shares of the junctions (see Junction in geometry.h), and the shares fitted to a full-wave
// result of that board. The drawing tuned from it for the match over the band: tuning.h; the
// compensation's steps (fit, tune, record): workflow.h.
#pragma once

#include <optional>
#include <vector>

#include "circuit/circuit.h"
#include "fullwave/em_result.h"
#include "artwork/geometry.h"

namespace quendrix::fullwave {

// The full-wave check works on the artwork as drawn.
using namespace quendrix::artwork;

// A strip of a board that cannot be realized in the construction: the layout's method, and the
// strip as circuit::physicalCircuit names it (strip.strip "stub 3" or "line 2,3", strip.z the
// impedance wanted, ohms).
struct BoardFault {
  circuit::Method method = circuit::Method::MATTHAEI;
  circuit::StripFault strip;
};
// The circuit a layout was drawn for, or the strip that cannot be realized (the circuit empty then).
struct BoardCircuit {
  circuit::Circuit circuit;
  std::optional<BoardFault> fault;
};
// The circuit a layout was drawn for, between its ports: the design's physical circuit of the
// layout's method (no junctions) with its feed lines, each `system` wide, at both ends.
BoardCircuit boardCircuit(const FilterSpec& fs, const Construction& c, const Layout& l, const Strip& system,
                          WidthSearchState& searches);

// A strip analysed at another width: microstrip by msimp under the design's cover
// (MICROSTRIP_COVER_HEIGHT up), stripline by slzo; an ideal element, and a strip already that
// wide, as they are.
void setWidth(circuit::Element& e, double width);

// The strips of a mirror-symmetric board by pairs, each strip with its mirror image: first the
// stubs' pairs (stub k with stub n+1-k, the centre stub alone), then the lines'.
struct MirrorPairs {
  std::size_t stubs, lines, halfStubs, count;
  explicit MirrorPairs(const Layout& l)
      : stubs(l.stubs.size()), lines(l.lines.size()), halfStubs((stubs + 1) / 2), count(halfStubs + (lines + 1) / 2) {}
  bool stub(std::size_t p) const { return p < halfStubs; }
  // The first strip of pair p, an index into the stubs or the lines; the other is its mirror.
  std::size_t first(std::size_t p) const { return stub(p) ? p : p - halfStubs; }
  std::size_t mirror(std::size_t p) const { return (stub(p) ? stubs : lines) - 1 - first(p); }
  // The pair of stub (or line) k, 0-based.
  std::size_t of(bool isStub, std::size_t k) const {
    const std::size_t n = isStub ? stubs : lines;
    const std::size_t i = k < (n + 1) / 2 ? k : n - 1 - k;
    return isStub ? i : halfStubs + i;
  }
};

// The circuit of the board as the junction model sees it: `board` (the designed circuit from
// boardCircuit) with every stub and line at its drawn length in layout l less its share of the
// junctions by `shares`, and less its own extra shortening where `shares` gives one; a
// strip drawn at another width than designed is analysed at the drawn one.
circuit::Circuit junctionCircuit(const circuit::Circuit& board, const Layout& l, const Junction& shares);

// The misfit between a circuit and full-wave samples: the rms difference of |S21| and of |S11|
// over 0.5·f0 to 1.5·f0, where the filter's band and its skirts lie.
double misfit(const circuit::Circuit& c, const std::vector<Sample>& em, double f0);

// The shares that make the junction model of layout l fit the full-wave samples best: a search
// over stub and line shares from -0.5 to 2, by tenths and then by hundredths around the best.
// Then, from the shares' shortening, each strip's own (the mirror images alike), by a
// coordinate search: the lengths a compensation by the full-wave result draws.
struct JunctionFit {
  Junction shares;   // the two shares alone
  Junction lengths;  // each strip's shortening (stubExtra, lineExtra), no shares
  double misfitDrawn = 0;  // with the strips at their drawn lengths (no junction effect)
  double misfitFitted = 0, misfitLengths = 0;  // with the shares; with each strip's own
};
JunctionFit fitJunction(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& em, double f0);

// fitJunction's steps, on the samples it fits (every other one, `used`): the two shares (the grid
// search), and from their shortening each strip's own (the coordinate search).
Junction fitShares(const circuit::Circuit& board, const Layout& l, const std::vector<Sample>& used, double f0);
Junction fitLengths(const circuit::Circuit& board, const Layout& l, const Junction& shares,
                    const std::vector<Sample>& used, double f0);

}  // namespace quendrix::fullwave
