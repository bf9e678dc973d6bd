#pragma once

namespace plim
{
// As std::max: b where a < b, else a. The vector lane types bring their own
// overload, found by argument-dependent lookup, so the stages read alike for
// one lane and for many.
inline float laneMax (float a, float b) noexcept { return a < b ? b : a; }
} // namespace plim
