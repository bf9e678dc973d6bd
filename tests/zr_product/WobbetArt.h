#pragma once

// Wobbet's art table, drawn in code: a panel, a three-frame dial strip, a four-frame
// lamp strip, a three-frame button strip, a bezel and a logo, each in solid colours
// that tell frames and densities apart, and its own art.json.

#include "zr/art/ArtSource.h"
#include "zr/JuceModules.h"

namespace wobbet
{

/** The canvas in design pixels. */
constexpr int designWidth = 240;
constexpr int designHeight = 160;

/** Colours of the pictures; the @2x pictures use the darker variant, so a pixel tells
    which density was drawn. */
struct Colours
{
    static juce::Colour panel (int density) { return density == 1 ? juce::Colour (0xff304860u) : juce::Colour (0xff203040u); }
    static juce::Colour dialFrame (int frame, int density);
    static juce::Colour lampFrame (int frame);
    static juce::Colour buttonFrame (int frame);
    static juce::Colour bezel() { return juce::Colour (0xff107070u); }
    static juce::Colour logo() { return juce::Colour (0xffe0e0e0u); }
};

/** The table, built once and kept for the process, as embedded data would be. */
const zr::ArtSource& artSource();

} // namespace wobbet
