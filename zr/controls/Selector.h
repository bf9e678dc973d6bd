#pragma once

#include "zr/art/Art.h"

namespace zr
{

/** A combo box that can show its selection as a frame of an art strip and, in
    click-to-step mode, moves to the next item on a plain click instead of opening its
    menu. A right click always opens the menu. Without its art it is a stock combo box. */
class Selector : public juce::ComboBox
{
public:
    /** Click mode 1 steps on a plain click; anything else keeps the menu. */
    Selector (const juce::String& name, int clickMode);

    /** The art (may be null) and the stem of the selector's layer. With the layer the
        combo box's own text is hidden, so only the art shows the choice. */
    void setArt (const Art* newArt, const juce::String& layerStem);
    bool hasArt() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    const Art* art = nullptr;
    juce::String layerName { "selector" };
    ArtKey framesKey { ArtKey::frames ("selector") };
    int clickMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Selector)
};

} // namespace zr
