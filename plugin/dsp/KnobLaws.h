#pragma once

#include "plugin/dsp/Decibels.h"
#include "plugin/dsp/KnobParameter.h"

#include <algorithm>
#include <cmath>

namespace plim
{
// How the one knob (0..100) sets the limiter, all in single precision.

// The threshold at the top of the knob, dBFS.
constexpr float lowestThresholdDb = -36.0f;
// The clip curve rises with slope 1 from the knee to a ceiling this far above it.
constexpr float clipHeadroom = 0.5f;
constexpr float clampKnob (float knob) noexcept { return std::min (knob::maximum, std::max (knob::minimum, knob)); }

// Threshold of the limiter in dBFS: 0 at knob 0 down to -36 at knob 100.
constexpr float thresholdDbForKnob (float knob) noexcept { return (knob * lowestThresholdDb) / knob::maximum; }

// Side-chain corner blend: 150 Hz up to knob 60, 300 Hz from knob 80.
constexpr float sidechainBlendForKnob (float knob) noexcept
{
    return std::min (1.0f, std::max (0.0f, (knob - 60.0f) / 20.0f));
}

// Drive of the clip stage in dB; the stage is on only where this is above 0 (knob > 65).
constexpr float driveDbForKnob (float knob) noexcept
{
    const float r = (knob - 65.0f) / 35.0f;
    return r > 0.0f ? 9.0f * r * r : 0.0f;
}

// Half the width of the gain computer's quadratic knee, dB.
constexpr float kneeHalfWidthDb = 1.5f;

// Infinite ratio with a 3 dB quadratic knee; e is the level over the threshold in dB.
// Written as selects, so a loop over samples or lanes stays in vector code.
inline float kneeGainReductionDb (float e) noexcept
{
    const float d = e + kneeHalfWidthDb;
    const float quadratic = d * d / (4.0f * kneeHalfWidthDb);
    const float above = e < kneeHalfWidthDb ? quadratic : e;
    return e <= -kneeHalfWidthDb ? 0.0f : above;
}

// Hold-and-fall: instant attack, linear fall in dB, never below 0.
inline float holdAndFall (float held, float releasePerSample, float gainReductionDb) noexcept
{
    const float next = std::max (held - releasePerSample, gainReductionDb);
    return next < 0.0f ? 0.0f : next;
}

// The clip curve for a driven magnitude above 1: slope 1 at the knee, ceiling
// 1.5. tanh is the library's for the engine, a vector-friendly one for the probes.
template <typename Tanh>
inline float softClipMagnitude (float magnitude, Tanh tanh) noexcept
{
    return 1.0f + clipHeadroom * tanh ((magnitude - 1.0f) / clipHeadroom);
}
inline float softClipMagnitude (float magnitude) noexcept
{
    return softClipMagnitude (magnitude, [] (float t) { return std::tanh (t); });
}

// What the clip stage adds to a sample: the clipped minus the plain high band,
// back at the threshold's scale. h is the signed clip curve, x the side-chain
// sample relative to the threshold.
inline float softClipDifference (float h, float x, float invDriveGain, float thresholdGain) noexcept
{
    return (h * invDriveGain - x) * thresholdGain;
}

// The clip stage on one sample: x is the gain-reduced side-chain sample relative
// to the threshold. Adds to y the difference between the clipped and the plain
// high band and returns the driven magnitude |Y|.
inline float addSoftClip (float& y, float x, float driveGain, float invDriveGain, float thresholdGain) noexcept
{
    const float driven = x * driveGain;
    const float magnitude = std::abs (driven);
    if (magnitude > 1.0f)
    {
        float h = softClipMagnitude (magnitude);
        if (driven < 0.0f)
            h = -h;
        y += softClipDifference (h, x, invDriveGain, thresholdGain);
    }
    return magnitude;
}

// The gains of the clip stage at one knob value.
struct ClipSettings
{
    float invThresholdGain = 1.0f;
    float thresholdGain = 1.0f;
    float driveGain = 1.0f;
    float invDriveGain = 1.0f;
    bool clipOn = false;

    static ClipSettings forKnob (float knob) noexcept
    {
        const float k = clampKnob (knob);
        const float t = thresholdDbForKnob (k);
        const float r = driveDbForKnob (k);
        ClipSettings s;
        s.invThresholdGain = dbToGain (-t);
        s.thresholdGain = dbToGain (t);
        s.driveGain = dbToGain (r);
        s.invDriveGain = 1.0f / s.driveGain;
        s.clipOn = r > 0.0f;
        return s;
    }

    // side is the gain-reduced side-chain sample; returns |Y|.
    float apply (float& y, float side) const noexcept
    {
        return addSoftClip (y, side * invThresholdGain, driveGain, invDriveGain, thresholdGain);
    }
};
} // namespace plim
