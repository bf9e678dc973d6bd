#pragma once

// A minimal processor with one parameter, standing in for a product's processor.

#include "tests/zr_support/QuietProcessor.h"

namespace zrtest
{

class TestProcessor : public QuietProcessor
{
public:
    /** wrapper: how the processor believes it is hosted, as the plug-in wrapper sets it. */
    explicit TestProcessor (WrapperType wrapper = wrapperType_Undefined)
        : TestProcessor (setNextWrapper (wrapper))
    {
    }

    juce::AudioProcessorValueTreeState parameters { *this, nullptr, "STATE", createLayout() };

private:
    struct Tag
    {};

    static Tag setNextWrapper (WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        return {};
    }

    explicit TestProcessor (Tag)
        : QuietProcessor ("Test")
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType_Undefined);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "level", 1 }, "Level", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 30.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float value, int) { return juce::String (juce::roundToInt (value)); })));
        return layout;
    }
};

} // namespace zrtest
