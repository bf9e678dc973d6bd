#pragma once

#include <JuceHeader.h>

#include <ostream>

// What a VST3 host sees below the framework's hosting layer, which drops or
// caches these answers: the component's own result for setState, its latency.
namespace rawvst3
{
enum class StateAnswer
{
    taken, // kResultTrue
    refused, // kResultFalse
    other // any other result, or no component
};

inline void PrintTo (StateAnswer answer, std::ostream* os)
{
    *os << (answer == StateAnswer::taken ? "taken (kResultTrue)" : answer == StateAnswer::refused ? "refused (kResultFalse)"
                                                                                                  : "another result");
}

// Hands the component state straight to IComponent::setState of a hosted VST3.
StateAnswer setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState);

// IAudioProcessor::getLatencySamples of a hosted VST3 (the framework's instance
// keeps its own copy, 0 until it prepares); -1 when there is no such interface.
int latencySamples (juce::AudioPluginInstance& instance);
} // namespace rawvst3
