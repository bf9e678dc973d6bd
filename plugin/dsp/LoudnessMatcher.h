#pragma once

#include "plugin/dsp/Biquad.h"
#include "plugin/dsp/DelayRing.h"
#include "plugin/dsp/EngineConfig.h"
#include "plugin/dsp/LaneVectors.h"
#include "plugin/dsp/LookAheadMax.h"
#include "plugin/dsp/MovingAverage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plim
{

// Sets the make-up gain so that the processed snare is as loud as the input at
// any knob value. Fifteen shadow limiters (probes), each fixed at one knob
// position, run on the incoming signal with the engine's own look-ahead and
// smoothing. The input and every probe output are measured as a BS.1770 meter
// measures them: each channel K-weighted and the powers summed, 400 ms blocks
// every 100 ms, gated at -70 LUFS and at 10 dB under the lane's own mean, and
// averaged slowly. The make-up for the actual knob is interpolated between the
// two nearest probes; because every probe measures all the time, a knob move
// gets its make-up at once. When the input stays far louder or quieter than
// what was learnt, the material has changed: the means start over, warm-up
// included, so nothing learnt from a signal no longer heard outlives it.
class LoudnessMatcher
{
public:
    static constexpr int numProbes = 15;
    static constexpr std::array<float, numProbes> probePositions { 0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 65.0f,
                                                                   70.0f, 75.0f, 80.0f, 85.0f, 90.0f, 95.0f, 100.0f };
    static constexpr double minMakeupDb = -12.0;
    static constexpr double maxMakeupDb = 36.0;

    // Design values of the measurement.
    static constexpr double hopSeconds = 0.1; // a block is formed this often
    static constexpr int hopsPerBlock = 4; // 400 ms blocks
    static constexpr double absoluteGateLufs = -70.0;
    static constexpr double relativeGateDb = -10.0;
    static constexpr double slowSeconds = 8.0; // the first averaging stage once warmed up
    static constexpr double fastToSlow = 0.3125; // the second stage's time against the first: 2.5 s at the end
    static constexpr double warmupStartSeconds = 0.4;
    static constexpr double warmupPerGatedSecond = 0.5; // warm-up advance per second of open gate
    static constexpr float gateWindowDb = 15.0f; // the gate stays open within this of the falling peak hold
    static constexpr float gateFloorDb = -170.0f; // a low band at or under this never opens the gate
    static constexpr double gateHoldSeconds = 1.0;
    static constexpr double peakHoldFallDbPerSecond = 1.0;
    // A change of material: the input's recent loudness (aged over
    // changeSeconds, counting the blocks above the absolute gate) further than
    // changeDb from its absolutely gated slow mean, in changeHoldSeconds of
    // such blocks in a row; blocks under the gate (a pause, a stopped host)
    // break no run.
    static constexpr double changeSeconds = 1.0;
    static constexpr double changeDb = 15.0;
    static constexpr double changeHoldSeconds = 1.0;

    // One sample of the engine's side-chain, as the matcher needs it.
    struct Input
    {
        // Largest band magnitudes over the channels, linear: each becomes dB
        // only when the gate or a probe can tell the difference.
        float lowPeak = 0.0f; // 150 Hz band
        float highPeak = 0.0f; // 300 Hz band
        const float* dry = nullptr; // per channel input samples, finite and within the side-chain's limit
        const float* low = nullptr; // per channel 150 Hz side-chain samples
        const float* high = nullptr;
        int numChannels = 0;
    };

    // Up to maxChunk consecutive samples, matched in one go: each stage runs
    // over the whole chunk before the next, so the processor overlaps samples.
    // A chunk never runs past the end of a hop (see samplesToHopEnd).
    static constexpr int maxChunk = 32;
    using ChunkRows = std::array<std::array<float, maxChunk>, 2>; // per channel
    struct Chunk
    {
        int length = 0;
        int numChannels = 1;
        std::array<float, maxChunk> lowPeak {}, highPeak {};
        ChunkRows dry {}, low {}, high {};
        std::array<float, maxChunk> knob {}; // the ramped knob at each sample
        std::array<double, maxChunk> applied {}; // the make-up applied when each sample is reached
        std::array<double, maxChunk> target {}; // result: the make-up target of each sample
    };

    LoudnessMatcher() noexcept;

    // New rate: coefficients, probe settings, delay lines and gate; the
    // measured means survive. Allocates.
    void prepare (const plim::EngineConfig& config);

    // Clears the filter, envelope and block states, keeps what was learnt.
    void reset() noexcept;

    // One sample; returns the make-up target in dB for the knob value. The
    // applied make-up is what a probe that has measured nothing returns.
    double matchStep (const Input& in, float knob, double appliedMakeupDb) noexcept;
    // The same for every sample of a chunk, in order.
    void matchChunk (Chunk& chunk) noexcept;
    // The first sound after a reset: the chunk's silent head keeps the learnt make-up,
    // and whatever follows it is matched here. True when the whole chunk is sound and
    // the caller goes on with it.
    bool leaveRest (Chunk& chunk, std::size_t length, int numChannels) noexcept;
    void advanceWarmup (const Chunk& chunk, std::size_t length) noexcept;
    // How long the next chunk may be at most.
    int samplesToHopEnd() const noexcept { return hopLength - hopPosition; }

    // The make-up for one probe now (spread over the hop), in dB.
    double makeupForProbe (int probe, double appliedMakeupDb) const noexcept;

    // Inspection for tests and tools: the relatively gated slow means and the
    // absolutely gated one of the input, in mean-square units.
    double getInputPower() const noexcept { return relative2[inputLane]; }
    double getInputAbsolutePower() const noexcept { return absolute2[inputLane]; }
    double getProbePower (int probe) const noexcept { return relative2[static_cast<std::size_t> (probe)]; }
    double getWarmupSeconds() const noexcept { return warmupSeconds; }
    bool isGateOpen() const noexcept { return gateRemaining > 0; }
    // How often the means started over on new material since construction.
    int getMaterialChanges() const noexcept { return materialChanges; }
    int getHopLength() const noexcept { return hopLength; }
    const plim::BiquadCoefficients& getShelf() const noexcept { return shelf; }
    const plim::BiquadCoefficients& getHighPass() const noexcept { return rlb; }

private:
    // The probes and the input share one K-weighting and averaging path: the
    // input is the last lane, so the per-lane loops cover all sixteen at once.
    static constexpr int numLanes = 16;
    static constexpr int inputLane = numProbes;
    using LaneFloats = std::array<float, numLanes>;
    using LaneDoubles = std::array<double, numLanes>;

    void gateLowBand (float lowPeak) noexcept;
    void refreshGateBound() noexcept;
    void delayInputs (const Chunk& chunk, std::size_t length) noexcept;
    void detectProbes (const Chunk& chunk, std::size_t length) noexcept;
    void lookAheadAndSmooth (std::size_t length) noexcept;
    void computeProbeOutputs (int numChannels, std::size_t length) noexcept;
    void kWeightAndAccumulate (int numChannels, std::size_t length) noexcept;
    void finishHop (double appliedMakeupDb) noexcept;
    bool materialChanged (double inputEnergy) noexcept;
    void startOver() noexcept;
    void computeTargets (Chunk& chunk, std::size_t length) noexcept;
    void findSegment (float knob) noexcept;
    void sanitiseMeans() noexcept;
    void settleSpread() noexcept;

    plim::BiquadCoefficients shelf, rlb;
    double sampleRate = 44100.0;
    double slowCoeff = 0.0, fastCoeff = 0.0, changeCoeff = 0.0; // per hop
    int changeHoldHops = 1;
    double warmupSeconds = warmupStartSeconds;
    double warmupStep = 0.0; // warm-up advance per sample of open gate
    float releasePerSample = 0.0f;
    static constexpr float peakHoldResetDb = -200.0f; // under any level, so the first one sets the hold
    float peakHoldDb = peakHoldResetDb;
    float peakDecayPerSample = 0.0f;
    // A low-band level under gateBoundLevel can neither raise the peak hold
    // nor open the gate while the hold stays within 0.005 dB under gateBoundDb.
    float gateBoundDb = 0.0f, gateBoundLevel = 0.0f;
    int gateLength = 1;
    float segmentKnob = -1.0f, segmentFraction = 0.0f; // the knob's probe segment, kept while the knob stays
    int segmentIndex = 0;
    int gateRemaining = 0;

    // Probe settings, one lane per probe.
    alignas (64) LaneFloats thresholdDb {};
    alignas (64) LaneFloats invThresholdGain {};
    alignas (64) LaneFloats thresholdGain {};
    alignas (64) LaneFloats driveGain {};
    alignas (64) LaneFloats invDriveGain {};
    alignas (64) LaneFloats blend {};
    alignas (64) std::array<std::int32_t, numLanes> clipLane {}; // 1 where the probe has the clip stage
    alignas (64) LaneFloats sideLowWeight {}, sideHighWeight {};

    // Per distinct side-chain blend of the probes: a level under this can
    // reduce in none of the probes with that blend.
    std::array<float, numLanes> groupQuietLevel {};
    alignas (64) std::array<std::array<std::int32_t, numLanes>, numLanes> groupMask {}; // the lanes of each

    // The input of every channel delayed by the look-ahead, as the engine's
    // output stage sees it: dry, 150 Hz and 300 Hz rows, channel after channel.
    std::array<DelayRing<float>, 6> inputDelay;

    // The engine's look-ahead maximum of each probe's held reduction and the
    // moving average of that maximum, in single precision (the engine's own
    // smoothing sums in double).
    LookAheadMax<ProbeLanes> probeMax;
    MovingAverage<ProbeLanes> probeSmoothing;
    float invSmoothingLength = 1.0f;

    // Per-sample working values and state.
    alignas (64) LaneFloats heldGrDb {};
    // Per-chunk working values.
    ChunkRows delayedDry {}, delayedLow {}, delayedHigh {};
    alignas (64) std::array<LaneFloats, maxChunk> chunkHeld {}; // held reduction per sample
    alignas (64) std::array<LaneFloats, maxChunk> chunkSmoothed {}; // the smoothed reduction per sample
    alignas (64) std::array<std::array<LaneDoubles, maxChunk>, 2> chunkLanes {}; // output per channel and sample

    // K-weighting filter states per channel and lane.
    alignas (64) std::array<LaneDoubles, 2> shelfState1 {}, shelfState2 {}, highPassState1 {}, highPassState2 {};

    // Blocks: the K-weighted energy of the running hop (summed over channels
    // and samples) and of the hops before it.
    alignas (64) LaneDoubles hopEnergy {};
    std::array<LaneDoubles, hopsPerBlock> pastHops {};
    int hopLength = 1, hopPosition = 0, hopsHeld = 0, nextHopSlot = 0;
    bool atRest = true; // nothing but digital silence since the last reset

    // Slow means, first and second stage, gated absolutely and relatively.
    alignas (64) LaneDoubles absolute1 {}, absolute2 {}, relative1 {}, relative2 {};
    // The input's recent loudness: an aged sum of the blocks above the absolute
    // gate and the aged weight of those blocks, the loudness being their ratio.
    double recentSum = 0.0, recentWeight = 0.0;
    int farHops = 0, materialChanges = 0;

    // Each probe's make-up moves from spreadFrom to spreadTo over the hop;
    // a probe that has measured nothing returns the applied make-up.
    std::array<double, numProbes> spreadFrom {}, spreadTo {};
    std::array<bool, numProbes> spreadFromValid {}, spreadToValid {};
    double invHopLength = 1.0;
};
} // namespace plim
