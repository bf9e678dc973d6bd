#pragma once

#include <JuceHeader.h>

#include "plugin/dsp/KnobParameter.h"
#include "plugin/dsp/MeterFeed.h"
#include "plugin/dsp/SnareEngine.h"

#include <atomic>
#include <cstdint>

// The plug-in's audio processor: one parameter, the snare engine, and the
// meter values the editor polls.
class PlimProcessor final : public juce::AudioProcessor,
                            public juce::VST3ClientExtensions
{
public:
    PlimProcessor();
    ~PlimProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The parameter's text: the value rounded to the nearest integer, halves to even.
    static juce::String valueToText (float value);

    // The knob, the one parameter: everything that shows or sets it reaches it here.
    juce::AudioParameterFloat& knob() const noexcept { return knobParameter; }
    // The knob's value as the engine takes it (0..100, the default for what is not a number).
    float knobValue() const noexcept;

    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program has a name: a host lists it, and an empty name is a fault to some.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Whether the last setStateInformation took the state (false: it was refused).
    bool lastStateWasTaken() const noexcept { return lastStateTaken; }

    juce::AudioProcessorValueTreeState parameters;

    // What each block tells the editor: published here, taken by the face.
    plim::MeterFeed meters;

    // The VST3 wrapper asks here whether the state it just handed over was taken;
    // every other id is not ours to answer.
    std::int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;

private:
    static juce::AudioParameterFloat& findKnob (juce::AudioProcessorValueTreeState& state);
    int clearUnusedChannels (juce::AudioBuffer<float>& buffer) const noexcept;

    juce::AudioParameterFloat& knobParameter;
    std::atomic<float>* knobRaw = nullptr;
    bool lastStateTaken = true;
    plim::SnareEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlimProcessor)
};
