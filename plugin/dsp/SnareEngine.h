#pragma once

// Placeholder signal path: passes audio through with no latency until the
// real limiter lands. The interface is the one the processor drives.
class SnareEngine
{
public:
    SnareEngine() = default;

    void prepare (double sampleRate, int numChannels);
    void reset();
    void setKnobNow (float value);
    void setKnobTarget (float value);
    float getKnobTarget() const noexcept { return knobTarget; }

    void process (float* const* channels, int numChannels, int numSamples);
    void processBypassed (float* const* channels, int numChannels, int numSamples);

    int getLatencySamples() const noexcept { return 0; }

    // Results of the last processed block.
    float blockMaxGrDb = 0.0f;
    float blockClipPeakDb = 0.0f;
    double appliedMakeupDb = 0.0;

private:
    float knobCurrent = 30.0f;
    float knobTarget = 30.0f;
};
