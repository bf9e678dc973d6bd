#pragma once

#include "zr/JuceModules.h"
#include <gtest/gtest.h>

#include <functional>

namespace zrtest
{

/** Renders into a transparent ARGB image of the given size, at a physical scale. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                           float physicalScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * physicalScale),
                       juce::roundToInt ((float) height * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    draw (g);
    return image;
}

/** Whether two colours match within a tolerance per channel (for edge resampling). */
inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    auto result = colourNear (image.getPixelAt (x, y), expected, tolerance);

    if (! result)
        result << " at " << x << ", " << y;

    return result;
}

/** Whether any pixel of the image is close to the colour. */
inline bool anyPixelNear (const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (colourNear (image.getPixelAt (x, y), colour, tolerance))
                return true;

    return false;
}

/** Whether nothing at all was drawn into a transparent image. */
inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

} // namespace zrtest
