#include "plugin/dsp/SnareEngine.h"

#include "plugin/dsp/FastMath.h"
#include "plugin/dsp/LaneLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// 2 pi times the two side-chain corners, 150 Hz and 300 Hz.
constexpr double lowCornerAngular = 942.4777960769379;
constexpr double highCornerAngular = 1884.9555921538758;

bool isUsableKnob (float value) noexcept { return std::isfinite (value); }

// The output of extreme finite input stays finite, whatever the make-up.
float finiteOutput (float y) noexcept
{
    constexpr float largest = std::numeric_limits<float>::max();
    return std::clamp (y, -largest, largest);
}

// What the side-chain and the loudness measurement see of an input sample.
// Beyond the limit no recording goes: such a sample is as good as lost, and
// like a non-finite one it is silence to them, so one wild sample can neither
// hold the limiter down for seconds nor move the learnt make-up.
float measuredSample (float x) noexcept { return std::abs (x) <= plim::SnareEngine::sidechainLimit ? x : 0.0f; }

// 10 to the power (dB / 20) in double, as exp: it runs on every sample while the
// make-up moves, so a whole chunk's gains are computed in one vector loop.
float makeupGainForDb (double db) noexcept { return static_cast<float> (plim::laneExpDouble (db * 0.11512925464970229)); }

// The limiter's gains of a chunk from its smoothed reductions in dB, in place,
// in one vector loop; exactly 1 where nothing is reduced.
PLIM_LANE_LOOPS void reductionGains (float* reductionDb, int length) noexcept
{
    for (int i = 0; i < length; ++i)
        reductionDb[i] = plim::laneExp (-reductionDb[i] * plim::gainReductionToExponent);
}

PLIM_LANE_LOOPS void makeupGainsForDb (const double* db, float* gains, int length) noexcept
{
    for (int i = 0; i < length; ++i)
        gains[i] = makeupGainForDb (db[i]);
}

// One channel of input: the audio path's (non-finite samples silenced) and the side-chain's.
PLIM_LANE_LOOPS void readInputRow (const float* in, float* dry, float* measured, int length) noexcept
{
    for (int s = 0; s < length; ++s)
    {
        dry[s] = std::isfinite (in[s]) ? in[s] : 0.0f;
        measured[s] = measuredSample (in[s]);
    }
}

struct DetectorRows
{
    const float* low[2];
    const float* high[2];
    float* side[2];
    float* lowPeak;
    float* highPeak;
    float* reduction;
};

// The detector over a run of samples with one knob value: the blended
// side-chain of each channel, the band peaks, and the gain computer on the
// largest blend of the band magnitudes. Weights 1 and 0 give exactly the pure
// bands, so one expression serves every knob. The rows never overlap; saying
// so in the parameters lets the loop run in vector code.
PLIM_LANE_LOOPS void detectSamples (const float* __restrict low0, const float* __restrict high0, const float* __restrict low1,
                                    const float* __restrict high1, float* __restrict side0, float* __restrict side1,
                                    float* __restrict lowPeak, float* __restrict highPeak, float* __restrict reductionDb,
                                    size_t n, float blend, float kneeStart, float thresholdDb) noexcept
{
    const float lowWeight = 1.0f - blend;
    for (size_t s = 0; s < n; ++s)
    {
        const float u0 = low0[s], v0 = high0[s], u1 = low1[s], v1 = high1[s];
        const float lowMagnitude0 = std::abs (u0), highMagnitude0 = std::abs (v0);
        const float lowMagnitude1 = std::abs (u1), highMagnitude1 = std::abs (v1);
        lowPeak[s] = std::max (lowMagnitude0, lowMagnitude1);
        highPeak[s] = std::max (highMagnitude0, highMagnitude1);
        side0[s] = lowWeight * u0 + blend * v0;
        side1[s] = lowWeight * u1 + blend * v1;
        const float detector = std::max (lowWeight * lowMagnitude0 + blend * highMagnitude0, lowWeight * lowMagnitude1 + blend * highMagnitude1);
        // Below the knee's lower edge the level does not matter.
        const float reduction = plim::kneeGainReductionDb (plim::laneLevelToDb (detector) - thresholdDb);
        reductionDb[s] = detector > kneeStart ? reduction : 0.0f;
    }
}

