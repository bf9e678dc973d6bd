#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** A dissolve mask resampled once to the device pixels it covers, and a layer's picture
    of that size with the mask already applied, so that painting a dissolving layer is a
    straight copy instead of stretching the small mask over every pixel of every repaint.
    Rebuilt only when the mask changes or lands on other device pixels. */
class DeviceMask
{
public:
    /** The mask stretched over the device rectangle (bilinear), cached under version. */
    const juce::Image& resampled (const juce::Image& mask, int version, juce::Rectangle<int> deviceArea);

    /** The picture (ARGB, the device rectangle's size) times the resampled mask. */
    const juce::Image& applied (const juce::Image& picture, const juce::Image& mask, int version,
                                juce::Rectangle<int> deviceArea);

    /** Blends the picture times the mask stretched over the device rectangle straight
        onto opaque RGB pixels, the picture's top-left corner on the target's pixel at,
        keeping neither picture: the same pixels as drawing applied() there. False, doing
        nothing, when the pictures do not fit together. */
    static bool blendOnto (const juce::Image& picture, const juce::Image& mask, juce::Rectangle<int> deviceArea,
                           juce::Image& target, juce::Point<int> at);

    /** Lets both pictures go; the next call builds them again. */
    void clear();
    /** Bytes of the two pictures. */
    size_t bytes() const noexcept;

private:
    class Stretch;

    juce::Image image;
    juce::Rectangle<int> area;
    int builtVersion = -1;

    juce::Image masked, maskedSource;
    int maskedVersion = -1;
};

} // namespace zr
