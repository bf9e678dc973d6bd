#pragma once

#include "Biquad.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Sets the make-up gain so that the processed snare is as loud as the input at
// any knob value. Fifteen shadow compressors (probes), each fixed at one knob
// position, run on the incoming signal; the input and every probe output are
// K-weighted (BS.1770) and averaged slowly while a gate is open, and the
// make-up for the actual knob is interpolated between the two nearest probes.
// Because every probe measures all the time, a knob move gets its make-up at once.
class LoudnessMatcher
{
public:
    static constexpr int numProbes = 15;
    static constexpr std::array<float, numProbes> probePositions { 0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 65.0f,
                                                                   70.0f, 75.0f, 80.0f, 85.0f, 90.0f, 95.0f, 100.0f };
    static constexpr double minMakeupDb = -12.0;
    static constexpr double maxMakeupDb = 36.0;

    // One sample of the engine's side-chain, as the matcher needs it.
    struct Input
    {
        float mean = 0.0f; // channel mean of the input
        float meanLow = 0.0f; // channel mean of the 150 Hz high-passed side-chain
        float meanHigh = 0.0f; // channel mean of the 300 Hz high-passed side-chain
        // Largest band magnitudes over the channels, linear: each becomes dB
        // only when the gate or a probe can tell the difference.
        float lowPeak = 0.0f; // 150 Hz band
        float highPeak = 0.0f; // 300 Hz band
        const float* low = nullptr; // per channel 150 Hz side-chain samples
        const float* high = nullptr;
        int numChannels = 0;
    };

    // Up to maxChunk consecutive samples, matched in one go: each stage runs
    // over the whole chunk before the next, so the processor overlaps samples.
    static constexpr int maxChunk = 32;
    struct Chunk
    {
        int length = 0;
        int numChannels = 1;
        std::array<float, maxChunk> mean {}, meanLow {}, meanHigh {}, lowPeak {}, highPeak {};
        std::array<std::array<float, maxChunk>, 2> low {}, high {}; // per channel
        std::array<float, maxChunk> knob {}; // the ramped knob at each sample
        std::array<double, maxChunk> applied {}; // the make-up applied when each sample is reached
        std::array<double, maxChunk> target {}; // result: the make-up target of each sample
    };

    LoudnessMatcher() noexcept;

    // New rate: coefficients, probe settings and gate; the measured powers survive.
    void prepare (double sampleRate, float releasePerSample) noexcept;

    // Clears the filter and envelope states, keeps what was learnt.
    void reset() noexcept;

    // One sample; returns the make-up target in dB for the knob value. The
    // applied make-up is what a probe that has measured nothing returns.
    double matchStep (const Input& in, float knob, double appliedMakeupDb) noexcept;
    // The same for every sample of a chunk, in order.
    void matchChunk (Chunk& chunk) noexcept;

    double makeupForProbe (int probe, double appliedMakeupDb) const noexcept;

    // Inspection for tests and tools.
    double getInputPower() const noexcept { return power2[inputLane]; }
    double getProbePower (int probe) const noexcept { return power2[probe]; }
    float getProbeHeldGrDb (int probe) const noexcept { return heldGrDb[probe]; }
    double getWarmupSeconds() const noexcept { return warmupSeconds; }
    bool isGateOpen() const noexcept { return gateRemaining > 0; }
    const plim::BiquadCoefficients& getShelf() const noexcept { return shelf; }
    const plim::BiquadCoefficients& getHighPass() const noexcept { return rlb; }

private:
    // The probes and the input share one K-weighting and averaging path: the
    // input is the last lane, so the per-lane loops cover all sixteen at once.
    static constexpr int numLanes = 16;
    static constexpr int inputLane = numProbes;

