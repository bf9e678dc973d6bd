#pragma once

#include "editor/PlimEditorFrame.h"

/** The clang behind the bell: a hit that drives the clip stage shows it, then it fades. */
class PlimEditor::Clang
{
public:
    explicit Clang (const FaceLayout&);

    juce::Rectangle<float> update (const Frame&, const Ink&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    float level() const noexcept { return clang; }
    float levelDrawn() const noexcept { return clangDrawn; }

private:
    const FaceLayout& layout;
    double lastClangTime = -100.0;
    float clang = 0.0f;
    float clangDrawn = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (Clang)
};
