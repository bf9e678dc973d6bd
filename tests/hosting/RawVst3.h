#pragma once

#include <JuceHeader.h>

// What a VST3 host sees below the framework's hosting layer, which drops these
// answers: the component's own result for setState.
namespace rawvst3
{
enum class StateAnswer
{
    taken,   // kResultTrue
    refused, // kResultFalse
    other    // any other result, or no component
};

// Hands the component state straight to IComponent::setState of a hosted VST3.
StateAnswer setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState);
} // namespace rawvst3
