#pragma once

#include <JuceHeader.h>

#include "plugin/dsp/KnobParameter.h"

namespace plim
{
// The knob's range and default as the tools' messages and usage texts give them.
inline juce::String knobRangeText()
{
    return juce::String (knob::shownValue (knob::minimum)) + " to " + juce::String (knob::shownValue (knob::maximum));
}

inline juce::String knobDefaultText()
{
    return juce::String (knob::shownValue (knob::defaultValue));
}

inline bool isKnobValue (double value)
{
    return value >= knob::minimum && value <= knob::maximum;
}
} // namespace plim
