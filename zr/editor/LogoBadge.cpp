/*
 * Paints a button from one layer of the art: first the image, then the hover tint, then the focus
 * ring, so later marks lie on top. All three share one rectangle, which a press shrinks
 * beforehand, so the ring follows the sunken logo. Without the art or its layer nothing is drawn,
 * not even the ring.
 */
#include "zr/editor/EditorBase.h"

#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    const juce::String& logoStem()
    {
        static const juce::String stem ("logo");
        return stem;
    }
}

EditorBase::LogoBadge::LogoBadge (const juce::String& name)
    : juce::Button (name)
{
}

void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto* layer = art != nullptr ? art->findLayer (logoStem()) : nullptr;

    if (layer == nullptr)
        return;

    auto area = (artArea.getWidth() > 0.0f && artArea.getHeight() > 0.0f) ? artArea : getLocalBounds().toFloat();

    // Pressed, the logo sinks in: the width sets the inset on all four sides.
    if (down)
    {
        // At 100 x 50 the inset is 4, leaving 92 x 42; the clamps stop a very flat area going
        // negative.
        const float inset = 0.04f * area.getWidth();
        area = { area.getX() + inset, area.getY() + inset,
                 juce::jmax (0.0f, area.getWidth() - 2.0f * inset), juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
    }

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        const auto& image = layer->imageFor (art->pixelScale (g));

        if (image.isValid())
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit, false);
    }

    if (highlighted && ! down)
    {
        g.setColour (juce::Colour (0x14ffffffu));
        g.fillEllipse (area);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (Palette::accent);
        g.drawEllipse (area.getX() + 1.0f, area.getY() + 1.0f,
                       juce::jmax (area.getWidth() - 2.0f, 0.0f), juce::jmax (area.getHeight() - 2.0f, 0.0f), 1.5f);
    }
}

} // namespace zr
