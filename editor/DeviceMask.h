#pragma once

#include <JuceHeader.h>

/** A dissolve mask resampled once to the device pixels it covers, so that painting clips
    with a straight copy instead of stretching the small mask over every pixel of every
    repaint. Rebuilt only when the mask changes or lands on other device pixels. */
class DeviceMask
{
public:
    /** The mask stretched over the device rectangle (bilinear), cached under version. */
    const juce::Image& resampled (const juce::Image& mask, int version, juce::Rectangle<int> deviceArea);

private:
    juce::Image image;
    juce::Rectangle<int> area;
    int builtVersion = -1;
};
