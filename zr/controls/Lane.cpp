/*
 * Keeps a value and marker positions from the owner, each held within 0 to 1, and draws them as a
 * bar display. The setters store and call repaint; paint lays down the plate first, then the bar,
 * then the markers on top. The public art, centred and barColour fields are read at paint time,
 * and setting them does not repaint by itself.
 */
#include "zr/controls/Lane.h"

#include <cmath>

namespace zr
{

namespace
{
    // The negated comparison also turns NaN into 0.
    float clampToUnit (float x) noexcept
    {
        return ! (x > 0.0f) ? 0.0f : (x > 1.0f ? 1.0f : x);
    }
}

Lane::Lane (const juce::String& name)
{
    setTitle (name);
    setInterceptsMouseClicks (true, false);
}

void Lane::setValue (float newValue, const juce::String& valueText)
{
    const float v = clampToUnit (newValue);

    // The comparison is with the stored value, so small steps add up: from 0.5, 0.5015 is ignored
    // but 0.503 is taken.
    if (std::abs (v - value) < 0.002f && valueText.isEmpty())
        return;

    value = v;

    if (valueText.isNotEmpty())
        setDescription (getTitle() + ": " + valueText);

    repaint();
}

void Lane::setMarker (int index, float position, juce::Colour colour, const juce::String& label)
{
    if (index < 0 || index >= numMarkers)
        return;

    auto& marker = markers[(size_t) index];
    marker.position = clampToUnit (position);
    marker.colour = colour;
    marker.label = label;
    marker.visible = true;
    repaint();
}

void Lane::clearMarkers()
{
    markers.fill ({});
    repaint();
}

void Lane::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    paintPlate (g, b, art != nullptr ? art->pixelScale (g) : 1.0f);

    // The inset follows the height on every side.
    const float inset = 0.22f * b.getHeight();
    // A 200 x 20 lane has an inset of 4.4 and a track of 191.2 x 11.2.
    const juce::Rectangle<float> track (b.getX() + inset, b.getY() + inset,
                                        juce::jmax (b.getWidth() - 2.0f * inset, 0.0f),
                                        juce::jmax (b.getHeight() - 2.0f * inset, 0.0f));

    // A lane too narrow for its insets, such as 8 x 20, shows its plate but neither bar nor
    // markers.
    if (! (track.getWidth() > 0.0f && track.getHeight() > 0.0f))
        return;

    g.setColour (barColour);

    if (centred)
    {
        // At value 0.25 in a track 200 wide the offset is -50, so the bar covers the 50 left of
        // the middle; at 0.5 it has no width.
        const float middle = track.getX() + 0.5f * track.getWidth();
        const float offset = (value - 0.5f) * track.getWidth();
        g.fillRect (juce::jmin (middle + offset, middle), track.getY(), std::abs (offset), track.getHeight());
    }
    else
    {
        g.fillRect (track.getX(), track.getY(), juce::jmax (value * track.getWidth(), 0.0f), track.getHeight());
    }

    for (const auto& marker : markers)
    {
        if (! marker.visible)
            continue;

        g.setColour (marker.colour);
        g.fillRect (track.getX() + track.getWidth() * marker.position - 1.0f, b.getY(), 2.0f, b.getHeight());
    }
}

// The order matters: a valid bezel image wins over a panel picture, and the plate is drawn in code
// only when there is neither.
void Lane::paintPlate (juce::Graphics& g, juce::Rectangle<float> b, float scale) const
{
    if (art != nullptr && art->bezel != nullptr && b.getWidth() > 0.0f && b.getHeight() > 0.0f)
    {
        const auto& image = art->bezel->imageFor (scale);

        if (image.isValid())
        {
            g.drawImage (image, b, juce::RectanglePlacement::stretchToFit, false);
            return;
        }
    }

    // A face with a panel picture carries the lane's plate in the picture.
    if (art != nullptr && art->panel != nullptr)
        return;

    g.setColour (Palette::background.darker (0.4f));
    g.fillRoundedRectangle (b, 3.0f);
    g.setColour (Palette::outline);
    // The half-pixel inset keeps the 1 wide outline inside the bounds.
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f,
                            juce::jmax (b.getWidth() - 1.0f, 0.0f), juce::jmax (b.getHeight() - 1.0f, 0.0f),
                            3.0f, 1.0f);
}

std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
{
    // Read as static text: nothing to press, nothing to edit.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace zr
