#pragma once

#include "editor/PlimEditorFrame.h"

/** The ring's front ropes: still, over the drummer and under the bell. */
class PlimEditor::Ropes
{
public:
    explicit Ropes (const FaceLayout& l) : layout (l) {}

    void paint (juce::Graphics&, const PlimEditor&) const;

private:
    const FaceLayout& layout;

    JUCE_DECLARE_NON_COPYABLE (Ropes)
};
