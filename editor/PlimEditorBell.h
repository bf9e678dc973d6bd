#pragma once

#include "editor/PlimEditorFrame.h"

/** The brass bell: turns with the knob, 2 degrees a unit about its pivot. */
class PlimEditor::Bell
{
public:
    Bell (const FaceLayout&, float knob);

    juce::Rectangle<float> update (const Frame&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    /** The picture's angle in degrees for a knob value; the default, 30, shows it unturned. */
    float angleFor (float knob) const noexcept;
    float angleDrawn() const noexcept { return drawnAngle; }

private:
    const FaceLayout& layout;
    float drawnAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (Bell)
};
