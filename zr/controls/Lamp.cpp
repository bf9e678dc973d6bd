/*
 * Turns a state number into a light and a spoken description. setState updates both together and
 * asks for a repaint; paint then picks a frame of the lamp strip, or falls back to a dot drawn in
 * code. Both ways of drawing map a state other than 0, 1 or 2 to the same last case.
 */
#include "zr/controls/Lamp.h"

#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    const ArtKey& lampFramesKey()
    {
        static const ArtKey key = ArtKey::frames ("lamp");
        return key;
    }

    int frameForState (int state) noexcept
    {
        return (state == 0 || state == 1 || state == 2) ? state : 3;
    }

    juce::Colour colourForState (int state)
    {
        switch (state)
        {
            case 0:
                return Palette::outline;
            case 1:
                return Palette::amber;
            case 2:
                return Palette::green;
            default:
                return Palette::accent;
        }
    }

    juce::String descriptionFor (const juce::String& title, const juce::String& stateText)
    {
        return title + ": " + (stateText.isEmpty() ? juce::String ("off") : stateText);
    }
}

Lamp::Lamp (const juce::String& name)
{
    setTitle (name);
    setDescription (descriptionFor (name, {}));
    setInterceptsMouseClicks (false, false);
}

void Lamp::setState (int newState, const juce::String& stateText)
{
    const auto description = descriptionFor (getTitle(), stateText);

    // The text is compared as well, so a new text for an unchanged state still reaches the screen
    // reader.
    if (newState == state && description == getDescription())
        return;

    state = newState;
    setDescription (description);

    // The description is set before this, so a reader that answers the event gets the new text.
    // The handler can be null.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    repaint();
}

void Lamp::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (art != nullptr && art->lamp != nullptr)
    {
        const int frames = art->description.frameCount (lampFramesKey(), 3);

        // With a three-frame strip the third lit state is clamped to frame 2, the same as state 2;
        // a failed draw goes on to the drawn light.
        if (art->lamp->drawFrame (g, bounds, art->pixelScale (g), juce::jmin (frames - 1, frameForState (state)), frames))
            return;
    }

    paintDrawnLight (g, bounds);
}

void Lamp::paintDrawnLight (juce::Graphics& g, juce::Rectangle<float> b) const
{
    const auto colour = colourForState (state);
    // The dot is sized by the shorter side and centred: in 50 x 20, s is 20 and a dot 15.2 wide
    // starts at 17.4, 2.4.
    const float s = juce::jmin (b.getWidth(), b.getHeight());
    const float diameter = juce::jmax (0.76f * s, 0.0f);
    const juce::Rectangle<float> dot (b.getX() + (b.getWidth() - s) * 0.5f + 0.12f * s,
                                      b.getY() + (b.getHeight() - s) * 0.5f + 0.12f * s,
                                      diameter, diameter);

    g.setColour (colour);
    g.fillEllipse (dot);

    if (state != 0)
    {
        // The halo is 1.04 times the shorter side, so 20.8 for a side of 20.
        const float haloDiameter = juce::jmax (diameter + 0.28f * s, 0.0f);
        g.setColour (colour.withAlpha (0.25f));
        g.fillEllipse (dot.getCentreX() - 0.5f * haloDiameter, dot.getCentreY() - 0.5f * haloDiameter,
                       haloDiameter, haloDiameter);
    }

    g.setColour (Palette::background.withAlpha (0.6f));
    g.drawEllipse (dot, juce::jmax (0.06f * s, 1.0f));
}

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    // Read as static text: nothing to press, nothing to edit.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace zr
