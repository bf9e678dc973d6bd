#pragma once

#include "editor/PlimEditorFrame.h"

/** The drummer's blink: every few seconds of playing, in the stick pictures that allow it. */
class PlimEditor::Blink
{
public:
    explicit Blink (const FaceLayout&);

    /** stickPicture is the picture the stick shows this frame. */
    juce::Rectangle<float> update (const Frame&, int stickPicture, juce::Random&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    bool shown() const noexcept { return blinkShown; }

private:
    const FaceLayout& layout;
    double nextBlink = 3.0; // in active time
    double blinkEnd = -1.0;
    bool blinkShown = false;

    JUCE_DECLARE_NON_COPYABLE (Blink)
};
