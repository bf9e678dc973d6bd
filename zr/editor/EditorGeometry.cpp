/*
 * Scales a fixed design size with plain arithmetic and keeps no state between calls. One path fits
 * the design into given bounds; the other picks an opening size from display areas, where
 * firstSize rounds what firstSizeScale returns. Both let the smaller of the width and height
 * ratios decide.
 */
#include "zr/editor/EditorGeometry.h"

#include <limits>

namespace zr
{

juce::Rectangle<int> fitDesignArea (juce::Rectangle<int> bounds, int designWidth, int designHeight)
{
    if (designWidth <= 0 || designHeight <= 0)
        return bounds;

    const float fit = juce::jmin ((float) bounds.getWidth() / (float) designWidth,
                                  (float) bounds.getHeight() / (float) designHeight);
    const int w = juce::roundToInt (fit * (float) designWidth);
    const int h = juce::roundToInt (fit * (float) designHeight);
    // A 400 x 300 design in 1000 x 500 gets 667 x 500 at x offset 500 - 333 = 167.
    return { bounds.getX() + bounds.getWidth() / 2 - w / 2,
             bounds.getY() + bounds.getHeight() / 2 - h / 2, w, h };
}

float firstSizeScale (const juce::Array<juce::Rectangle<int>>& userAreas, int designWidth, int designHeight)
{
    if (designWidth < 1 || designHeight < 1)
        return 1.0f;

    // The minima are independent: 1920 x 1080 and 1080 x 1920 together give 1080 x 1080.
    int width = std::numeric_limits<int>::max();
    int height = std::numeric_limits<int>::max();
    bool found = false;

    for (const auto& area : userAreas)
    {
        if (area.getWidth() > 0 && area.getHeight() > 0)
        {
            width = juce::jmin (width, area.getWidth());
            height = juce::jmin (height, area.getHeight());
            found = true;
        }
    }

    if (! found)
        return 1.5f;

    const float fit = juce::jmin ((float) height * 0.7f / (float) designHeight,
                                  (float) width * 0.9f / (float) designWidth);
    // The floor of 1 wins even where the design then exceeds those shares.
    return juce::jlimit (1.0f, 1.5f, fit);
}

juce::Rectangle<int> firstSize (const juce::Array<juce::Rectangle<int>>& userAreas, int designWidth, int designHeight)
{
    const float scale = firstSizeScale (userAreas, designWidth, designHeight);
    return { juce::roundToInt ((float) designWidth * scale), juce::roundToInt ((float) designHeight * scale) };
}

} // namespace zr