void detectRun (const DetectorRows& rows, int begin, int end, float blend, float kneeStart, float thresholdDb) noexcept
{
    const auto b = static_cast<size_t> (begin);
    detectSamples (rows.low[0] + b, rows.high[0] + b, rows.low[1] + b, rows.high[1] + b, rows.side[0] + b, rows.side[1] + b,
                   rows.lowPeak + b, rows.highPeak + b, rows.reduction + b, static_cast<size_t> (end - begin), blend, kneeStart, thresholdDb);
}

struct OutputRows
{
    const float* dry; // delayed
    const float* side; // delayed
    const float* gain; // the limiter's
    const float* makeup; // delayed
    float* out;
};

// The output over a run of samples with one delayed knob value: the limiter's
// gain, the clip stage where it is on and some sample is driven past its knee
// (the curve is needed for those samples only), and the make-up. Returns the
// largest driven magnitude, 1 when the stage is off.
PLIM_LANE_LOOPS float outputSamples (const float* __restrict dry, const float* __restrict side, const float* __restrict gain,
                                     const float* __restrict makeup, float* __restrict out, size_t n, const plim::ClipSettings& clip) noexcept
{
    alignas (32) float y[plim::LoudnessMatcher::maxChunk];
    for (size_t s = 0; s < n; ++s)
        y[s] = gain[s] * dry[s];
    float peak = 1.0f;
    if (clip.clipOn)
    {
        const float invThreshold = clip.invThresholdGain, drive = clip.driveGain;
        alignas (32) float driven[plim::LoudnessMatcher::maxChunk];
        for (size_t s = 0; s < n; ++s)
            driven[s] = std::abs (gain[s] * side[s] * invThreshold * drive);
        float most = 0.0f;
        for (size_t s = 0; s < n; ++s)
            most = std::max (most, driven[s]);
        peak = std::max (peak, most);
        if (most > 1.0f)
            for (size_t s = 0; s < n; ++s)
                clip.apply (y[s], gain[s] * side[s]);
    }
    for (size_t s = 0; s < n; ++s)
        out[s] = finiteOutput (y[s] * makeup[s]);
    return peak;
}

float outputRun (const OutputRows& rows, int begin, int end, const plim::ClipSettings& clip) noexcept
{
    const auto b = static_cast<size_t> (begin);
    return outputSamples (rows.dry + b, rows.side + b, rows.gain + b, rows.makeup + b, rows.out + b, static_cast<size_t> (end - begin), clip);
}
} // namespace

