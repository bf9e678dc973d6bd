#pragma once

#include "editor/PlimEditorFrame.h"

/** The spray of a big hit: grows, drifts up and left, and fades. */
class PlimEditor::Spray
{
public:
    explicit Spray (const FaceLayout&);

    juce::Rectangle<float> update (const Frame&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    /** How far through the spray is: 0 at a big hit, 1 when it is gone. */
    float progress() const noexcept { return time; }
    /** Where the spray is drawn at that progress. */
    juce::AffineTransform placement (float progress) const;

private:
    const FaceLayout& layout;
    float time = 1.0f;
    float drawn = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (Spray)
};
