#pragma once

#include <vector>

namespace plim
{
// A synthesised snare-top recording: stick attack, shell body, wires and a room
// tail, backbeats of varying strength with a few ghost notes. Deterministic, so
// every run of the demo renders the same audio.
struct DemoAudio
{
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels; // one vector per channel, equal lengths

    int numSamples() const noexcept { return channels.empty() ? 0 : static_cast<int> (channels.front().size()); }
};

DemoAudio makeDemoSnare (double sampleRate = 48000.0, double seconds = 20.0, int numChannels = 2);
} // namespace plim
