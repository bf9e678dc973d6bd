#pragma once

// A small processor for library tests: a real parameter tree with one choice parameter
// ("mode": Soft, Medium, Hard) and one continuous one ("gain").

#include "tests/zr_support/QuietProcessor.h"

namespace zrtest
{

class ChoiceProcessor : public QuietProcessor
{
public:
    ChoiceProcessor()
        : QuietProcessor ("ChoiceProcessor", BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())),
          parameters (*this, nullptr, "STATE", createLayout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "Soft", "Medium", "Hard" }, 0));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        return layout;
    }

    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceProcessor)
};

} // namespace zrtest
