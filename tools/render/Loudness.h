#pragma once

#include <JuceHeader.h>

namespace plim
{
// Integrated loudness in LUFS by an independent BS.1770 meter (libebur128).
// Returns -inf for silence or when the meter cannot measure.
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate, int startSample = 0);
} // namespace plim
