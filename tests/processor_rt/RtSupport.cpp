/*
 * Makes test audio and pushes it through a processor: process copies its input and hands the copy
 * to processInPlace, which walks it front to back and lets the caller's function size each block.
 */
#include "RtSupport.h"

#include "DemoSnare.h"
#include "Materials.h"

namespace rt
{
void setKnob (PlimProcessor& processor, float value)
{
    processor.knob() = value;
}

juce::AudioBuffer<float> demo (double seconds)
{
    const auto source = plim::makeDemoSnare (48000.0, seconds, 2);
    juce::AudioBuffer<float> audio (2, source.numSamples());
    for (int c = 0; c < 2; ++c)
        audio.copyFrom (c, 0, source.channels[static_cast<size_t> (c)].data(), source.numSamples());
    return audio;
}

juce::AudioBuffer<float> snareLoop (double seconds, double& sampleRate) { return plim::settle::recordedLoop (seconds, sampleRate); }

void processInPlace (PlimProcessor& processor, juce::AudioBuffer<float>& audio,
                     const std::function<int()>& nextBlockSize, bool bypassed)
{
    juce::MidiBuffer midi;
    const int length = audio.getNumSamples();
    for (int start = 0; start < length;)
    {
        // At least 1, or a size of 0 would never advance start; at most what is left, so 100
        // samples asked for in 64s go as 64 and 36.
        const int count = juce::jmin (juce::jmax (1, nextBlockSize()), length - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, count);
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
        start += count;
    }
}

juce::AudioBuffer<float> process (PlimProcessor& processor, const juce::AudioBuffer<float>& input,
                                  const std::function<int()>& nextBlockSize, bool bypassed)
{
    // A deep copy, so the caller's input stays as it was.
    juce::AudioBuffer<float> audio (input);
    processInPlace (processor, audio, nextBlockSize, bypassed);
    return audio;
}
} // namespace rt
