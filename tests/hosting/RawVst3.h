#pragma once

#include <JuceHeader.h>

#include <ostream>

// What a VST3 host sees below the framework's hosting layer, which drops these
// answers: the component's own result for setState.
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
} // namespace rawvst3
