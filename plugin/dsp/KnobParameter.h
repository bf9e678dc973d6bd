#pragma once

#include <algorithm>
#include <cmath>

// The one knob as hosts, saved states and every part of Plim know it. The ID and
// the name are in saved projects and host automation: they keep their bytes.
namespace plim::knob
{
inline constexpr const char* id = "plim";
inline constexpr int idVersion = 1;
inline constexpr const char* name = "Plim";

inline constexpr float minimum = 0.0f;
inline constexpr float maximum = 100.0f;
inline constexpr float step = 0.1f;
inline constexpr float defaultValue = 30.0f;

// The value the engine and the face take for whatever a host delivers: clamped to
// the range, and the default for what is not a number.
inline float sanitised (float value) noexcept
{
    return std::isfinite (value) ? std::clamp (value, minimum, maximum) : defaultValue;
}

// The whole number the knob shows for a value: the sanitised value rounded to the
// nearest integer, halves to even (nearbyint follows the default rounding mode).
inline int shownValue (float value) noexcept
{
    return static_cast<int> (std::nearbyint (sanitised (value)));
}
} // namespace plim::knob
