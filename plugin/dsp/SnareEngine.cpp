#include "SnareEngine.h"

#include "FastMath.h"
#include "LaneLoops.h"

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
float measuredSample (float x) noexcept { return std::abs (x) <= SnareEngine::sidechainLimit ? x : 0.0f; }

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
} // namespace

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
    const auto delay = static_cast<size_t> (config.delayLength);

    dryDelay.assign (delay * static_cast<size_t> (config.numChannels), 0.0f);
    sidechainDelay.assign (delay * static_cast<size_t> (config.numChannels), 0.0f);
    knobDelay.assign (delay, knobTarget);
    makeupDelay.assign (delay, appliedMakeupDb);
    makeupGainDelay.assign (delay, makeupGainForDb (appliedMakeupDb));
    windowBlock.assign (static_cast<size_t> (config.windowLength), 0.0f);
    windowSuffix.assign (static_cast<size_t> (config.windowLength + 1), 0.0f);
    smoothingRing.assign (static_cast<size_t> (config.smoothingLength), 0.0f);

    filters.setCoefficients (plim::FourthOrderHighPass::butterworth (lowCornerAngular, config.sampleRate),
                             plim::FourthOrderHighPass::butterworth (highCornerAngular, config.sampleRate));
    matcher.prepare (config);
    reset();
}

void SnareEngine::reset() noexcept
{
    std::fill (dryDelay.begin(), dryDelay.end(), 0.0f);
    std::fill (sidechainDelay.begin(), sidechainDelay.end(), 0.0f);
    std::fill (smoothingRing.begin(), smoothingRing.end(), 0.0f);
    std::fill (knobDelay.begin(), knobDelay.end(), knobTarget);
    writeIndex = 0;
    dryMayHoldNonFinite = false;

    filters.clear();

    heldGrDb = 0.0f;
    std::fill (windowBlock.begin(), windowBlock.end(), 0.0f);
    std::fill (windowSuffix.begin(), windowSuffix.end(), 0.0f);
    windowPrefix = 0.0f;
    windowPosition = 0;
    smoothingPos = 0;
    smoothingSum = 0.0;

    knobCurrent = knobTarget;
    rampStep = 0.0f;
    rampRemaining = 0;
    detectorKnob = outputKnob = -1.0f;

    blockMaxGrDb = 0.0f;
    blockClipPeakDb = 0.0f;

    // What the matcher has learnt stays, and so does the applied make-up,
    // unless it could not be trusted.
    if (! (std::isfinite (appliedMakeupDb) && appliedMakeupDb >= LoudnessMatcher::minMakeupDb
           && appliedMakeupDb <= LoudnessMatcher::maxMakeupDb))
        appliedMakeupDb = 0.0;
    matcher.reset();
    std::fill (makeupDelay.begin(), makeupDelay.end(), appliedMakeupDb);
    appliedMakeupGain = makeupGainForDb (appliedMakeupDb);
    std::fill (makeupGainDelay.begin(), makeupGainDelay.end(), appliedMakeupGain);
}

void SnareEngine::setKnobNow (float value) noexcept
{
    if (! isUsableKnob (value))
        return;
    knobCurrent = knobTarget = plim::clampKnob (value);
    rampRemaining = 0;
    std::fill (knobDelay.begin(), knobDelay.end(), knobCurrent);
}

void SnareEngine::setKnobTarget (float value) noexcept
{
    if (! isUsableKnob (value))
        return;
    knobTarget = plim::clampKnob (value);
    rampRemaining = config.rampLength;
    rampStep = (knobTarget - knobCurrent) / static_cast<float> (config.rampLength);
}

inline void SnareEngine::stepKnobRamp() noexcept
{
    if (rampRemaining > 0)
    {
        --rampRemaining;
        knobCurrent = rampRemaining == 0 ? knobTarget : knobCurrent + rampStep;
    }
}

inline void SnareEngine::updateDetectorSettings() noexcept
{
    if (knobCurrent == detectorKnob)
        return;
    detectorKnob = knobCurrent;
    const float k = plim::clampKnob (knobCurrent);
    thresholdDb = plim::thresholdDbForKnob (k);
    kneeStart = plim::dbToGain (thresholdDb - plim::kneeHalfWidthDb);
    sidechainBlend = plim::sidechainBlendForKnob (k);
}

