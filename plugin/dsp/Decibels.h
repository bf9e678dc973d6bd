#pragma once

#include <algorithm>
#include <cmath>

namespace plim
{
// Levels and gains in dB, single precision.

// Levels become dB with this floor (-180 dB), so silence has a finite level.
constexpr float levelFloor = 1.0e-9f;

inline float levelToDb (float level) noexcept { return 20.0f * std::log10 (std::max (levelFloor, level)); }
// With a floor of its own (the editor and the renderer show levels down to -100 dB);
// a level that is not a finite number reads as that floor.
inline float levelToDb (float level, float floorDb) noexcept
{
    return std::isfinite (level) ? std::max (floorDb, levelToDb (level)) : floorDb;
}
inline float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// ln(10) / 20: exp (-dB * this) is the linear gain of a reduction in dB.
constexpr float gainReductionToExponent = 0.115129255f;
} // namespace plim
