#pragma once

#include "zr/JuceModules.h"

#include <array>

namespace zr
{

/** One named picture, embedded at up to three pixel densities and decoded on first use.
    A layer may be a horizontal strip of equal frames. */
struct ArtLayer
{
    struct Variant
    {
        const void* data = nullptr; // into the module's read-only data, never copied
        int size = 0;
        mutable juce::Image image; // decoded on the first imageFor that picks this slot
    };

    /** Slots for @1x, @2x and @3x, at indices 0, 1 and 2. */
    std::array<Variant, 3> variants;
    /** Highest density that has data; 0 for an empty layer. */
    int maxScale = 0;

    /** The variant for a scale in physical pixels per design pixel, decoded if needed;
        an invalid image when the layer has nothing usable. */
    const juce::Image& imageFor (float scale) const;

    /** Draws the whole picture into the area; false, drawing nothing, when it cannot. */
    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float scale,
               juce::RectanglePlacement placement) const;

    /** Draws one frame of the strip stretched into the area; false, drawing nothing,
        when it cannot. The index is clamped to the strip. */
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale,
                    int frameIndex, int frameCount) const;
};

/** The density slot (1 to 3) that a scale asks for: the smallest whole number not
    below the scale, with a little tolerance so that 2.0005 still means 2. */
int wantedDensity (float scale) noexcept;

} // namespace zr
