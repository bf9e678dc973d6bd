#pragma once

#include "zr/art/Art.h"

namespace zr
{

/** Draws a line of text from the art's glyph sheet, each glyph as high as the area,
    or with the plain font in the fallback colour when there is no usable sheet.
    Returns the width the text takes: the glyphs' total on the sheet, the area's
    width with the font. */
float drawGlyphText (juce::Graphics& g, const Art& art, const juce::String& text,
                     juce::Rectangle<float> area, int justificationFlags, float scale,
                     juce::Colour fallbackColour);

} // namespace zr
