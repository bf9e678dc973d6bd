/*
 * Helpers that make test signals, push them through an engine block by block and measure the
 * result. Audio is one vector per channel, and engines work in place through raw pointers into
 * those vectors, so the input is overwritten and a caller that still needs it must copy it first.
 */
#pragma once

#include "plugin/dsp/SnareEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace enginetest
{
using Channels = std::vector<std::vector<float>>;

// The pointers stay valid only while the channel vectors live and are not resized.
inline std::vector<float*> pointers (Channels& audio)
{
    std::vector<float*> p;
    for (auto& channel : audio)
        p.push_back (channel.data());
    return p;
}

// Runs audio through any engine with process (float* const*, int, int), in place.
template <typename Engine>
void run (Engine& engine, Channels& audio, int blockSize = 512)
{
    // The first channel sets the length, so there must be at least one and the others must not be
    // shorter.
    const int length = static_cast<int> (audio.front().size());
    auto p = pointers (audio);
    for (int start = 0; start < length; start += blockSize)
    {
        std::vector<float*> block;
        for (auto* channel : p)
            block.push_back (channel + start);
        // The last block may be short: 1000 samples in blocks of 512 run as 512 and 488.
        engine.process (block.data(), static_cast<int> (block.size()), std::min (blockSize, length - start));
    }
}

inline std::vector<float> sine (double hz, double sampleRate, int length, float amplitude)
{
    std::vector<float> s (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        s[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (6.283185307179586 * hz * i / sampleRate));
    return s;
}

// The smoothed gain reduction of every sample: one-sample blocks report it as the block maximum.
inline std::vector<float> gainReductionTrace (plim::SnareEngine& engine, std::vector<float> mono)
{
    std::vector<float> trace;
    for (auto& sample : mono)
    {
        float* p = &sample;
        engine.process (&p, 1, 1);
        trace.push_back (engine.blockMaxGrDb);
    }
    return trace;
}

// The range is from up to but not including to, cut at the end of the signal; an empty range gives
// 0.
inline float peakOf (const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, s.size()); ++i)
        peak = std::max (peak, std::abs (s[i]));
    return peak;
}

// Half of full scale gives about -6.02 dB, and a level of 0 gives minus infinity.
inline float toDb (float level) { return 20.0f * std::log10 (level); }
} // namespace enginetest