namespace plim
{

//==============================================================================
SnareEngine::SidechainFilters::SidechainFilters() noexcept
{
    setCoefficients ({}, {});
    clear();
}

void SnareEngine::SidechainFilters::setCoefficients (const plim::FourthOrderHighPass& low,
                                                     const plim::FourthOrderHighPass& high) noexcept
{
    for (int lane = 0; lane < maxLanes; ++lane)
    {
        const auto& filter = (lane % 2 == 0) ? low : high;
        const plim::BiquadCoefficients* sections[2] = { &filter.first, &filter.second };
        for (int s = 0; s < 2; ++s)
        {
            b0[s][lane] = sections[s]->b0;
            b1[s][lane] = sections[s]->b1;
            b2[s][lane] = sections[s]->b2;
            a1[s][lane] = sections[s]->a1;
            a2[s][lane] = sections[s]->a2;
        }
    }
}

void SnareEngine::SidechainFilters::clear() noexcept
{
    std::fill (&s1[0][0], &s1[0][0] + 2 * maxLanes, 0.0);
    std::fill (&s2[0][0], &s2[0][0] + 2 * maxLanes, 0.0);
}

void SnareEngine::SidechainFilters::runSection (int s, int lanes, double* v) noexcept
{
    for (int lane = 0; lane < lanes; ++lane)
    {
        const double in = v[lane];
        const double y = b0[s][lane] * in + s1[s][lane];
        s1[s][lane] = b1[s][lane] * in - a1[s][lane] * y + s2[s][lane];
        s2[s][lane] = b2[s][lane] * in - a2[s][lane] * y;
        v[lane] = y;
    }
}

template <int numChannels>
void SnareEngine::SidechainFilters::process (const float* x, float* low, float* high) noexcept
{
    double v[maxLanes];
    for (int lane = 0; lane < 2 * numChannels; ++lane)
        v[lane] = static_cast<double> (x[lane / 2]);

    runSection (0, 2 * numChannels, v);
    runSection (1, 2 * numChannels, v);

    for (int c = 0; c < numChannels; ++c)
    {
        low[c] = static_cast<float> (v[2 * c]);
        high[c] = static_cast<float> (v[2 * c + 1]);
    }
}

PLIM_LANE_LOOPS void SnareEngine::SidechainFilters::processStereoChunk (const ChunkRows& x, ChunkRows& low, ChunkRows& high,
                                                                        int length) noexcept
{
    // One call for the whole chunk keeps the coefficients in registers and
    // lets the two sections of neighbouring samples overlap.
    for (int i = 0; i < length; ++i)
    {
        const auto j = static_cast<size_t> (i);
        double v[maxLanes] = { x[0][j], x[0][j], x[1][j], x[1][j] };
        runSection (0, maxLanes, v);
        runSection (1, maxLanes, v);
        low[0][j] = static_cast<float> (v[0]);
        high[0][j] = static_cast<float> (v[1]);
        low[1][j] = static_cast<float> (v[2]);
        high[1][j] = static_cast<float> (v[3]);
    }
}

template <int numChannels>
void SnareEngine::SidechainFilters::processChunk (const ChunkRows& x, ChunkRows& low, ChunkRows& high, int length) noexcept
{
    if constexpr (numChannels == 2)
    {
        processStereoChunk (x, low, high, length);
    }
    else
    {
        for (int i = 0; i < length; ++i)
        {
            const auto j = static_cast<size_t> (i);
            process<1> (&x[0][j], &low[0][j], &high[0][j]);
        }
    }
}

//==============================================================================
void SnareEngine::prepare (double sampleRate, int numChannels)
{
    config = plim::EngineConfig::forRate (sampleRate, numChannels);
    const int delay = config.delayLength;
    for (size_t c = 0; c < dryDelay.size(); ++c)
    {
        dryDelay[c].prepare (delay, 0.0f);
        sidechainDelay[c].prepare (delay, 0.0f);
    }
    knobDelay.prepare (delay, knob.getTarget());
    makeupDelay.prepare (delay, appliedMakeupDb);
    makeupGainDelay.prepare (delay, makeupGainForDb (appliedMakeupDb));
    lookAhead.prepare (config.windowLength);
    smoothing.prepare (config.smoothingLength);

    filters.setCoefficients (plim::FourthOrderHighPass::butterworth (lowCornerAngular, config.sampleRate),
                             plim::FourthOrderHighPass::butterworth (highCornerAngular, config.sampleRate));
    matcher.prepare (config);
    reset();
}

void SnareEngine::reset() noexcept
{
    for (size_t c = 0; c < dryDelay.size(); ++c)
    {
        dryDelay[c].fill (0.0f);
        sidechainDelay[c].fill (0.0f);
    }
    knobDelay.fill (knob.getTarget());
    dryMayHoldNonFinite = false;

    filters.clear();

    heldGrDb = 0.0f;
    lookAhead.reset();
    smoothing.reset();

    knob.setNow (knob.getTarget());
    detectorKnob = outputKnob = -1.0f;

    blockMaxGrDb = 0.0f;
    blockClipPeakDb = 0.0f;

    // What the matcher has learnt stays, and so does the applied make-up,
    // unless it could not be trusted.
    if (! (std::isfinite (appliedMakeupDb) && appliedMakeupDb >= LoudnessMatcher::minMakeupDb
           && appliedMakeupDb <= LoudnessMatcher::maxMakeupDb))
        appliedMakeupDb = 0.0;
    matcher.reset();
    makeupDelay.fill (appliedMakeupDb);
    appliedMakeupGain = makeupGainForDb (appliedMakeupDb);
    makeupGainDelay.fill (appliedMakeupGain);
}

void SnareEngine::setKnobNow (float value) noexcept
{
    if (! isUsableKnob (value))
        return;
    knob.setNow (plim::clampKnob (value));
    knobDelay.fill (knob.getCurrent());
}

void SnareEngine::setKnobTarget (float value) noexcept
{
    if (isUsableKnob (value))
        knob.setTarget (plim::clampKnob (value), config.rampLength);
}

inline void SnareEngine::updateDetectorSettings (float knobValue) noexcept
{
    if (knobValue == detectorKnob)
        return;
    detectorKnob = knobValue;
    const float k = plim::clampKnob (knobValue);
    thresholdDb = plim::thresholdDbForKnob (k);
    kneeStart = plim::dbToGain (thresholdDb - plim::kneeHalfWidthDb);
    sidechainBlend = plim::sidechainBlendForKnob (k);
}

void SnareEngine::scrubDryDelay() noexcept
{
    for (auto& line : dryDelay)
        for (auto& sample : line.slots())
            if (! std::isfinite (sample))
                sample = 0.0f;
    dryMayHoldNonFinite = false;
}

//==============================================================================
int SnareEngine::channelsToProcess (const float* const* channels, int numChannels, int numSamples) const noexcept
{
    // An unprepared engine has no buffers yet, and a host may hand us nothing usable.
    const int n = std::min (numChannels, config.numChannels);
    if (channels == nullptr || numSamples <= 0 || config.delayLength <= 0 || n <= 0 || ! knobDelay.isPrepared())
        return 0;
    for (int c = 0; c < n; ++c)
        if (channels[c] == nullptr)
            return 0;
    return n;
}

void SnareEngine::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int n = channelsToProcess (channels, numChannels, numSamples);
    if (n == 0)
        return;

