#include "LoudnessMatcher.h"

#include "KnobLaws.h"

#include <algorithm>
#include <cmath>

LoudnessMatcher::LoudnessMatcher() noexcept
{
    invThresholdGain.fill (1.0f);
    thresholdGain.fill (1.0f);
    driveGain.fill (1.0f);
    invDriveGain.fill (1.0f);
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

    firstBlended = firstHigh = firstClipping = numProbes;
    highBandUnderKneeLevel = 1.0f;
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
        if (blend[i] >= 1.0f)
        {
            firstHigh = p;
            highBandUnderKneeLevel = std::min (highBandUnderKneeLevel, underKneeLevel[i]);
        }
        if (clip.clipOn)
            firstClipping = p;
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
}

double LoudnessMatcher::matchStep (const Input& in, float knob, double appliedMakeupDb) noexcept
{
    // The gate follows the 150 Hz band: open while it comes within 15 dB of its
    // slowly falling peak, and for a second after.
    peakHoldDb = std::max (peakHoldDb - peakDecayPerSample, in.lowDb);
    if (in.lowDb > peakHoldDb - 15.0f && in.lowDb > -170.0f)
        gateRemaining = gateLength;
    const bool open = gateRemaining > 0;
    if (open)
        --gateRemaining;

    // A fresh instance averages over a short time that grows to 8 s.
    double m = slowCoeff;
    double o = fastCoeff;
    if (warmupSeconds < 8.0)
    {
        m = 1.0 / (warmupSeconds * sampleRate);
        o = 1.0 / (warmupSeconds * 0.3125 * sampleRate);
    }

    computeProbeOutputs (in);
    kWeightAndAverage (open, m, o);

    if (open && warmupSeconds < 8.0)
        warmupSeconds = std::min (warmupSeconds + 0.5 / sampleRate, 8.0);

    // A knob exactly on a probe position belongs to the segment below it.
    int i = 0;
    while (i < numProbes - 2 && knob > probePositions[static_cast<size_t> (i + 1)])
        ++i;
    const double u = makeupForProbe (i, appliedMakeupDb);
    const double v = makeupForProbe (i + 1, appliedMakeupDb);
    const float lower = probePositions[static_cast<size_t> (i)];
    const float f = (knob - lower) / (probePositions[static_cast<size_t> (i + 1)] - lower);
    return u + (v - u) * f;
}

void LoudnessMatcher::computeProbeOutputs (const Input& in) noexcept
{
    // Each probe's detector level. Only the knee decision needs it, so a level
    // surely under a probe's knee skips the logarithm and stands in as the floor.
    for (int p = 0; p < firstBlended; ++p)
        level[static_cast<size_t> (p)] = in.lowDb;
    for (int p = firstBlended; p < firstHigh; ++p)
    {
        const auto i = static_cast<size_t> (p);
        const float t = blend[i];
        float w = 0.0f;
        for (int ch = 0; ch < in.numChannels; ++ch)
            w = std::max (w, t * std::abs (in.high[ch]) + (1.0f - t) * std::abs (in.low[ch]));
        level[i] = w < underKneeLevel[i] ? floorDb : plim::levelToDb (w);
    }
    const float highDb = in.highPeak < highBandUnderKneeLevel ? floorDb : plim::levelToDb (in.highPeak);
    for (int p = firstHigh; p < numProbes; ++p)
        level[static_cast<size_t> (p)] = highDb;

    // Knee and hold-and-fall across all lanes; every branch is a select.
    const float release = releasePerSample;
    for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
    {
        const float e = level[p] - thresholdDb[p];
        const float d = e + 1.5f;
        const float quadratic = d * d / 6.0f;
        float gr = e < 1.5f ? quadratic : e;
        gr = e <= -1.5f ? 0.0f : gr;
        const float fallen = heldGrDb[p] - release;
        const float held = fallen < gr ? gr : fallen;
        heldGrDb[p] = held < 0.0f ? 0.0f : held;
    }
    heldGrDb[inputLane] = 0.0f;

    // The probes have no look-ahead: the gain acts on the same sample. A probe
    // that holds no reduction has gain exactly 1 and needs no exponential.
    gain.fill (1.0f);
    for (size_t p = 0; p < static_cast<size_t> (numProbes); ++p)
        if (heldGrDb[p] > 0.0f)
            gain[p] = std::exp (-heldGrDb[p] * plim::gainReductionToExponent);
    const float a = in.mean;
    for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
        output[p] = gain[p] * a;

    for (int p = firstClipping; p < numProbes; ++p)
    {
        const auto i = static_cast<size_t> (p);
        const float side = sideLowWeight[i] * in.meanLow + sideHighWeight[i] * in.meanHigh;
        plim::addSoftClip (output[i], gain[i] * side * invThresholdGain[i], driveGain[i], invDriveGain[i], thresholdGain[i]);
    }
}

void LoudnessMatcher::kWeightAndAverage (bool open, double m, double o) noexcept
{
    const plim::BiquadCoefficients s = shelf;
    const plim::BiquadCoefficients h = rlb;
    alignas (64) std::array<double, numLanes> weighted;
    for (size_t l = 0; l < static_cast<size_t> (numLanes); ++l)
    {
        const double x = static_cast<double> (output[l]);
        const double y = plim::processBiquad (s, shelfState1[l], shelfState2[l], x);
        const double z = plim::processBiquad (h, highPassState1[l], highPassState2[l], y);
        weighted[l] = z * z;
    }

    if (! open)
        return;

    for (size_t l = 0; l < static_cast<size_t> (numLanes); ++l)
    {
        power1[l] += (weighted[l] - power1[l]) * m;
        power2[l] += (power1[l] - power2[l]) * o;
    }
}

double LoudnessMatcher::makeupForProbe (int probe, double appliedMakeupDb) const noexcept
{
    if (probe < 0 || probe >= numProbes)
        return appliedMakeupDb;
    const double input = power2[inputLane];
    const double measured = power2[static_cast<size_t> (probe)];
    if (input <= 1.0e-10 || measured <= 1.0e-16)
        return appliedMakeupDb;
    return std::clamp (10.0 * std::log10 (input / measured), minMakeupDb, maxMakeupDb);
}
