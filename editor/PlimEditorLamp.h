#pragma once

#include "editor/PlimEditorFrame.h"

/** The ring's lamp: lit by the held gain reduction, its rays breathing while it is. */
class PlimEditor::Lamp
{
public:
    explicit Lamp (const FaceLayout&);

    juce::Rectangle<float> update (const Frame&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    float brightness() const noexcept { return lamp; }
    float brightnessDrawn() const noexcept { return lampDrawn; }
    /** The rays' size, 1 when dark. */
    float raysSize() const noexcept { return rays; }

private:
    const FaceLayout& layout;
    float lamp = 0.0f;
    float lampDrawn = 0.0f;
    float rays = 1.0f;
    float raysDrawn = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (Lamp)
};
