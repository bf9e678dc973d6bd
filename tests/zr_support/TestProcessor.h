#pragma once

// A minimal processor with one parameter, standing in for a product's processor.

#include "zr/JuceModules.h"

namespace zrtest
{

class TestProcessor : public juce::AudioProcessor
{
public:
    /** wrapper: how the processor believes it is hosted, as the plug-in wrapper sets it. */
    explicit TestProcessor (WrapperType wrapper = wrapperType_Undefined)
        : TestProcessor (setNextWrapper (wrapper))
    {
    }

    const juce::String getName() const override { return "Test"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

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
