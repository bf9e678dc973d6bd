#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** The measures of the library's vector knob inside a slider's bounds. */
struct KnobGeometry
{
    juce::Rectangle<float> inner; // the bounds moved in by the margin
    juce::Point<float> centre;
    float radius = 0.0f; // half the smaller inner size
    float stroke = 0.0f; // width of track and value arc
    float arcRadius = 0.0f;
    float bodyRadius = 0.0f;
    float pointerThickness = 0.0f;
    float pointerLength = 0.0f;
    float pointerTop = 0.0f; // distance above the centre where the pointer starts, unrotated
};

KnobGeometry knobGeometry (juce::Rectangle<float> bounds, float margin);

} // namespace zr
