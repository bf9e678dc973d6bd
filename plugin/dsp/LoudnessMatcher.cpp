#include "LoudnessMatcher.h"

#include "FastMath.h"
#include "KnobLaws.h"
#include "LaneLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double powerRatioToDb = 4.342944819032518; // 10 / ln 10

// The clip stage runs on the upper lanes only: one vector of eight.
constexpr size_t clipLanesBegin = 8;
// Lanes per vector in the widest build: the unit in which probe work is skipped.
constexpr size_t laneVector = 8;
static_assert (LoudnessMatcher::numProbes < 2 * laneVector && clipLanesBegin % laneVector == 0);
static_assert (plim::driveDbForKnob (LoudnessMatcher::probePositions[clipLanesBegin - 1]) <= 0.0f,
               "every probe with a clip stage must lie in the clip lanes");
// Whether any of a vector's lanes has a bit set: a few whole-word ORs, where a
// lane-by-lane test would not stay in vector registers.
template <typename Lane>
bool anyBitSet (const Lane* lanes) noexcept
{
    static_assert (sizeof (Lane) * laneVector == 4 * sizeof (std::uint64_t));
    std::uint64_t words[4];
    std::memcpy (words, lanes, sizeof (words));
    return ((words[0] | words[1]) | (words[2] | words[3])) != 0;
}
} // namespace

LoudnessMatcher::LoudnessMatcher() noexcept
{
    invThresholdGain.fill (1.0f);
    thresholdGain.fill (1.0f);
    driveGain.fill (1.0f);
    invDriveGain.fill (1.0f);
    thresholdDb[inputLane] = 1.0e6f;
}

void LoudnessMatcher::prepare (double newSampleRate, float newReleasePerSample) noexcept
{
    sampleRate = newSampleRate;
    releasePerSample = newReleasePerSample;
    shelf = plim::makeKWeightingShelf (sampleRate);
    rlb = plim::makeKWeightingHighPass (sampleRate);
    slowCoeff = 1.0 - std::exp (-1.0 / (8.0 * sampleRate));
    fastCoeff = 1.0 - std::exp (-1.0 / (2.5 * sampleRate));
    gateLength = static_cast<int> (std::max (1L, std::lround (sampleRate)));
    peakDecayPerSample = static_cast<float> (1.0 / sampleRate);

    firstBlended = firstHigh = numProbes;
    highBandUnderKneeLevel = lowBandUnderKneeLevel = 1.0f;
    for (int p = numProbes - 1; p >= 0; --p)
    {
        const float k = probePositions[static_cast<size_t> (p)];
        const auto clip = plim::ClipSettings::forKnob (k);
        const auto i = static_cast<size_t> (p);
        thresholdDb[i] = plim::thresholdDbForKnob (k);
        invThresholdGain[i] = clip.invThresholdGain;
        thresholdGain[i] = clip.thresholdGain;
        driveGain[i] = clip.driveGain;
        invDriveGain[i] = clip.invDriveGain;
        blend[i] = plim::sidechainBlendForKnob (k);
        // (1 - t) b + t c is exactly b at t = 0 and exactly c at t = 1.
        sideLowWeight[i] = 1.0f - blend[i];
        sideHighWeight[i] = blend[i];
        // Margin far beyond the rounding of the logarithm and the power.
        underKneeLevel[i] = plim::dbToGain (thresholdDb[i] - 1.5f) * 0.9999f;

        // Blend and drive rise with the knob, so each kind is one run of probes.
        if (blend[i] > 0.0f)
            firstBlended = p;
        else
            lowBandUnderKneeLevel = std::min (lowBandUnderKneeLevel, underKneeLevel[i]);
        if (blend[i] >= 1.0f)
        {
            firstHigh = p;
            highBandUnderKneeLevel = std::min (highBandUnderKneeLevel, underKneeLevel[i]);
        }
        clipLane[i] = clip.clipOn ? 1 : 0;
        levelSource[i] = blend[i] >= 1.0f ? highBand : (blend[i] > 0.0f ? blendedBand : lowBand);
    }
}

