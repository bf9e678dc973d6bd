#pragma once

namespace plim
{
// Sizes and rates that follow from the sample rate. The defaults are what an
// engine holds before its first prepare.
struct EngineConfig
{
    // Design values of the limiter's timing.
    static constexpr double defaultSampleRate = 44100.0; // also stands in for an unusable rate
    static constexpr double lookaheadSeconds = 0.0015;
    static constexpr double smoothingSeconds = 0.00025;
    static constexpr double releaseDbPerSecond = 200.0;
    static constexpr double rampSeconds = 0.02;

    double sampleRate = defaultSampleRate;
    int numChannels = 1;
    int lookahead = 66; // L: 1.5 ms, also the reported latency
    int smoothingLength = 11; // W: 0.25 ms moving average of the reduction
    int windowLength = 67; // L + 1: span of the sliding maximum
    int delayLength = 67; // L + 1: length of every delay line
    float releasePerSample = static_cast<float> (releaseDbPerSecond / defaultSampleRate);
    int rampLength = 1; // knob ramp, 20 ms once prepared

    static constexpr double maxSampleRate = 1536000.0;

    static EngineConfig forRate (double sampleRate, int numChannels) noexcept;
};
} // namespace plim
