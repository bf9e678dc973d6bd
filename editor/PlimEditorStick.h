#pragma once

#include "editor/PlimEditorFrame.h"

/** The drummer's stick: at rest, or a swing of either hand for each hit, the hands in turn. */
class PlimEditor::Stick
{
public:
    explicit Stick (const FaceLayout&);

    juce::Rectangle<float> update (const Frame&, const Ink&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    /** The picture shown: 0 at rest, 1..2 the right hand's swing, 3..4 the left's. */
    int picture() const noexcept { return frame; }

private:
    const FaceLayout& layout;
    bool nextHandLeft = false;
    bool swingLeft = false;
    float swingTime = 1.0f;
    int frame = 0;

    JUCE_DECLARE_NON_COPYABLE (Stick)
};