void LoudnessMatcher::reset() noexcept
{
    heldGrDb.fill (0.0f);
    shelfState1.fill (0.0);
    shelfState2.fill (0.0);
    highPassState1.fill (0.0);
    highPassState2.fill (0.0);
    peakHoldDb = -200.0f;
    gateRemaining = 0;
    refreshGateBound();
}

void LoudnessMatcher::refreshGateBound() noexcept
{
    gateBoundDb = peakHoldDb;
    gateBoundLevel = plim::dbToGain (peakHoldDb - 15.01f - peakDecayPerSample);
}

float LoudnessMatcher::gateLowBand (float lowPeak) noexcept
{
    // Well under the falling peak hold and under every low-band probe's knee,
    // the level changes nothing and needs no logarithm.
    const float level = std::max (1.0e-9f, lowPeak);
    float lowDb = floorDb;
    if (level < gateBoundLevel && level < lowBandUnderKneeLevel)
    {
        peakHoldDb = peakHoldDb - peakDecayPerSample;
    }
    else
    {
        lowDb = plim::levelToDb (level);
        peakHoldDb = std::max (peakHoldDb - peakDecayPerSample, lowDb);
        if (lowDb > peakHoldDb - 15.0f && lowDb > -170.0f)
            gateRemaining = gateLength;
    }
    if (peakHoldDb < gateBoundDb - 0.005f || peakHoldDb > gateBoundDb + 0.5f)
        refreshGateBound();
    return lowDb;
}

double LoudnessMatcher::matchStep (const Input& in, float knob, double appliedMakeupDb) noexcept
{
    Chunk chunk;
    chunk.length = 1;
    chunk.numChannels = std::clamp (in.numChannels, 1, 2);
    chunk.mean[0] = in.mean;
    chunk.meanLow[0] = in.meanLow;
    chunk.meanHigh[0] = in.meanHigh;
    chunk.lowPeak[0] = in.lowPeak;
    chunk.highPeak[0] = in.highPeak;
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        chunk.low[static_cast<size_t> (ch)][0] = in.low[ch];
        chunk.high[static_cast<size_t> (ch)][0] = in.high[ch];
    }
    chunk.knob[0] = knob;
    chunk.applied[0] = appliedMakeupDb;
    matchChunk (chunk);
    return chunk.target[0];
}

void LoudnessMatcher::matchChunk (Chunk& chunk) noexcept
{
    const auto length = static_cast<size_t> (std::clamp (chunk.length, 0, maxChunk));

    for (size_t s = 0; s < length; ++s)
    {
        // The gate follows the 150 Hz band: open while it comes within 15 dB of its
        // slowly falling peak, and for a second after.
        chunkLowDb[s] = gateLowBand (chunk.lowPeak[s]);
        const bool open = gateRemaining > 0;
        if (open)
            --gateRemaining;
        chunkOpen[s] = open;

        // A fresh instance averages over a short time that grows to 8 s,
        // advancing half a second per second of open gate.
        chunkM[s] = slowCoeff;
        chunkO[s] = fastCoeff;
        if (warmupSeconds < 8.0)
        {
            chunkM[s] = 1.0 / (warmupSeconds * sampleRate);
            chunkO[s] = 1.0 / (warmupSeconds * 0.3125 * sampleRate);
            if (open)
                warmupSeconds = std::min (warmupSeconds + 0.5 / sampleRate, 8.0);
        }
    }

    computeProbeOutputs (chunk, length);

    kWeightAndAverage (length);

    for (size_t s = 0; s < length; ++s)
    {
        findSegment (chunk.knob[s]);
        chunkSegment[s] = segmentIndex;
        chunkFraction[s] = segmentFraction;
        chunkInputPower[s] = chunkPower[s][inputLane];
        chunkLowerPower[s] = chunkPower[s][static_cast<size_t> (segmentIndex)];
        chunkUpperPower[s] = chunkPower[s][static_cast<size_t> (segmentIndex + 1)];
    }

    // Interpolation by the ramped knob between the two probes around it.
    for (size_t s = 0; s < length; ++s)
    {
        const double u = makeupFromPowers (chunkSegment[s], chunkInputPower[s], chunkLowerPower[s], chunk.applied[s]);
        const double v = makeupFromPowers (chunkSegment[s] + 1, chunkInputPower[s], chunkUpperPower[s], chunk.applied[s]);
        chunk.target[s] = u + (v - u) * chunkFraction[s];
    }
}