inline float SnareEngine::nextSmoothedGainReductionDb (float gainReductionDb) noexcept
{
    heldGrDb = plim::holdAndFall (heldGrDb, config.releasePerSample, gainReductionDb);

    // Sliding maximum over the last L + 1 samples, in blocks of that length:
    // the larger of the running maximum since the current block began and the
    // maximum of the previous block from the same position to its end, which
    // one backward pass per block finds. Reductions are never negative, so 0
    // stands for the samples before a reset.
    const auto position = static_cast<size_t> (windowPosition);
    windowBlock[position] = heldGrDb;
    windowPrefix = std::max (windowPrefix, heldGrDb);
    const float maximum = std::max (windowSuffix[position + 1], windowPrefix);
    if (++windowPosition == config.windowLength)
    {
        windowPosition = 0;
        windowPrefix = 0.0f;
        for (size_t j = windowBlock.size(); j-- > 0;)
            windowSuffix[j] = std::max (windowBlock[j], windowSuffix[j + 1]);
    }

    // Moving average over W samples; the sum is rebuilt once per lap so rounding cannot drift.
    auto& slot = smoothingRing[static_cast<size_t> (smoothingPos)];
    smoothingSum += static_cast<double> (maximum) - static_cast<double> (slot);
    slot = maximum;
    if (++smoothingPos == config.smoothingLength)
    {
        smoothingPos = 0;
        smoothingSum = 0.0;
        for (const float value : smoothingRing)
            smoothingSum += static_cast<double> (value);
    }
    return static_cast<float> (smoothingSum / config.smoothingLength);
}

void SnareEngine::scrubDryDelay() noexcept
{
    for (auto& sample : dryDelay)
        if (! std::isfinite (sample))
            sample = 0.0f;
    dryMayHoldNonFinite = false;
}

