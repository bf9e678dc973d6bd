#pragma once

#include <JuceHeader.h>

/** Small shape helpers of the face, in design pixels. */
namespace facemath
{
inline float smoothstep (float u) noexcept
{
    return u * u * (3.0f - 2.0f * u);
}

/** r grown by n on every side, the sizes kept at 0 or more. */
inline juce::Rectangle<float> grownBy (juce::Rectangle<float> r, float n) noexcept
{
    return { r.getX() - n, r.getY() - n,
             juce::jmax (0.0f, r.getWidth() + 2.0f * n), juce::jmax (0.0f, r.getHeight() + 2.0f * n) };
}

/** The smallest rectangle holding both; an empty one yields the other. */
inline juce::Rectangle<float> unionOf (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    if (a.isEmpty())
        return b;

    if (b.isEmpty())
        return a;

    return a.getUnion (b);
}
}
