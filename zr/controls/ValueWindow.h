#pragma once

#include "zr/art/Art.h"

namespace zr
{

/** A small plate that shows one line of text from the glyph sheet, such as a knob's
    current value, over a bezel picture or a plain rounded plate. */
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (const juce::String& title);

    /** Shows the text; screen readers hear the title, ": " and the spoken text, or the
        text itself when no spoken text is given. Repaints only on a change. */
    void setText (const juce::String& newText, const juce::String& spokenText = {});
    const juce::String& getText() const noexcept { return text; }

    /** Draws the text in the dim colour. */
    void setDimmed (bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The art to draw from; not owned, null for the plain plate and font. */
    const Art* art = nullptr;
    /** The share of the window's height that the text fills. */
    float textHeightRatio = 0.62f;

private:
    juce::String text;
    bool dimmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWindow)
};

} // namespace zr
