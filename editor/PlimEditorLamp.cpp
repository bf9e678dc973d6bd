/*
 * Takes the lamp's brightness straight from the frame's light and swings the size of its rays with
 * a sine of the face clock. update compares the new values with those last drawn, so small changes
 * add up until they are worth a repaint. paint uses the drawn values alone, which keeps it within
 * the area update returned.
 */
#include "editor/PlimEditorLamp.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"

#include <cmath>

namespace
{
constexpr float lampDark = 0.004f;
constexpr float raysPerSecond = 15.707964f; // 2.5 breaths a second, in radians
constexpr float raysRest = 0.9f;
constexpr float raysGrowth = 0.1f;
constexpr float raysBreath = 0.05f;
constexpr float lampRepaintStep = 0.003f;
constexpr float raysRepaintStep = 0.002f;
constexpr float layerMargin = 1.0f; // design pixels around the repaint
}

PlimEditor::Lamp::Lamp (const FaceLayout& l) : layout (l) {}

juce::Rectangle<float> PlimEditor::Lamp::update (const Frame& f)
{
    lamp = f.light;

    // A faint light becomes an exact zero, which the repaint test below lets through however small
    // the step, and which makes paint draw nothing.
    if (lamp < lampDark)
    {
        lamp = 0.0f;
        rays = 1.0f;
    }
    else
    {
        // The rays breathe 2.5 times a second around 0.9 + 0.1 lamp.
        rays = std::sin ((float) f.clock * raysPerSecond) * (lamp * raysBreath) + (lamp * raysGrowth + raysRest);
    }

    if (! (std::abs (lamp - lampDrawn) > lampRepaintStep || std::abs (rays - raysDrawn) > raysRepaintStep
           || (lamp != lampDrawn && lamp == 0.0f)))
        return {};

    // The area has to cover the old rays, to erase them, as well as the new ones, so the larger
    // size counts. At full light they swing between 0.95 and 1.05.
    const float k = juce::jmax (1.0f, raysDrawn, rays);
    const auto raysArea = layout.lampRays.transformedBy (
        juce::AffineTransform::scale (k, k, layout.lampCentre.x, layout.lampCentre.y));
    lampDrawn = lamp;
    raysDrawn = rays;
    return facemath::grownBy (facemath::unionOf (raysArea, layout.lampLit), layerMargin);
}

void PlimEditor::Lamp::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    if (lampDrawn <= 0.0f)
        return;

    const auto& names = faceNames();
    editor.drawLayer (g, names.lampLit, layout.lampLit, {}, lampDrawn);
    editor.drawLayer (g, names.lampRays, layout.lampRays,
                      juce::AffineTransform::scale (raysDrawn, raysDrawn, layout.lampCentre.x, layout.lampCentre.y),
                      lampDrawn);
}