    if (dryMayHoldNonFinite)
        scrubDryDelay();

    if (n == 1)
        processChannels<1> (channels, numSamples);
    else
        processChannels<2> (channels, numSamples);
}

template <int numChannels>
void SnareEngine::processChannels (float* const* channels, int numSamples) noexcept
{
    // Chunks no longer than the look-ahead: the make-up each sample of a chunk
    // has applied was targeted by an earlier chunk.
    const int chunkLength = std::min (LoudnessMatcher::maxChunk, config.lookahead);
    matcherChunk.numChannels = numChannels;
    float blockMax = 0.0f, clipPeak = 1.0f;
    for (int start = 0; start < numSamples;)
    {
        // A chunk ends where the matcher's hop does.
        const int length = std::min ({ chunkLength, numSamples - start, matcher.samplesToHopEnd() });
        matcherChunk.length = length;
        readInputs<numChannels> (channels, start, length);
        filters.processChunk<numChannels> (matcherChunk.dry, matcherChunk.low, matcherChunk.high, length);
        rampKnob (length);
        detect<numChannels> (length);
        blockMax = std::max (blockMax, holdLookAheadAndSmooth (length));
        reductionGains (chunkGain.data(), length);
        delayMakeupTargets (length);
        clipPeak = std::max (clipPeak, writeOutputs<numChannels> (channels, start, length));
        start += length;
    }
    blockMaxGrDb = blockMax;
    blockClipPeakDb = 20.0f * std::log10 (clipPeak);
}

template <int numChannels>
void SnareEngine::readInputs (const float* const* channels, int start, int length) noexcept
{
    for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
        readInputRow (channels[c] + start, chunkDry[c].data(), matcherChunk.dry[c].data(), length);
}

void SnareEngine::rampKnob (int length) noexcept
{
    for (size_t s = 0; s < static_cast<size_t> (length); ++s)
        matcherChunk.knob[s] = knob.next();
}

template <int numChannels>
void SnareEngine::detect (int length) noexcept
{
    // Mono reads its one channel twice and writes the second side-chain row unused.
    auto& chunk = matcherChunk;
    const size_t last = numChannels - 1;
    const DetectorRows rows { { chunk.low[0].data(), chunk.low[last].data() },
                              { chunk.high[0].data(), chunk.high[last].data() },
                              { chunkSide[0].data(), chunkSide[1].data() },
                              chunk.lowPeak.data(),
                              chunk.highPeak.data(),
                              chunkReduction.data() };
    // The settings hold over each run of one knob value, and while no ramp runs, over the chunk.
    for (int s = 0; s < length;)
    {
        const float k = chunk.knob[static_cast<size_t> (s)];
        int end = s + 1;
        while (end < length && chunk.knob[static_cast<size_t> (end)] == k)
            ++end;
        updateDetectorSettings (k);
        detectRun (rows, s, end, sidechainBlend, kneeStart, thresholdDb);
        s = end;
    }
}