    float gateLowBand (float lowPeak) noexcept;
    void refreshGateBound() noexcept;
    void computeProbeOutputs (const Chunk& chunk, std::size_t length) noexcept;
    void kWeightAndAverage (std::size_t length) noexcept;
    double makeupFromPowers (int probe, double input, double measured, double appliedMakeupDb) const noexcept;
    void findSegment (float knob) noexcept;
    double ratioToDb (int probe, double ratio) const noexcept;

    plim::BiquadCoefficients shelf, rlb;
    double sampleRate = 44100.0;
    double slowCoeff = 0.0, fastCoeff = 0.0;
    double warmupSeconds = 0.4;
    float releasePerSample = 0.0f;
    float peakHoldDb = -200.0f;
    float peakDecayPerSample = 0.0f;
    // A low-band level under gateBoundLevel can neither raise the peak hold
    // nor open the gate while the hold stays within 0.005 dB under gateBoundDb.
    float gateBoundDb = 0.0f, gateBoundLevel = 0.0f;
    float lowBandUnderKneeLevel = 1.0f;
    int gateLength = 1;
    // A power ratio per probe whose dB value is known exactly; a pure cache.
    struct RatioAnchor
    {
        double inverse = 0.0, db = 0.0;
    };
    mutable std::array<RatioAnchor, numProbes> ratioAnchors {};
    float segmentKnob = -1.0f, segmentFraction = 0.0f; // the knob's probe segment, kept while the knob stays
    int segmentIndex = 0;
    int gateRemaining = 0;

    // Probe index ranges by side-chain: [0, firstBlended) use the 150 Hz band,
    // [firstBlended, firstHigh) a blend, the rest the 300 Hz band.
    int firstBlended = numProbes, firstHigh = numProbes;

    // Probe settings, one lane per probe.
    alignas (64) std::array<float, numLanes> thresholdDb {};
    alignas (64) std::array<float, numLanes> invThresholdGain {};
    alignas (64) std::array<float, numLanes> thresholdGain {};
    alignas (64) std::array<float, numLanes> driveGain {};
    alignas (64) std::array<float, numLanes> invDriveGain {};
    alignas (64) std::array<float, numLanes> blend {};
    alignas (64) std::array<std::int32_t, numLanes> clipLane {}; // 1 where the probe has the clip stage
    enum : std::int32_t
    {
        lowBand,
        blendedBand,
        highBand
    };
    alignas (64) std::array<std::int32_t, numLanes> levelSource {}; // which level a lane's knee sees
    alignas (64) std::array<float, numLanes> sideLowWeight {}, sideHighWeight {};
    alignas (64) std::array<float, numLanes> underKneeLevel {}; // below this a probe's knee cannot engage
    float highBandUnderKneeLevel = 1.0f;
    static constexpr float floorDb = -180.0f;

    // Per-sample working values and state.
    alignas (64) std::array<float, numLanes> blendedMagnitude {}; // a blended probe's level in dB; unused elsewhere
    alignas (64) std::array<float, numLanes> heldGrDb {};
    // Per-chunk working values.
    alignas (64) std::array<std::array<float, numLanes>, maxChunk> chunkHeld {}; // held reduction per sample
    alignas (64) std::array<std::array<float, numLanes>, maxChunk> chunkLanes {}; // output per sample
    std::array<float, maxChunk> chunkLowDb {};
    std::array<double, maxChunk> chunkM {}, chunkO {}, chunkInputPower {}, chunkLowerPower {}, chunkUpperPower {};
    alignas (64) std::array<std::array<double, numLanes>, maxChunk> chunkPower {}; // the slow powers after each sample
    std::array<int, maxChunk> chunkSegment {};
    std::array<float, maxChunk> chunkFraction {};
    std::array<bool, maxChunk> chunkOpen {};
    alignas (64) std::array<double, numLanes> shelfState1 {}, shelfState2 {};
    alignas (64) std::array<double, numLanes> highPassState1 {}, highPassState2 {};
    alignas (64) std::array<double, numLanes> power1 {}, power2 {};
};
