#pragma once

#include <JuceHeader.h>

// What the Linux build computed, for the Windows smoke host to compare with:
// the demo as 32-bit float WAV, and the processor's output for each knob value,
// rendered in blocks of blockSize with the latency kept.
namespace plim::smoke
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Below the knee, and past it where the clip stage works.
constexpr float knobValues[] = { 30.0f, 80.0f };

inline juce::File inputFile (const juce::File& folder) { return folder.getChildFile ("demo-input.wav"); }

inline juce::File outputFile (const juce::File& folder, float knob)
{
    return folder.getChildFile ("demo-plim" + juce::String (juce::roundToInt (knob)) + ".wav");
}

inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, static_cast<unsigned> (audio.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) && writer->flush();
}

inline juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::AudioBuffer<float> audio;
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader != nullptr && reader->usesFloatingPointData)
    {
        audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
            audio.setSize (0, 0);
    }
    return audio;
}
} // namespace plim::smoke
