/*
 * Plays a short spray that each big hit restarts. The update advances the progress and returns the
 * area to repaint, and painting uses the progress stored there. Progress 1 means gone, so nothing
 * is drawn until the next big hit.
 */
#include "editor/PlimEditorSpray.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"

namespace
{
constexpr float spraySeconds = 0.45f;
constexpr float sprayGrowFrom = 0.85f;
constexpr float sprayGrowth = 0.3f;
constexpr float sprayDriftX = 16.0f; // design pixels left
constexpr float sprayDriftUp = 0.35f; // ... and this share of it up
constexpr float sprayMargin = 2.0f;
constexpr float fadeInUntil = 0.1f;
}

PlimEditor::Spray::Spray (const FaceLayout& l) : layout (l) {}

juce::AffineTransform PlimEditor::Spray::placement (float progress) const
{
    const float a = juce::jlimit (0.0f, 1.0f, progress);
    const float size = sprayGrowth * a + sprayGrowFrom;
    // The drift starts fast and eases out: at progress 0.5 the size is 1.0 and the drift 12 left
    // and 4.2 up.
    const float drift = (1.0f - (1.0f - a) * (1.0f - a)) * sprayDriftX;
    return juce::AffineTransform::scale (size, size, layout.sprayFrom.x, layout.sprayFrom.y)
        .translated (-drift, -sprayDriftUp * drift);
}

juce::Rectangle<float> PlimEditor::Spray::update (const Frame& f)
{
    if (f.hit.big)
        time = 0.0f;

    if (time < 1.0f)
        time = juce::jmin (time + f.dt / spraySeconds, 1.0f);

    if (time == drawn)
        return {};

    // A spray starting from rest has no earlier picture to erase.
    const auto before = drawn < 1.0f ? layout.spray.transformedBy (placement (drawn)) : juce::Rectangle<float>();
    drawn = time;
    const auto after = layout.spray.transformedBy (placement (time));
    return facemath::grownBy (facemath::unionOf (before, after), sprayMargin);
}

void PlimEditor::Spray::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    if (drawn >= 1.0f)
        return;

    const float d = drawn;
    // Fades in over the first tenth, stays full until halfway, then fades out smoothly.
    const float opacity = d < fadeInUntil ? d / fadeInUntil
                                          : 1.0f - facemath::smoothstep (juce::jlimit (0.0f, 1.0f, (d - 0.5f) * 2.0f));
    editor.drawLayer (g, faceNames().spray, layout.spray, placement (d), opacity);
}
