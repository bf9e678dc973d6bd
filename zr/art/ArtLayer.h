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
        mutable bool undecodable = false; // its bytes failed to decode once; they never change
    };

    /** Slots for @1x, @2x and @3x, at indices 0, 1 and 2. */
    std::array<Variant, 3> variants;
    /** Highest density that has data; 0 for an empty layer. */
    int maxScale = 0;

    /** The variant for a scale in physical pixels per design pixel, decoded if needed.
        A variant that does not decode gives way to the next one in order of preference;
        an invalid image when no variant decodes. */
    const juce::Image& imageFor (float scale) const;

    /** Whether some variant decodes: a layer counts as present only then. Answered once
        per layer; when nothing is decoded yet, the smallest variant is decoded to find
        out and the picture is let go again, so only the densities painted stay in memory. */
    bool decodes() const;

    /** Draws the whole picture into the area; false, drawing nothing, when it cannot. */
    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float scale,
               juce::RectanglePlacement placement) const;

    /** Draws one frame of the strip stretched into the area; false, drawing nothing,
        when it cannot. The index is clamped to the strip. */
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale,
                    int frameIndex, int frameCount) const;

private:
    enum class Decodes
    {
        unknown,
        yes,
        no
    };
    mutable Decodes decodeCheck = Decodes::unknown; // decodes() remembers its answer
};

/** The density slot (1 to 3) that a scale asks for: the smallest whole number not
    below the scale, with a little tolerance so that 2.0005 still means 2. */
int wantedDensity (float scale) noexcept;

} // namespace zr
