#pragma once

#include "plugin/dsp/Biquad.h"
#include "plugin/dsp/DelayRing.h"
#include "plugin/dsp/EngineConfig.h"
#include "plugin/dsp/KnobLaws.h"
#include "plugin/dsp/KnobRamp.h"
#include "plugin/dsp/LoudnessMatcher.h"
#include "plugin/dsp/LookAheadMax.h"
#include "plugin/dsp/MovingAverage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plim
{

// The whole signal path: a look-ahead peak limiter on a high-passed side-chain
// whose threshold falls with the knob, a soft clip stage on the high band above
// knob 65, and the make-up gain the loudness matcher sets. Works in place on one
// or two linked channels and delays the audio by the 1.5 ms look-ahead.
// One thread at a time; process and processBypassed allocate nothing.
class SnareEngine
{
public:
    SnareEngine() = default;

    // Input samples beyond this magnitude (+24 dBFS) are silence to the
    // side-chain and the loudness measurement; the audio path passes them on.
    static constexpr float sidechainLimit = 16.0f;

    // Sizes every buffer for the rate and resets; the learnt make-up survives.
    void prepare (double sampleRate, int numChannels);
    void reset() noexcept;

    // Jumps to a knob value (0..100) with no ramp, as after a prepare.
    void setKnobNow (float value) noexcept;
    // Ramps to a knob value (0..100) over 20 ms from wherever the knob stands.
    void setKnobTarget (float value) noexcept;
    float getKnobTarget() const noexcept { return knob.getTarget(); }
    float getKnobCurrent() const noexcept { return knob.getCurrent(); }

    void process (float* const* channels, int numChannels, int numSamples) noexcept;
    // The input delayed by the look-ahead, so bypass keeps the audio in time.
    void processBypassed (float* const* channels, int numChannels, int numSamples) noexcept;

    int getLatencySamples() const noexcept { return config.lookahead; }
    const plim::EngineConfig& getConfig() const noexcept { return config; }
    const LoudnessMatcher& getMatcher() const noexcept { return matcher; }
    float getThresholdDb() const noexcept { return thresholdDb; }
    bool isClipOn() const noexcept { return clip.clipOn; }
    float getAppliedMakeupGain() const noexcept { return appliedMakeupGain; }

    // Results of the last processed block.
    float blockMaxGrDb = 0.0f; // largest smoothed gain reduction, dB
    float blockClipPeakDb = 0.0f; // how far the clip stage was driven past its knee, dB
    double appliedMakeupDb = 0.0; // make-up applied at the end of the block

private:
    template <int numChannels>
    void processChannels (float* const* channels, int numSamples) noexcept;
    template <int numChannels>
    void processChannelsBypassed (float* const* channels, int numSamples) noexcept;

    // Both side-chain high-passes of every channel, as lanes channel * 2 + band
    // (band 0 the 150 Hz filter, band 1 the 300 Hz one).
    struct SidechainFilters
    {
        static constexpr int maxLanes = 4;
        double b0[2][maxLanes], b1[2][maxLanes], b2[2][maxLanes], a1[2][maxLanes], a2[2][maxLanes];
        double s1[2][maxLanes], s2[2][maxLanes];

        SidechainFilters() noexcept;
        void setCoefficients (const plim::FourthOrderHighPass& low, const plim::FourthOrderHighPass& high) noexcept;
        void clear() noexcept;

        using ChunkRows = std::array<std::array<float, LoudnessMatcher::maxChunk>, 2>;

        // One sample of every channel.
        template <int numChannels>
        void process (const float* x, float* low, float* high) noexcept;
        // The first length samples of a chunk, one row per channel.
        template <int numChannels>
        void processChunk (const ChunkRows& x, ChunkRows& low, ChunkRows& high, int length) noexcept;
        void processStereoChunk (const ChunkRows& x, ChunkRows& low, ChunkRows& high, int length) noexcept;
        inline void runSection (int section, int lanes, double* v) noexcept;
    };

    int channelsToProcess (const float* const* channels, int numChannels, int numSamples) const noexcept;
    void updateDetectorSettings (float knob) noexcept;
    void scrubDryDelay() noexcept;

    // The stages of one chunk, in order.
    template <int numChannels>
    void readInputs (const float* const* channels, int start, int length) noexcept;
    void rampKnob (int length) noexcept;
    template <int numChannels>
    void detect (int length) noexcept;
    float holdLookAheadAndSmooth (int length) noexcept;
    void delayMakeupTargets (int length) noexcept;
    template <int numChannels>
    float writeOutputs (float* const* channels, int start, int length) noexcept;

    plim::EngineConfig config;

    // Every delay line moves in step: what goes in comes out L samples later.
    std::array<DelayRing<float>, 2> dryDelay, sidechainDelay;
    DelayRing<float> knobDelay, makeupGainDelay; // the linear gain of each make-up in makeupDelay
    DelayRing<double> makeupDelay;

    LookAheadMax<float> lookAhead;
    MovingAverage<float, double> smoothing;
    SidechainFilters filters;
    KnobRamp<float> knob;

    float detectorKnob = -1.0f, thresholdDb = 0.0f, kneeStart = 1.0f, sidechainBlend = 0.0f;
    float outputKnob = -1.0f;
    plim::ClipSettings clip;

    float heldGrDb = 0.0f;
    float appliedMakeupGain = 1.0f;

    // Bypass passes non-finite input on untouched; processing must not.
    bool dryMayHoldNonFinite = false;

    LoudnessMatcher matcher;

    // One chunk of samples between the stages, the matcher and the output.
    using Row = std::array<float, LoudnessMatcher::maxChunk>;
    LoudnessMatcher::Chunk matcherChunk;
    LoudnessMatcher::ChunkRows chunkDry {}, chunkSide {}, delayedDry {}, delayedSide {};
    Row chunkReduction {}, chunkGain {}, chunkMakeupGain {}, delayedKnob {}, delayedMakeupGain {};
    std::array<double, LoudnessMatcher::maxChunk> delayedMakeup {};
};
} // namespace plim
