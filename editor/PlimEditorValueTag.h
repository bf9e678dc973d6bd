#pragma once

#include "editor/PlimEditorFrame.h"

/** The value tag: a small plate beside the bell that shows the knob's value while the
    pointer is over the bell or drags it, and fades away shortly after. */
class PlimEditor::ValueTag
{
public:
    /** parameter gives the text; without one the tag stays empty. */
    ValueTag (const FaceLayout&, const juce::RangedAudioParameter* parameter);

    /** engaged: the pointer is over the bell or drags it. */
    juce::Rectangle<float> update (const Frame&, bool engaged);
    void paint (juce::Graphics&, const PlimEditor&) const;

    /** The plate beside the bell, and all the tag covers, in design pixels. */
    juce::Rectangle<float> plate() const;
    juce::Rectangle<float> bounds() const;
    /** The tag's outline: the plate and its point towards the bell as one shape. */
    static juce::Path outline (juce::Rectangle<float> plate);

    float opacityDrawn() const noexcept { return drawn; }
    const juce::String& textDrawn() const noexcept { return drawnText; }

private:
    const FaceLayout& layout;
    const juce::RangedAudioParameter* parameter = nullptr;
    float opacity = 0.0f;
    float drawn = 0.0f;
    float idle = 0.0f; // seconds since the bell was last hovered or dragged
    float textValue = -1.0f; // the knob value text was made for
    juce::String text, drawnText;

    JUCE_DECLARE_NON_COPYABLE (ValueTag)
};
