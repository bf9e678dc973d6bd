#include "zr/controls/Selector.h"

#include "zr/art/Palette.h"

namespace zr
{

Selector::Selector (const juce::String& name, int mode)
    : clickMode (mode)
{
    setTitle (name);
    setDescription (name);
}

void Selector::setArt (const Art* newArt, const juce::String& layerStem)
{
    art = newArt;
    layerName = layerStem;
    framesKey = ArtKey::frames (layerStem);

    setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colour (0x00000000u) : Palette::text);
    repaint();
}

bool Selector::hasArt() const
{
    return art != nullptr && art->findLayer (layerName) != nullptr;
}

void Selector::paint (juce::Graphics& g)
{
    if (hasArt())
    {
        const int frames = juce::jmax (1, art->description.frameCount (framesKey, getNumItems()));
        const int frame = juce::jmin (frames - 1, juce::jmax (0, getSelectedItemIndex()));

        if (art->findLayer (layerName)->drawFrame (g, getLocalBounds().toFloat(), art->pixelScale (g), frame, frames))
            return;
    }

    juce::ComboBox::paint (g);
}

void Selector::mouseDown (const juce::MouseEvent& e)
{
    const bool rightClick = e.mods.isRightButtonDown();

    if (clickMode == 1 && ! rightClick && getNumItems() > 0)
    {
        // Nothing selected counts as -1, so the first click picks the first item.
        setSelectedItemIndex ((getSelectedItemIndex() + 1) % getNumItems(), juce::sendNotificationSync);
        return;
    }

    // The stock combo box ignores pop-up clicks; a right click opens the menu all the same.
    if (rightClick && isEnabled() && ! isPopupActive())
    {
        showPopup();
        return;
    }

    juce::ComboBox::mouseDown (e);
}

} // namespace zr
