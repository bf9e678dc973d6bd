#pragma once

#include "zr/art/Art.h"

namespace zr
{

/** A status light: off, or one of three lit states. Draws a frame of the art's lamp
    strip, or a coloured dot with a halo and a dark ring without it. Takes no input and
    reads as static text, naming its state. */
class Lamp : public juce::Component
{
public:
    explicit Lamp (const juce::String& name);

    /** 0 is off, 1 and 2 are lit, anything else is the third lit state. The text is
        what a screen reader hears after the name; empty means "off". */
    void setState (int newState, const juce::String& stateText = {});
    int getState() const noexcept { return state; }

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The editor's art, not owned; null draws the light in code. */
    const Art* art = nullptr;

private:
    void paintDrawnLight (juce::Graphics&, juce::Rectangle<float> bounds) const;

    int state = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};

} // namespace zr
