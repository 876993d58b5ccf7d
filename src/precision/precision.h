// The precision contract of the computations: every single-precision quantity is a float and
// every float operation is rounded to float (no excess precision, no contraction; the build
// turns off fused multiply-add and fast-math). The synthesis, the line models and the design
// layer include this header, so a compiler that evaluates float expressions in a wider type
// refuses to build them instead of giving other bits.
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");

namespace quendrix {

// pi as the single-precision value 3.1415927, the one pi of every computation.
inline constexpr float pi = 3.1415927f;

}  // namespace quendrix