float SnareEngine::holdLookAheadAndSmooth (int length) noexcept
{
    // Each sample's held reduction starts from the previous one's: one lane, in order.
    float most = 0.0f;
    for (size_t s = 0; s < static_cast<size_t> (length); ++s)
    {
        heldGrDb = plim::holdAndFall (heldGrDb, config.releasePerSample, chunkReduction[s]);
        const float smoothed = static_cast<float> (smoothing.push (lookAhead.push (heldGrDb)) / config.smoothingLength);
        chunkGain[s] = smoothed;
        most = std::max (most, smoothed);
    }
    return most;
}

void SnareEngine::delayMakeupTargets (int length) noexcept
{
    // The make-up applied when each sample is reached is what the one before read.
    makeupDelay.readOldest (delayedMakeup.data(), length);
    matcherChunk.applied[0] = appliedMakeupDb;
    std::copy_n (delayedMakeup.begin(), length - 1, matcherChunk.applied.begin() + 1);
    matcher.matchChunk (matcherChunk);
    makeupDelay.writeNext (matcherChunk.target.data(), length);
    makeupGainsForDb (matcherChunk.target.data(), chunkMakeupGain.data(), length);
    makeupGainDelay.exchange (chunkMakeupGain.data(), delayedMakeupGain.data(), length);
    appliedMakeupDb = delayedMakeup[static_cast<size_t> (length - 1)];
    appliedMakeupGain = delayedMakeupGain[static_cast<size_t> (length - 1)];
}

template <int numChannels>
float SnareEngine::writeOutputs (float* const* channels, int start, int length) noexcept
{
    // The clip stage and the make-up follow the knob and the targets of L
    // samples ago, in step with the delayed audio.
    knobDelay.exchange (matcherChunk.knob.data(), delayedKnob.data(), length);
    for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
    {
        dryDelay[c].exchange (chunkDry[c].data(), delayedDry[c].data(), length);
        sidechainDelay[c].exchange (chunkSide[c].data(), delayedSide[c].data(), length);
    }
    float peak = 1.0f;
    for (int s = 0; s < length;)
    {
        const float k = delayedKnob[static_cast<size_t> (s)];
        int end = s + 1;
        while (end < length && delayedKnob[static_cast<size_t> (end)] == k)
            ++end;
        if (k != outputKnob)
        {
            outputKnob = k;
            clip = plim::ClipSettings::forKnob (k);
        }
        for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
        {
            const OutputRows rows { delayedDry[c].data(), delayedSide[c].data(), chunkGain.data(), delayedMakeupGain.data(), channels[c] + start };
            peak = std::max (peak, outputRun (rows, s, end, clip));
        }
        s = end;
    }
    return peak;
}

//==============================================================================
void SnareEngine::processBypassed (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int n = channelsToProcess (channels, numChannels, numSamples);
    if (n == 0)
        return;

    if (n == 1)
        processChannelsBypassed<1> (channels, numSamples);
    else
        processChannelsBypassed<2> (channels, numSamples);
    blockMaxGrDb = 0.0f;
}

template <int numChannels>
void SnareEngine::processChannelsBypassed (float* const* channels, int numSamples) noexcept
{
    // The make-up lines move on with the others and keep what they hold.
    makeupDelay.skip (numSamples);
    makeupGainDelay.skip (numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float k = knob.next();
        knobDelay.push (k);

        // The filters and delay lines stay warm, so processing resumes without a click.
        float in[numChannels], x[numChannels], u[numChannels], v[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            in[c] = channels[c][i];
            const bool finite = std::isfinite (in[c]);
            x[c] = measuredSample (in[c]);
            dryMayHoldNonFinite = dryMayHoldNonFinite || ! finite;
        }
        filters.process<numChannels> (x, u, v);

        const float g = plim::sidechainBlendForKnob (plim::clampKnob (k));
        for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
        {
            const float side = g <= 0.0f ? u[c] : (g >= 1.0f ? v[c] : (1.0f - g) * u[c] + g * v[c]);
            sidechainDelay[c].push (side);
            channels[c][i] = dryDelay[c].push (in[c]);
        }
    }
}
} // namespace plim
