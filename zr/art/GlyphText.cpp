/*
 * Draws text by cutting equal cells from a one-row sheet, where a character's position in the
 * order string is its cell number. Each check that finds the sheet unusable hands the whole line
 * to the plain font before any glyph is drawn.
 */
#include "zr/art/GlyphText.h"

#include "zr/art/Fonts.h"

namespace zr
{

namespace
{
    const juce::String& builtInOrder()
    {
        static const juce::String order ("0123456789.-+ ");
        return order;
    }

    float drawWithFont (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                        int justificationFlags, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (plainFont (area.getHeight()));
        g.drawText (text, area, juce::Justification (justificationFlags), false);
        return area.getWidth();
    }
}

float drawGlyphText (juce::Graphics& g, const Art& art, const juce::String& text,
                     juce::Rectangle<float> area, int justificationFlags, float scale,
                     juce::Colour fallbackColour)
{
    if (art.glyphs == nullptr || art.glyphs->maxScale <= 0 || text.isEmpty())
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    const auto order = art.description.glyphOrder (builtInOrder());
    const auto& sheet = art.glyphs->imageFor (scale);

    if (! sheet.isValid() || order.isEmpty())
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    // Integer division leaves spare pixels on the right unused: a sheet 142 wide with 14
    // characters has cells of 10 and ignores the last 2. More characters than pixels gives 0,
    // which is refused below.
    const int cellWidth = sheet.getWidth() / order.length();
    const int cellHeight = sheet.getHeight();

    if (cellWidth <= 0 || cellHeight <= 0)
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    // Keeps the cell's proportions: a cell 10 wide and 20 high in an area 30 high is drawn 15
    // wide.
    const float glyphWidth = area.getHeight() / (float) cellHeight * (float) cellWidth;
    const float totalWidth = (float) text.length() * glyphWidth;
    float x = area.getX();

    // Text wider than the area makes the difference negative, so centred text spills over both
    // sides and right-aligned text over the left.
    if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
        x += (area.getWidth() - totalWidth) * 0.5f;
    else if ((justificationFlags & juce::Justification::right) != 0)
        x += area.getWidth() - totalWidth;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        auto index = order.indexOfChar (c);

        if (index < 0)
            index = order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));

        if (index >= 0)
            g.drawImage (sheet.getClippedImage ({ index * cellWidth, 0, cellWidth, cellHeight }),
                         { x, area.getY(), glyphWidth, area.getHeight() },
                         juce::RectanglePlacement::stretchToFit, false);

        // A character missing from the order still takes one cell, which keeps the positions in
        // step with totalWidth.
        x += glyphWidth;
    }

    return totalWidth;
}

} // namespace zr