//==============================================================================
int SnareEngine::channelsToProcess (const float* const* channels, int numChannels, int numSamples) const noexcept
{
    // An unprepared engine has no buffers yet, and a host may hand us nothing usable.
    const int n = std::min (numChannels, config.numChannels);
    if (channels == nullptr || numSamples <= 0 || config.delayLength <= 0 || n <= 0 || knobDelay.empty())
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
    const int delay = config.delayLength;
    // Chunks no longer than the look-ahead: the make-up each sample of a chunk
    // has applied was targeted by an earlier chunk.
    const int chunkLength = std::min (LoudnessMatcher::maxChunk, config.lookahead);
    auto& chunk = matcherChunk;
    chunk.numChannels = numChannels;
    float blockMax = 0.0f;
    float clipPeak = 1.0f;

    for (int start = 0; start < numSamples;)
    {
        // A chunk ends where the matcher's hop does.
        const int length = std::min ({ chunkLength, numSamples - start, matcher.samplesToHopEnd() });
        chunk.length = length;

        int appliedIndex = writeIndex; // writeIndex + s, wrapped, for each sample s of the chunk

        // Side-chain high-passes over the chunk, on the input with non-finite samples silenced.
        for (int c = 0; c < numChannels; ++c)
        {
            auto& dry = chunkDry[static_cast<size_t> (c)];
            auto& measured = chunk.dry[static_cast<size_t> (c)];
            for (int s = 0; s < length; ++s)
            {
                const float in = channels[c][start + s];
                dry[static_cast<size_t> (s)] = std::isfinite (in) ? in : 0.0f;
                measured[static_cast<size_t> (s)] = measuredSample (in);
            }
        }
        filters.processChunk<numChannels> (chunk.dry, chunk.low, chunk.high, length);

        // Detector: ramped knob, side-chain blend, gain computer, look-ahead and smoothing.
        for (int s = 0; s < length; ++s)
        {
            const auto j = static_cast<size_t> (s);
            stepKnobRamp();
            updateDetectorSettings();

            float u[numChannels], v[numChannels];
            for (int c = 0; c < numChannels; ++c)
            {
                const auto ch = static_cast<size_t> (c);
                u[c] = chunk.low[ch][j];
                v[c] = chunk.high[ch][j];
            }

            const float g = sidechainBlend;
            float detector = 0.0f, lowPeak = 0.0f, highPeak = 0.0f;
            for (int c = 0; c < numChannels; ++c)
            {
                const auto ch = static_cast<size_t> (c);
                const float lowMagnitude = std::abs (u[c]);
                const float highMagnitude = std::abs (v[c]);
                lowPeak = std::max (lowPeak, lowMagnitude);
                highPeak = std::max (highPeak, highMagnitude);
                if (g <= 0.0f)
                    chunkSide[ch][j] = u[c];
                else if (g >= 1.0f)
                    chunkSide[ch][j] = v[c];
                else
                {
                    chunkSide[ch][j] = (1.0f - g) * u[c] + g * v[c];
                    detector = std::max (detector, (1.0f - g) * lowMagnitude + g * highMagnitude);
                }
            }
            if (g <= 0.0f)
                detector = lowPeak;
            else if (g >= 1.0f)
                detector = highPeak;

            // Below the knee's lower edge nothing needs the logarithm.
            float gainReductionDb = 0.0f;
            if (detector > kneeStart)
                gainReductionDb = plim::kneeGainReductionDb (plim::laneLevelToDb (detector) - thresholdDb);
            const float smoothedDb = nextSmoothedGainReductionDb (gainReductionDb);
            chunkGain[j] = smoothedDb;
            blockMax = std::max (blockMax, smoothedDb);

            chunk.knob[j] = knobCurrent;
            chunk.lowPeak[j] = lowPeak;
            chunk.highPeak[j] = highPeak;
            // The make-up applied when this sample is reached: what the previous one read.
            chunk.applied[j] = s == 0 ? appliedMakeupDb : makeupDelay[static_cast<size_t> (appliedIndex)];
            appliedIndex = appliedIndex + 1 == delay ? 0 : appliedIndex + 1;
        }

        reductionGains (chunkGain.data(), length);
        matcher.matchChunk (chunk);
        makeupGainsForDb (chunk.target.data(), chunkMakeupGain.data(), length);

        // Output: the clip stage and the make-up follow the knob and the
        // targets of L samples ago, in step with the delayed audio.
        for (int s = 0; s < length; ++s)
        {
            const auto j = static_cast<size_t> (s);
            const int w = writeIndex;
            const int r = w + 1 == delay ? 0 : w + 1;
            knobDelay[static_cast<size_t> (w)] = chunk.knob[j];
            const float delayedKnob = knobDelay[static_cast<size_t> (r)];
            if (delayedKnob != outputKnob)
            {
                outputKnob = delayedKnob;
                clip = plim::ClipSettings::forKnob (delayedKnob);
            }

            makeupDelay[static_cast<size_t> (w)] = chunk.target[j];
            makeupGainDelay[static_cast<size_t> (w)] = chunkMakeupGain[j];
            appliedMakeupDb = makeupDelay[static_cast<size_t> (r)];
            appliedMakeupGain = makeupGainDelay[static_cast<size_t> (r)];

            const float gain = chunkGain[j];
            for (int c = 0; c < numChannels; ++c)
            {
                const auto base = static_cast<size_t> (c * delay);
                dryDelay[base + static_cast<size_t> (w)] = chunkDry[static_cast<size_t> (c)][j];
                sidechainDelay[base + static_cast<size_t> (w)] = chunkSide[static_cast<size_t> (c)][j];
                float y = gain * dryDelay[base + static_cast<size_t> (r)];
                if (clip.clipOn)
                    clipPeak = std::max (clipPeak, clip.apply (y, gain * sidechainDelay[base + static_cast<size_t> (r)]));
                channels[c][start + s] = finiteOutput (y * appliedMakeupGain);
            }
            writeIndex = r;
        }
        start += length;
    }

    blockMaxGrDb = blockMax;
    blockClipPeakDb = 20.0f * std::log10 (clipPeak);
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
    const int delay = config.delayLength;
    for (int i = 0; i < numSamples; ++i)
    {
        stepKnobRamp();
        const int w = writeIndex;
        const int r = w + 1 == delay ? 0 : w + 1;
        knobDelay[static_cast<size_t> (w)] = knobCurrent;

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

        const float g = plim::sidechainBlendForKnob (plim::clampKnob (knobCurrent));
        for (int c = 0; c < numChannels; ++c)
        {
            const float side = g <= 0.0f ? u[c] : (g >= 1.0f ? v[c] : (1.0f - g) * u[c] + g * v[c]);
            const auto base = static_cast<size_t> (c * delay);
            dryDelay[base + static_cast<size_t> (w)] = in[c];
            sidechainDelay[base + static_cast<size_t> (w)] = side;
            channels[c][i] = dryDelay[base + static_cast<size_t> (r)];
        }
        writeIndex = r;
    }
}
