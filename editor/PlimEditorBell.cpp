/*
 * Turns the bell picture with the knob. update stores the new angle and asks for a repaint only
 * when it changed; paint draws that stored angle.
 */
#include "editor/PlimEditorBell.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"

namespace
{
constexpr float knobAtRest = plim::knob::defaultValue; // the picture shows the bell unturned at the default
constexpr float degreesPerUnit = 2.0f;
constexpr float bellMargin = 2.0f; // design pixels around the repaint
}

PlimEditor::Bell::Bell (const FaceLayout& l, float knob) : layout (l)
{
    drawnAngle = angleFor (knob);
}

float PlimEditor::Bell::angleFor (float knob) const noexcept
{
    return (knob - knobAtRest) * degreesPerUnit + layout.bellAngle;
}

juce::Rectangle<float> PlimEditor::Bell::update (const Frame& f)
{
    const float angle = angleFor (f.knob);

    if (angle == drawnAngle)
        return {};

    drawnAngle = angle;
    return facemath::grownBy (layout.bell, bellMargin);
}

void PlimEditor::Bell::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    // The layout's own angle, added in angleFor, drops out here: a knob at 40 turns the picture
    // (40 - 30) * 2 = 20 degrees, about 0.349 radians.
    const float theta = (drawnAngle - layout.bellAngle) * 0.017453292f;
    editor.drawLayer (g, faceNames().bell, layout.bell,
                      juce::AffineTransform::rotation (theta, layout.bellPivot.x, layout.bellPivot.y), 1.0f);
}
