#pragma once

#include "plugin/PlimProcessor.h"

#include <functional>

namespace rt
{
// The suite runs under ThreadSanitizer for its threaded cases; the long
// single-threaded ones gain nothing there and skip.
#if defined(__SANITIZE_THREAD__)
constexpr bool underThreadSanitizer = true;
#else
constexpr bool underThreadSanitizer = false;
#endif

void setKnob (PlimProcessor& processor, float value);

// The renderer's built-in demo: 48 kHz stereo.
juce::AudioBuffer<float> demo (double seconds);

// A groove built from two recorded snare hits (tests/fixtures/snare), at the recordings' rate.
juce::AudioBuffer<float> snareLoop (double seconds, double& sampleRate);

// Runs audio through the processor as a host would, in blocks whose sizes
// nextBlockSize chooses; returns the output. Allocates nothing per block.
juce::AudioBuffer<float> process (PlimProcessor& processor, const juce::AudioBuffer<float>& input,
                                  const std::function<int()>& nextBlockSize, bool bypassed = false);

// Hosts hand the same buffer back block after block: channel pointers into
// audio, without copying or allocating.
void processInPlace (PlimProcessor& processor, juce::AudioBuffer<float>& audio,
                     const std::function<int()>& nextBlockSize, bool bypassed = false);
} // namespace rt
