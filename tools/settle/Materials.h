#pragma once

#include <JuceHeader.h>

#include <string>
#include <vector>

namespace plim::settle
{
// The materials the make-up is judged on, by name: the demo at several rates,
// mono and stereo, the sparse demo, a groove from two recorded hits and the
// played tracks of SnareTrack.h.
struct Material
{
    std::string name;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> audio;
};

const std::vector<std::string>& materialNames();

// An empty buffer for an unknown name or a missing recording.
Material makeMaterial (const std::string& name, double seconds);

// Eighth notes at 100 BPM from the two recorded hits, at the recordings' rate.
juce::AudioBuffer<float> recordedLoop (double seconds, double& sampleRate);

// The demo with only 0.6 s of every 3 s kept: single hits between long silences.
juce::AudioBuffer<float> keepSparse (juce::AudioBuffer<float> audio, double sampleRate);

// Full-scale white noise, deterministic, followed by the material.
juce::AudioBuffer<float> afterNoise (const juce::AudioBuffer<float>& material, double sampleRate, double noiseSeconds);
} // namespace plim::settle