void LoudnessMatcher::findSegment (float knob) noexcept
{
    // A knob exactly on a probe position belongs to the segment below it.
    if (knob == segmentKnob)
        return;
    int i = 0;
    while (i < numProbes - 2 && knob > probePositions[static_cast<size_t> (i + 1)])
        ++i;
    const float lower = probePositions[static_cast<size_t> (i)];
    segmentKnob = knob;
    segmentIndex = i;
    segmentFraction = (knob - lower) / (probePositions[static_cast<size_t> (i + 1)] - lower);
}

PLIM_LANE_LOOPS void LoudnessMatcher::computeProbeOutputs (const Chunk& chunk, size_t length) noexcept
{
    // Detector levels and hold-and-fall, sample by sample: each sample's held
    // reduction starts from the previous one's. Only the knee decision needs a
    // level, so a level surely under a probe's knee skips the logarithm and
    // stands in as the floor. Blended probes take the largest blend of the
    // band magnitudes over the channels.
    const auto lastChannel = static_cast<size_t> (chunk.numChannels - 1);
    const float release = releasePerSample;
    for (size_t s = 0; s < length; ++s)
    {
        const float u0 = std::abs (chunk.low[0][s]), v0 = std::abs (chunk.high[0][s]);
        const float u1 = std::abs (chunk.low[lastChannel][s]), v1 = std::abs (chunk.high[lastChannel][s]);
        // Only the few blended probes read this lane's own level.
        for (int p = firstBlended; p < firstHigh; ++p)
        {
            const auto i = static_cast<size_t> (p);
            const float t = blend[i];
            const float w = std::max (t * v0 + sideLowWeight[i] * u0, t * v1 + sideLowWeight[i] * u1);
            blendedMagnitude[i] = w < underKneeLevel[i] ? floorDb : plim::levelToDb (w);
        }
        const float highPeak = chunk.highPeak[s];
        const float highDb = highPeak < highBandUnderKneeLevel ? floorDb : plim::levelToDb (highPeak);
        const float lowDb = chunkLowDb[s];

        // Knee and hold-and-fall across all lanes; every branch is a select. The
        // input lane's threshold is out of reach, so it never holds a reduction.
        auto& held = chunkHeld[s];
        for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
        {
            const float level = levelSource[p] == lowBand ? lowDb : (levelSource[p] == highBand ? highDb : blendedMagnitude[p]);
            const float e = level - thresholdDb[p];
            const float d = e + 1.5f;
            const float quadratic = d * d / 6.0f;
            float gr = e < 1.5f ? quadratic : e;
            gr = e <= -1.5f ? 0.0f : gr;
            const float fallen = heldGrDb[p] - release;
            const float next = fallen < gr ? gr : fallen;
            heldGrDb[p] = next < 0.0f ? 0.0f : next;
            held[p] = heldGrDb[p];
        }
    }

    // Gains and the clip stage depend on nothing but their own sample, so
    // the samples of the chunk overlap in the processor.
    for (size_t s = 0; s < length; ++s)
    {
        // The probes have no look-ahead: the gain acts on the same sample. The
        // vector exponential gives exactly 1 for a probe that holds no reduction.
        // Between hits whole vectors of probes hold nothing; their gain is 1.
        const auto& held = chunkHeld[s];
        float* output = chunkLanes[s].data();
        alignas (64) std::array<float, numLanes> gain;
        const float a = chunk.mean[s];
        for (size_t begin = 0; begin < static_cast<size_t> (numLanes); begin += laneVector)
        {
            // A held reduction is +0 or positive, never -0, so its bits tell.
            if (anyBitSet (held.data() + begin))
                for (size_t p = begin; p < begin + laneVector; ++p)
                    gain[p] = plim::laneExp (-held[p] * plim::gainReductionToExponent);
            else
                for (size_t p = begin; p < begin + laneVector; ++p)
                    gain[p] = 1.0f;
            for (size_t p = begin; p < begin + laneVector; ++p)
                output[p] = gain[p] * a;
        }

        // The clip stage on every clip lane at once, kept only where a probe has
        // it and is driven past the knee; elsewhere the output is left as it is.
        // Mostly no probe is, and the curve is not needed at all.
        const float meanLow = chunk.meanLow[s], meanHigh = chunk.meanHigh[s];
        alignas (64) std::array<float, numLanes> x, driven;
        alignas (64) std::array<std::int32_t, numLanes> overKnee;
        for (size_t p = clipLanesBegin; p < static_cast<size_t> (numLanes); ++p)
        {
            const float side = sideLowWeight[p] * meanLow + sideHighWeight[p] * meanHigh;
            x[p] = gain[p] * side * invThresholdGain[p];
            driven[p] = x[p] * driveGain[p];
            overKnee[p] = (std::abs (driven[p]) > 1.0f ? 1 : 0) & clipLane[p];
        }
        if (! anyBitSet (overKnee.data() + clipLanesBegin))
            continue;
        for (size_t p = clipLanesBegin; p < static_cast<size_t> (numLanes); ++p)
        {
            const float magnitude = std::abs (driven[p]);
            const float h = 1.0f + 0.5f * plim::laneTanhNonNegative (2.0f * (magnitude - 1.0f));
            const float signedH = driven[p] < 0.0f ? -h : h;
            const float added = (signedH * invDriveGain[p] - x[p]) * thresholdGain[p];
            output[p] += (magnitude > 1.0f && clipLane[p] != 0) ? added : 0.0f;
        }
    }
}

