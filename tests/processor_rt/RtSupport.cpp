#include "RtSupport.h"

#include "DemoSnare.h"

namespace rt
{
void setKnob (PlimProcessor& processor, float value)
{
    auto* parameter = processor.parameters.getParameter ("plim");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::AudioBuffer<float> demo (double seconds)
{
    const auto source = plim::makeDemoSnare (48000.0, seconds, 2);
    juce::AudioBuffer<float> audio (2, source.numSamples());
    for (int c = 0; c < 2; ++c)
        audio.copyFrom (c, 0, source.channels[static_cast<size_t> (c)].data(), source.numSamples());
    return audio;
}

namespace
{
    juce::AudioBuffer<float> readFixture (const char* name, double& sampleRate)
    {
        const juce::File file = juce::File (PLIM_SOURCE_DIR).getChildFile ("tests/fixtures/snare").getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        sampleRate = reader->sampleRate;
        juce::AudioBuffer<float> audio (2, static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }
} // namespace

juce::AudioBuffer<float> snareLoop (double seconds, double& sampleRate)
{
    const auto shot = readFixture ("snare-opaque-normal-mic-normal_shot2.wav", sampleRate);
    const auto rim = readFixture ("snare-opaque-normal-mic-rimshot2.wav", sampleRate);
    if (shot.getNumSamples() == 0 || rim.getNumSamples() == 0)
        return {};

    // Eighth notes at 100 BPM: backbeats, a rim shot now and then, softer notes between.
    struct Hit
    {
        const juce::AudioBuffer<float>* sample;
        float gain;
    };
    const Hit bar[] = { { &shot, 0.25f }, { &shot, 0.12f }, { &shot, 1.0f }, { &shot, 0.2f }, { &shot, 0.3f }, { &shot, 0.15f }, { &rim, 0.9f }, { &shot, 0.35f } };
    const int length = static_cast<int> (seconds * sampleRate);
    const int step = static_cast<int> (0.3 * sampleRate);
    juce::AudioBuffer<float> loop (2, length);
    loop.clear();
    for (int start = 0, n = 0; start < length; start += step, ++n)
    {
        const auto& hit = bar[n % 8];
        const int count = juce::jmin (hit.sample->getNumSamples(), length - start);
        for (int c = 0; c < 2; ++c)
            loop.addFrom (c, start, *hit.sample, c, 0, count, hit.gain);
    }
    return loop;
}

void processInPlace (PlimProcessor& processor, juce::AudioBuffer<float>& audio,
                     const std::function<int()>& nextBlockSize, bool bypassed)
{
    juce::MidiBuffer midi;
    const int length = audio.getNumSamples();
    for (int start = 0; start < length;)
    {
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
    juce::AudioBuffer<float> audio (input);
    processInPlace (processor, audio, nextBlockSize, bypassed);
    return audio;
}
} // namespace rt
