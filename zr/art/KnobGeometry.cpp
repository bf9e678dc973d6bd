/*
 * Derives the knob's measures from the outside in, each from earlier ones, so a change to radius
 * or stroke moves everything inside it.
 */
#include "zr/art/KnobGeometry.h"

namespace zr
{

KnobGeometry knobGeometry (juce::Rectangle<float> bounds, float margin)
{
    KnobGeometry k;
    k.inner = { bounds.getX() + margin, bounds.getY() + margin,
                juce::jmax (0.0f, bounds.getWidth() - 2.0f * margin),
                juce::jmax (0.0f, bounds.getHeight() - 2.0f * margin) };
    k.centre = k.inner.getCentre();
    k.radius = 0.5f * juce::jmin (k.inner.getWidth(), k.inner.getHeight());
    k.stroke = juce::jmax (0.14f * k.radius, 3.0f);
    k.arcRadius = k.radius - k.stroke * 0.5f;
    // For a radius of 50, stroke is 7, arcRadius 46.5 and bodyRadius 46.5 - 9.8 = 36.7.
    k.bodyRadius = k.arcRadius - 1.4f * k.stroke;
    k.pointerThickness = juce::jmax (0.12f * k.bodyRadius, 3.0f);
    k.pointerLength = 0.45f * k.bodyRadius;
    k.pointerTop = k.bodyRadius - 4.0f;
    return k;
}

} // namespace zr