PLIM_LANE_LOOPS void LoudnessMatcher::kWeightAndAverage (std::size_t length) noexcept
{
    // The whole chunk in one call: the coefficients stay in registers and the
    // sixteen lanes' filter chains of neighbouring samples overlap.
    const plim::BiquadCoefficients s = shelf;
    const plim::BiquadCoefficients h = rlb;
    for (size_t n = 0; n < length; ++n)
    {
        const float* output = chunkLanes[n].data();
        alignas (64) std::array<double, numLanes> weighted;
        for (size_t l = 0; l < static_cast<size_t> (numLanes); ++l)
        {
            const double x = static_cast<double> (output[l]);
            const double y = plim::processBiquad (s, shelfState1[l], shelfState2[l], x);
            const double z = plim::processBiquad (h, highPassState1[l], highPassState2[l], y);
            weighted[l] = z * z;
        }

        if (chunkOpen[n])
        {
            const double m = chunkM[n], o = chunkO[n];
            for (size_t l = 0; l < static_cast<size_t> (numLanes); ++l)
            {
                power1[l] += (weighted[l] - power1[l]) * m;
                power2[l] += (power1[l] - power2[l]) * o;
            }
        }
        chunkPower[n] = power2;
    }
}

double LoudnessMatcher::makeupForProbe (int probe, double appliedMakeupDb) const noexcept
{
    if (probe < 0 || probe >= numProbes)
        return appliedMakeupDb;
    return makeupFromPowers (probe, power2[inputLane], power2[static_cast<size_t> (probe)], appliedMakeupDb);
}

double LoudnessMatcher::makeupFromPowers (int probe, double input, double measured, double appliedMakeupDb) const noexcept
{
    if (input <= 1.0e-10 || measured <= 1.0e-16)
        return appliedMakeupDb;
    return std::clamp (ratioToDb (probe, input / measured), minMakeupDb, maxMakeupDb);
}

double LoudnessMatcher::ratioToDb (int probe, double ratio) const noexcept
{
    // 10 log10 (ratio). The powers move slowly, so the ratio stays close to one
    // whose logarithm is known: log (a (1 + d)) = log a + log1p (d), and for
    // |d| <= 1e-3 four terms of the series are exact to double precision.
    auto& anchor = ratioAnchors[static_cast<size_t> (probe)];
    const double d = ratio * anchor.inverse - 1.0;
    if (! (std::abs (d) <= 1.0e-3))
    {
        anchor.inverse = 1.0 / ratio;
        anchor.db = powerRatioToDb * std::log (ratio);
        return anchor.db;
    }
    const double log1p = d * (1.0 - d * (0.5 - d * (1.0 / 3.0 - d * 0.25)));
    return anchor.db + powerRatioToDb * log1p;
}
