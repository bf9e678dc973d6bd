#include "editor/PlimEditorClang.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"

#include <cmath>

namespace
{
constexpr float clangClipDb = 0.25f; // clip-stage overdrive that makes a hit clang
constexpr float clangFullSeconds = 0.08f;
constexpr float clangFadeSeconds = 0.12f;
constexpr float clangRepaintStep = 0.01f;
constexpr float layerMargin = 1.0f; // design pixels around the repaint
}

PlimEditor::Clang::Clang (const FaceLayout& l) : layout (l) {}

juce::Rectangle<float> PlimEditor::Clang::update (const Frame& f, const Ink& ink)
{
    if (f.hit.found && f.clipDb >= clangClipDb)
        lastClangTime = f.clock;

    const auto d = (float) (f.clock - lastClangTime);
    clang = d < clangFullSeconds ? 1.0f : juce::jmax (0.0f, 1.0f - (d - clangFullSeconds) / clangFadeSeconds);

    if (! (std::abs (clang - clangDrawn) > clangRepaintStep || (clang != clangDrawn && (clang == 0.0f || clang == 1.0f))))
        return {};

    clangDrawn = clang;
    // Only the clang's own ink changes; the bell over it is redrawn where they meet.
    return facemath::grownBy (ink.of (faceNames().clang, layout.clang), layerMargin);
}

void PlimEditor::Clang::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    if (clangDrawn > 0.0f)
        editor.drawLayer (g, faceNames().clang, layout.clang, {}, clangDrawn);
}
