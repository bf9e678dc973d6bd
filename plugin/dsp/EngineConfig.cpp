/*
 * Bounds the requested sample rate and channel count first, then derives every length from the
 * bounded rate, so none falls below one sample.
 */
#include "plugin/dsp/EngineConfig.h"

#include <algorithm>
#include <cmath>

namespace plim
{
EngineConfig EngineConfig::forRate (double sampleRate, int numChannels) noexcept
{
    EngineConfig c;
    // Also refuses NaN; an absurd rate is capped so the buffers stay sane.
    c.sampleRate = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? std::min (sampleRate, maxSampleRate) : defaultSampleRate;
    c.numChannels = std::clamp (numChannels, 1, 2);

    const double fs = c.sampleRate;
    // At 44.1 kHz, 66.15 rounds to 66; very low rates would round to 0 without the floor.
    c.lookahead = static_cast<int> (std::max (1L, std::lround (lookaheadSeconds * fs)));
    c.smoothingLength = static_cast<int> (std::clamp (std::lround (smoothingSeconds * fs), 1L, static_cast<long> (c.lookahead)));
    c.windowLength = c.lookahead + 1;
    // A DelayRing returns a value length - 1 pushes later, so the extra slot makes the delay
    // exactly the lookahead.
    c.delayLength = c.lookahead + 1;
    c.releasePerSample = static_cast<float> (releaseDbPerSecond / fs);
    c.rampLength = static_cast<int> (std::max (1L, std::lround (rampSeconds * fs)));
    return c;
}
} // namespace plim
