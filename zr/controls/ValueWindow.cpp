/*
 * Shows one line of text over a bezel picture or a drawn plate and keeps the accessible
 * description in step with it. setText stores the string, rewrites the description from the title,
 * tells any accessibility handler and asks for a repaint; setDimmed changes only the colour
 * choice. paint works from that state and the art pointer, which may be null, so every use of it
 * has a fallback.
 */
#include "zr/controls/ValueWindow.h"

#include "zr/art/GlyphText.h"
#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    // Stands in for a null art pointer where a reference is needed. Being static, it outlives the
    // call that uses it.
    const Art& noArt()
    {
        static const Art none;
        return none;
    }

    const juce::Colour plateColour { 0xff161413u }; // the palette's background, darker by 0.4
}

ValueWindow::ValueWindow (const juce::String& title)
{
    setTitle (title);
    // The same string setText builds for empty text, so a first call with empty strings counts as
    // no change.
    setDescription (title + ": ");
    setInterceptsMouseClicks (true, false);
}

void ValueWindow::setText (const juce::String& newText, const juce::String& spokenText)
{
    const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : newText);

    // Both are compared because the spoken text can change while the shown text stays the same.
    if (newText == text && description == getDescription())
        return;

    text = newText;
    // Set before the notification, so that a client reacting to the event reads the new
    // description.
    setDescription (description);

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    repaint();
}

void ValueWindow::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;

    dimmed = shouldBeDimmed;
    repaint();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float scale = art != nullptr ? art->pixelScale (g) : 1.0f;
    bool plated = false;

    if (art != nullptr && art->bezel != nullptr && b.getWidth() > 0.0f && b.getHeight() > 0.0f)
    {
        const auto& bezel = art->bezel->imageFor (scale);

        if (bezel.isValid())
        {
            g.drawImage (bezel, b, juce::RectanglePlacement::stretchToFit, false);
            plated = true;
        }
    }

    // Over a panel picture the text sits straight on the art.
    if (! plated && (art == nullptr || art->panel == nullptr))
    {
        g.setColour (plateColour);
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (Palette::outline);
        // Half a pixel of inset puts the one-unit outline inside the bounds, and jmax keeps the
        // size from going negative in a tiny window.
        g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f,
                                juce::jmax (b.getWidth() - 1.0f, 0.0f), juce::jmax (b.getHeight() - 1.0f, 0.0f),
                                4.0f, 1.0f);
    }

    if (text.isEmpty())
        return;

    const float r = textHeightRatio;
    // Centres the text band: in a 100 x 50 window with a ratio of 0.62, it starts at x 6 and y 9.5
    // and measures 88 x 31.
    const juce::Rectangle<float> area (b.getX() + 0.06f * b.getWidth(), b.getY() + (1.0f - r) * b.getHeight() * 0.5f,
                                       juce::jmax (0.88f * b.getWidth(), 0.0f), juce::jmax (r * b.getHeight(), 0.0f));
    drawGlyphText (g, art != nullptr ? *art : noArt(), text, area, juce::Justification::centred, scale,
                   dimmed ? Palette::textDim : Palette::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace zr
