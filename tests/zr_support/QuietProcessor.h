#pragma once

// A processor that processes nothing, holds no state and has no editor: the base of
// the stand-in processors that library tests, benchmarks and the example product hand
// to editors.

#include "zr/JuceModules.h"

namespace zrtest
{

class QuietProcessor : public juce::AudioProcessor
{
public:
    explicit QuietProcessor (const juce::String& processorName,
                             const BusesProperties& buses = BusesProperties())
        : juce::AudioProcessor (buses), name (processorName)
    {
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};

} // namespace zrtest
