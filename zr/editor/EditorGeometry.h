#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** The design canvas fitted into the bounds, centred with its aspect kept; the bounds
    themselves when the design size is not positive. */
juce::Rectangle<int> fitDesignArea (juce::Rectangle<int> bounds, int designWidth, int designHeight);

/** The scale of an editor's first size for the user areas of the displays it may open on:
    as large as fits 90 % of the narrowest width and 70 % of the lowest height, kept
    within 1 to 1.5; 1.5 when no area is usable, 1 for a design size below 1. */
float firstSizeScale (const juce::Array<juce::Rectangle<int>>& userAreas, int designWidth, int designHeight);

/** The editor's first size for those user areas, at the origin. */
juce::Rectangle<int> firstSize (const juce::Array<juce::Rectangle<int>>& userAreas, int designWidth, int designHeight);

} // namespace zr
