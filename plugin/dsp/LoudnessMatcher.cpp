#include "plugin/dsp/LoudnessMatcher.h"

#include "plugin/dsp/FastMath.h"
#include "plugin/dsp/KnobLaws.h"
#include "plugin/dsp/LaneLoops.h"
#include "plugin/dsp/LaneVectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double powerRatioToDb = 4.342944819032518; // 10 / ln 10

// The clip stage runs on the upper lanes only: one vector of eight.
constexpr size_t clipLanesBegin = 8;
// Lanes per vector in the widest build: the unit in which probe work is skipped.
constexpr size_t laneVector = 8;
static_assert (plim::LoudnessMatcher::numProbes < 2 * laneVector && clipLanesBegin % laneVector == 0);
static_assert (plim::driveDbForKnob (plim::LoudnessMatcher::probePositions[clipLanesBegin - 1]) <= 0.0f,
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

// The distinct side-chain blends of the probes, and which one each lane uses
// (the input lane, which never reduces, the first).
constexpr size_t allLanes = plim::LoudnessMatcher::numProbes + 1;
struct BlendGroups
{
    size_t count = 0;
    std::array<float, allLanes> blend {};
    std::array<size_t, allLanes> ofLane {};
};
constexpr BlendGroups findBlendGroups() noexcept
{
    BlendGroups groups;
    for (size_t p = 0; p < allLanes; ++p)
    {
        const float t = p < plim::LoudnessMatcher::numProbes ? plim::sidechainBlendForKnob (plim::LoudnessMatcher::probePositions[p]) : 0.0f;
        size_t g = 0;
        while (g < groups.count && groups.blend[g] != t)
            ++g;
        if (g == groups.count)
            groups.blend[groups.count++] = t;
        groups.ofLane[p] = g;
    }
    return groups;
}
constexpr BlendGroups blendGroups = findBlendGroups();
static_assert (blendGroups.count == 5);
// What a level that no probe of its group can reduce at reads as.
constexpr float quietLevelDb = -180.0f;

// BS.1770 block loudness is -0.691 + 10 log10 (energy): the gates as energies.
const double absoluteGateEnergy = std::pow (10.0, (plim::LoudnessMatcher::absoluteGateLufs + 0.691) / 10.0);
const double relativeGateRatio = std::pow (10.0, plim::LoudnessMatcher::relativeGateDb / 10.0);
const double changeRatio = std::pow (10.0, plim::LoudnessMatcher::changeDb / 10.0);

// A probe that has measured nothing, or an input that has not, gives no make-up.
constexpr double inputPowerFloor = 1.0e-10;
constexpr double probePowerFloor = 1.0e-16;
} // namespace

namespace plim
{

LoudnessMatcher::LoudnessMatcher() noexcept
{
    invThresholdGain.fill (1.0f);
    thresholdGain.fill (1.0f);
    driveGain.fill (1.0f);
    invDriveGain.fill (1.0f);
    thresholdDb[inputLane] = 1.0e6f;
}

void LoudnessMatcher::prepare (const plim::EngineConfig& config)
{
    // The spread under way stops where it stands before the hop length changes.
    settleSpread();
    sampleRate = config.sampleRate;
    releasePerSample = config.releasePerSample;
    shelf = plim::makeKWeightingShelf (sampleRate);
    rlb = plim::makeKWeightingHighPass (sampleRate);
    hopLength = static_cast<int> (std::max (1L, std::lround (hopSeconds * sampleRate)));
    invHopLength = 1.0 / hopLength;
    const double hopTime = hopLength / sampleRate;
    slowCoeff = 1.0 - std::exp (-hopTime / slowSeconds);
    fastCoeff = 1.0 - std::exp (-hopTime / (slowSeconds * fastToSlow));
    changeCoeff = 1.0 - std::exp (-hopTime / changeSeconds);
    changeHoldHops = static_cast<int> (std::max (1L, std::lround (changeHoldSeconds / hopTime)));
    gateLength = static_cast<int> (std::max (1L, std::lround (gateHoldSeconds * sampleRate)));
    peakDecayPerSample = static_cast<float> (peakHoldFallDbPerSecond / sampleRate);
    warmupStep = warmupPerGatedSecond / sampleRate;

    for (auto& row : inputDelay)
        row.prepare (config.delayLength, 0.0f);
    probeMax.prepare (config.windowLength);
    probeSmoothing.prepare (config.smoothingLength);
    invSmoothingLength = 1.0f / static_cast<float> (config.smoothingLength);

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

        clipLane[i] = clip.clipOn ? 1 : 0;
    }

    // Under the lowest knee edge of its group by a margin far above the error
    // of laneLevelToDb, a level reduces nothing in any probe of the group.
    for (size_t g = 0; g < blendGroups.count; ++g)
        for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
            groupMask[g][p] = blendGroups.ofLane[p] == g ? -1 : 0;
    groupQuietLevel.fill (std::numeric_limits<float>::max());
    for (size_t p = 0; p < static_cast<size_t> (numProbes); ++p)
    {
        auto& quiet = groupQuietLevel[blendGroups.ofLane[p]];
        quiet = std::min (quiet, 0.999f * plim::dbToGain (thresholdDb[p] - plim::kneeHalfWidthDb));
    }
}

void LoudnessMatcher::reset() noexcept
{
    heldGrDb.fill (0.0f);
    for (auto* state : { &shelfState1, &shelfState2, &highPassState1, &highPassState2 })
        for (auto& channel : *state)
            channel.fill (0.0);
    for (auto& row : inputDelay)
        row.fill (0.0f);
    probeMax.reset();
    probeSmoothing.reset();

    peakHoldDb = peakHoldResetDb;
    gateRemaining = 0;
    refreshGateBound();

    // The time before the first sound counts as silence, as it is in the
    // output: the first hit's leading blocks count, as a meter that heard the
    // silence counts them. On sparse material the slow means see few blocks,
    // so losing a hit's loudest blocks would bias them for a long time. The
    // make-up spread continues from where it stands, so nothing jumps.
    sanitiseMeans();
    settleSpread();
    hopEnergy.fill (0.0);
    atRest = true;
    for (auto& hop : pastHops)
        hop.fill (0.0);
    hopsHeld = hopsPerBlock;
    nextHopSlot = 0;
}

void LoudnessMatcher::settleSpread() noexcept
{
    for (size_t p = 0; p < static_cast<size_t> (numProbes); ++p)
        if (spreadToValid[p])
            spreadFrom[p] = spreadFrom[p] + (spreadTo[p] - spreadFrom[p]) * (hopPosition * invHopLength);
    hopPosition = 0;
}

void LoudnessMatcher::sanitiseMeans() noexcept
{
    // The engine's side-chain limit keeps these far from overflow, but a
    // measurement that could not be trusted is forgotten rather than kept.
    const double ceiling = 1.0e12;
    bool trusted = std::isfinite (warmupSeconds) && recentSum >= 0.0 && recentSum <= ceiling && recentWeight >= 0.0 && recentWeight <= 1.0;
    for (const auto* means : { &absolute1, &absolute2, &relative1, &relative2 })
        for (const double value : *means)
            trusted = trusted && value >= 0.0 && value <= ceiling;
    for (size_t p = 0; p < static_cast<size_t> (numProbes); ++p)
        trusted = trusted && (! spreadToValid[p] || (std::isfinite (spreadFrom[p]) && std::isfinite (spreadTo[p])));
    if (trusted)
        return;
    absolute1.fill (0.0);
    absolute2.fill (0.0);
    relative1.fill (0.0);
    relative2.fill (0.0);
    spreadToValid.fill (false);
    warmupSeconds = warmupStartSeconds;
    recentSum = recentWeight = 0.0;
    farHops = 0;
}

void LoudnessMatcher::refreshGateBound() noexcept
{
    gateBoundDb = peakHoldDb;
    gateBoundLevel = plim::dbToGain (peakHoldDb - (gateWindowDb + 0.01f) - peakDecayPerSample);
}

inline void LoudnessMatcher::gateLowBand (float lowPeak) noexcept
{
    // Well under the falling peak hold the level changes nothing and needs no logarithm.
    const float level = std::max (plim::levelFloor, lowPeak);
    if (level < gateBoundLevel)
    {
        peakHoldDb = peakHoldDb - peakDecayPerSample;
    }
    else
    {
        const float lowDb = plim::laneLevelToDb (level);
        peakHoldDb = std::max (peakHoldDb - peakDecayPerSample, lowDb);
        if (lowDb > peakHoldDb - gateWindowDb && lowDb > gateFloorDb)
            gateRemaining = gateLength;
    }
    if (peakHoldDb < gateBoundDb - 0.005f || peakHoldDb > gateBoundDb + 0.5f)
        refreshGateBound();
}

double LoudnessMatcher::matchStep (const Input& in, float knob, double appliedMakeupDb) noexcept
{
    Chunk chunk;
    chunk.length = 1;
    chunk.numChannels = std::clamp (in.numChannels, 1, 2);
    chunk.lowPeak[0] = in.lowPeak;
    chunk.highPeak[0] = in.highPeak;
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        chunk.dry[static_cast<size_t> (ch)][0] = in.dry[ch];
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
    const auto length = static_cast<size_t> (std::clamp (chunk.length, 0, std::min (maxChunk, samplesToHopEnd())));
    if (length == 0)
        return;
    const int numChannels = std::clamp (chunk.numChannels, 1, 2);

    if (atRest && ! leaveRest (chunk, length, numChannels))
        return;

    delayInputs (chunk, length);
    advanceWarmup (chunk, length);
    detectProbes (chunk, length);
    lookAheadAndSmooth (length);
    computeProbeOutputs (numChannels, length);
    kWeightAndAccumulate (numChannels, length);
    computeTargets (chunk, length);

    hopPosition += static_cast<int> (length);
    if (hopPosition >= hopLength)
        finishHop (chunk.applied[length - 1]);
}

bool LoudnessMatcher::leaveRest (Chunk& chunk, size_t length, int numChannels) noexcept
{
    // From a reset until the first sample that is not digital silence nothing
    // moves, not even the 100 ms grid: a host that runs silence before the
    // audio, for however long, gets the same output as one that does not.
    size_t first = length;
    for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
        for (size_t s = 0; s < length; ++s)
            if (chunk.dry[c][s] != 0.0f || chunk.low[c][s] != 0.0f || chunk.high[c][s] != 0.0f)
                first = std::min (first, s);
    for (size_t s = 0; s < first; ++s)
    {
        findSegment (chunk.knob[s]);
        const double u = makeupForProbe (segmentIndex, chunk.applied[s]);
        const double v = makeupForProbe (segmentIndex + 1, chunk.applied[s]);
        chunk.target[s] = u + (v - u) * segmentFraction;
    }
    if (first == length)
        return false;
    atRest = false;
    if (first == 0)
        return true;

    // The measurement starts exactly at the first sound, wherever the host's
    // block boundaries fall: the rest of the chunk is matched on its own.
    Chunk rest;
    rest.length = static_cast<int> (length - first);
    rest.numChannels = numChannels;
    const auto shift = [first, &length] (auto& to, const auto& from) { std::copy (from.begin() + static_cast<std::ptrdiff_t> (first), from.begin() + static_cast<std::ptrdiff_t> (length), to.begin()); };
    shift (rest.lowPeak, chunk.lowPeak);
    shift (rest.highPeak, chunk.highPeak);
    shift (rest.knob, chunk.knob);
    shift (rest.applied, chunk.applied);
    for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
    {
        shift (rest.dry[c], chunk.dry[c]);
        shift (rest.low[c], chunk.low[c]);
        shift (rest.high[c], chunk.high[c]);
    }
    matchChunk (rest);
    std::copy (rest.target.begin(), rest.target.begin() + rest.length, chunk.target.begin() + static_cast<std::ptrdiff_t> (first));
    return false;
}

void LoudnessMatcher::advanceWarmup (const Chunk& chunk, size_t length) noexcept
{
    for (size_t s = 0; s < length; ++s)
    {
        // The gate follows the 150 Hz band: open while it comes within 15 dB of its
        // slowly falling peak, and for a second after. It drives the warm-up only:
        // a fresh instance averages over a short time that grows to 8 s,
        // advancing half a second per second of open gate.
        gateLowBand (chunk.lowPeak[s]);
        if (gateRemaining > 0)
        {
            --gateRemaining;
            if (warmupSeconds < slowSeconds)
                warmupSeconds = std::min (warmupSeconds + warmupStep, slowSeconds);
        }
    }
}

void LoudnessMatcher::delayInputs (const Chunk& chunk, size_t length) noexcept
{
    // The probes act on the input the look-ahead later, as the engine's gain
    // does. A chunk is never longer than the look-ahead.
    const auto channels = static_cast<size_t> (std::clamp (chunk.numChannels, 1, 2));
    const auto n = static_cast<int> (length);
    for (size_t c = 0; c < channels; ++c)
    {
        inputDelay[3 * c].exchange (chunk.dry[c].data(), delayedDry[c].data(), n);
        inputDelay[3 * c + 1].exchange (chunk.low[c].data(), delayedLow[c].data(), n);
        inputDelay[3 * c + 2].exchange (chunk.high[c].data(), delayedHigh[c].data(), n);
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

PLIM_LANE_LOOPS void LoudnessMatcher::detectProbes (const Chunk& chunk, size_t length) noexcept
{
    // A probe's level is the largest blend of the band magnitudes over the
    // channels (weights 1 and 0 give exactly the band peaks). Probes with the
    // same blend share it, so one logarithm per distinct blend and sample,
    // across the chunk. A level under every knee of its group reduces nothing:
    // while a group's levels all stay there, they need no logarithm at all.
    const auto lastChannel = static_cast<size_t> (std::clamp (chunk.numChannels, 1, 2) - 1);
    alignas (64) std::array<std::array<float, maxChunk>, blendGroups.count> levels;
    bool anyLevel = false;
    for (size_t g = 0; g < blendGroups.count; ++g)
    {
        const float t = blendGroups.blend[g], lowWeight = 1.0f - t;
        alignas (64) std::array<float, maxChunk> w;
        const float quiet = groupQuietLevel[g];
        std::int32_t loud = 0; // a count, not a maximum, so the loop stays in vector code
        for (size_t s = 0; s < length; ++s)
        {
            const float u0 = std::abs (chunk.low[0][s]), v0 = std::abs (chunk.high[0][s]);
            const float u1 = std::abs (chunk.low[lastChannel][s]), v1 = std::abs (chunk.high[lastChannel][s]);
            w[s] = std::max (t * v0 + lowWeight * u0, t * v1 + lowWeight * u1);
            loud += w[s] < quiet ? 0 : 1;
        }
        auto& level = levels[g];
        if (loud == 0)
        {
            std::fill_n (level.begin(), length, quietLevelDb);
            continue;
        }
        anyLevel = true;
        for (size_t s = 0; s < length; ++s)
            level[s] = plim::laneLevelToDb (w[s]);
    }

    // Between hits nothing is held and nothing reduces: the held reductions stay 0.
    bool holding = false;
    for (const float held : heldGrDb)
        holding = holding || held != 0.0f;
    if (! anyLevel && ! holding)
    {
        for (size_t s = 0; s < length; ++s)
            chunkHeld[s].fill (0.0f);
        return;
    }

    // Knee and hold-and-fall across all lanes, sample by sample: each held
    // reduction starts from the previous one's. The input lane's threshold is
    // out of reach, so it never holds a reduction.
    const float release = releasePerSample;
    for (size_t s = 0; s < length; ++s)
    {
        // Each lane picks its group's level: selects, not a gather.
        using plim::FloatLanes;
        auto low = FloatLanes::broadcast (levels[0][s]), high = low;
        for (size_t g = 1; g < blendGroups.count; ++g)
        {
            const auto level = FloatLanes::broadcast (levels[g][s]);
            low = FloatLanes::select (groupMask[g].data(), level, low);
            high = FloatLanes::select (groupMask[g].data() + FloatLanes::size, level, high);
        }
        alignas (64) LaneFloats lane;
        low.store (lane.data());
        high.store (lane.data() + FloatLanes::size);
        auto& held = chunkHeld[s];
        for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
        {
            const float gr = plim::kneeGainReductionDb (lane[p] - thresholdDb[p]);
            heldGrDb[p] = plim::holdAndFall (heldGrDb[p], release, gr);
            held[p] = heldGrDb[p];
        }
    }
}

PLIM_LANE_LOOPS void LoudnessMatcher::lookAheadAndSmooth (size_t length) noexcept
{
    // The engine's look-ahead maximum and moving average, on every probe.
    const auto scale = ProbeLanes::broadcast (invSmoothingLength);
    for (size_t s = 0; s < length; ++s)
    {
        const auto maximum = probeMax.push (ProbeLanes::load (chunkHeld[s].data()));
        (probeSmoothing.push (maximum) * scale).store (chunkSmoothed[s].data());
    }
}

PLIM_LANE_LOOPS void LoudnessMatcher::computeProbeOutputs (int numChannels, size_t length) noexcept
{
    // Gains and the clip stage depend on nothing but their own sample, so
    // the samples of the chunk overlap in the processor.
    using plim::FloatLanes;
    const auto channels = static_cast<size_t> (numChannels);
    const auto clipLowWeight = FloatLanes::load (sideLowWeight.data() + clipLanesBegin);
    const auto clipHighWeight = FloatLanes::load (sideHighWeight.data() + clipLanesBegin);
    const auto clipInvThreshold = FloatLanes::load (invThresholdGain.data() + clipLanesBegin);
    const auto clipDrive = FloatLanes::load (driveGain.data() + clipLanesBegin);
    // The knee where a lane has the clip stage, out of reach where it has not.
    alignas (64) LaneFloats knee;
    for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
        knee[p] = clipLane[p] != 0 ? 1.0f : std::numeric_limits<float>::infinity();
    const auto clipKnee = FloatLanes::load (knee.data() + clipLanesBegin);
    for (size_t s = 0; s < length; ++s)
    {
        // The vector exponential gives exactly 1 for a probe that holds no
        // reduction. Between hits whole vectors of probes hold nothing.
        const auto& smoothed = chunkSmoothed[s];
        alignas (64) LaneFloats gain;
        for (size_t begin = 0; begin < static_cast<size_t> (numLanes); begin += laneVector)
        {
            // A smoothed reduction is +0 or positive, never -0, so its bits tell.
            if (anyBitSet (smoothed.data() + begin))
                for (size_t p = begin; p < begin + laneVector; ++p)
                    gain[p] = plim::laneExp (-smoothed[p] * plim::gainReductionToExponent);
            else
                for (size_t p = begin; p < begin + laneVector; ++p)
                    gain[p] = 1.0f;
        }

        for (size_t c = 0; c < channels; ++c)
        {
            alignas (64) LaneFloats output;
            const float a = delayedDry[c][s];
            for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
                output[p] = gain[p] * a;

            // The clip stage on every clip lane at once, kept only where a probe
            // has it and is driven past the knee; elsewhere the output is left as
            // it is. Mostly no probe is, and the curve is not needed at all.
            using plim::FloatLanes;
            const float low = delayedLow[c][s], high = delayedHigh[c][s];
            const auto side = clipLowWeight * low + clipHighWeight * high;
            const auto x = FloatLanes::load (gain.data() + clipLanesBegin) * side * clipInvThreshold;
            const auto driven = x * clipDrive;
            if (anyGreater (abs (driven), clipKnee))
            {
                alignas (64) LaneFloats xs, drivens;
                x.store (xs.data() + clipLanesBegin);
                driven.store (drivens.data() + clipLanesBegin);
                for (size_t p = clipLanesBegin; p < static_cast<size_t> (numLanes); ++p)
                {
                    const float magnitude = std::abs (drivens[p]);
                    const float h = plim::softClipMagnitude (magnitude, plim::laneTanhNonNegative);
                    const float signedH = drivens[p] < 0.0f ? -h : h;
                    const float added = plim::softClipDifference (signedH, xs[p], invDriveGain[p], thresholdGain[p]);
                    output[p] += (magnitude > 1.0f && clipLane[p] != 0) ? added : 0.0f;
                }
            }
            // In double for the K-weighting, converted here where it is one instruction a vector.
            double* lanes = chunkLanes[c][s].data();
            for (size_t p = 0; p < static_cast<size_t> (numLanes); ++p)
                lanes[p] = static_cast<double> (output[p]);
        }
    }
}

PLIM_LANE_LOOPS void LoudnessMatcher::kWeightAndAccumulate (int numChannels, size_t length) noexcept
{
    // Each channel of each lane K-weighted, its square added to the hop's
    // energy. Sixteen lanes at a time run through the whole chunk, four
    // independent filter chains that overlap in the processor. The high-pass
    // has b = 1, -2, 1, so it needs no multiplies there; the results are those
    // of the general section.
    constexpr size_t groupVectors = 4;
    const plim::BiquadCoefficients k = shelf;
    const double ha1 = rlb.a1, ha2 = rlb.a2;
    for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
    {
        for (size_t begin = 0; begin < static_cast<size_t> (numLanes); begin += groupVectors * plim::DoubleLanes::size)
        {
            using plim::DoubleLanes;
            DoubleLanes s1[groupVectors], s2[groupVectors], h1[groupVectors], h2[groupVectors], energy[groupVectors];
            for (size_t v = 0; v < groupVectors; ++v)
            {
                const size_t at = begin + v * DoubleLanes::size;
                s1[v] = DoubleLanes::load (&shelfState1[c][at]);
                s2[v] = DoubleLanes::load (&shelfState2[c][at]);
                h1[v] = DoubleLanes::load (&highPassState1[c][at]);
                h2[v] = DoubleLanes::load (&highPassState2[c][at]);
                energy[v] = DoubleLanes::broadcast (0.0);
            }
            const auto b0 = DoubleLanes::broadcast (k.b0), b1 = DoubleLanes::broadcast (k.b1), b2 = DoubleLanes::broadcast (k.b2);
            const auto a1 = DoubleLanes::broadcast (k.a1), a2 = DoubleLanes::broadcast (k.a2);
            const auto hA1 = DoubleLanes::broadcast (ha1), hA2 = DoubleLanes::broadcast (ha2);
            for (size_t n = 0; n < length; ++n)
            {
                const double* lanes = chunkLanes[c][n].data() + begin;
                for (size_t v = 0; v < groupVectors; ++v)
                {
                    const auto x = DoubleLanes::load (lanes + v * DoubleLanes::size);
                    const auto y = b0 * x + s1[v];
                    s1[v] = b1 * x - a1 * y + s2[v];
                    s2[v] = b2 * x - a2 * y;
                    const auto z = y + h1[v];
                    h1[v] = h2[v] - ((y + y) + hA1 * z); // exactly -2 y - a1 z + h2
                    h2[v] = y - hA2 * z;
                    energy[v] = energy[v] + z * z;
                }
            }
            for (size_t v = 0; v < groupVectors; ++v)
            {
                const size_t at = begin + v * DoubleLanes::size;
                s1[v].store (&shelfState1[c][at]);
                s2[v].store (&shelfState2[c][at]);
                h1[v].store (&highPassState1[c][at]);
                h2[v].store (&highPassState2[c][at]);
                (DoubleLanes::load (&hopEnergy[at]) + energy[v]).store (&hopEnergy[at]);
            }
        }
    }
}

void LoudnessMatcher::computeTargets (Chunk& chunk, size_t length) noexcept
{
    // Interpolation by the ramped knob between the two probes around it, each
    // probe's make-up moving across the hop towards its newest value: for a
    // knob in segment i at fraction f, a straight line in the position in the
    // hop. The same expression for every sample, however the chunk is cut.
    const auto line = [this] (size_t i, double f, int position) {
        const double start = spreadFrom[i] + (spreadFrom[i + 1] - spreadFrom[i]) * f;
        const double du = spreadTo[i] - spreadFrom[i], dv = spreadTo[i + 1] - spreadFrom[i + 1];
        return start + (du + (dv - du) * f) * invHopLength * static_cast<double> (position);
    };
    findSegment (chunk.knob[0]);
    const auto i = static_cast<size_t> (segmentIndex);
    bool still = spreadToValid[i] && spreadToValid[i + 1];
    for (size_t s = 1; s < length; ++s)
        still = still && chunk.knob[s] == chunk.knob[0];
    if (still)
    {
        const double f = segmentFraction;
        for (size_t s = 0; s < length; ++s)
            chunk.target[s] = line (i, f, hopPosition + static_cast<int> (s) + 1);
        return;
    }
    for (size_t s = 0; s < length; ++s)
    {
        findSegment (chunk.knob[s]);
        const auto j = static_cast<size_t> (segmentIndex);
        const int position = hopPosition + static_cast<int> (s) + 1;
        if (spreadToValid[j] && spreadToValid[j + 1])
        {
            chunk.target[s] = line (j, segmentFraction, position);
            continue;
        }
        const double along = position * invHopLength;
        const double applied = chunk.applied[s];
        const double u = spreadToValid[j] ? spreadFrom[j] + (spreadTo[j] - spreadFrom[j]) * along : applied;
        const double v = spreadToValid[j + 1] ? spreadFrom[j + 1] + (spreadTo[j + 1] - spreadFrom[j + 1]) * along : applied;
        chunk.target[s] = u + (v - u) * segmentFraction;
    }
}

void LoudnessMatcher::finishHop (double appliedMakeupDb) noexcept
{
    hopPosition = 0;
    pastHops[static_cast<size_t> (nextHopSlot)] = hopEnergy;
    nextHopSlot = (nextHopSlot + 1) % hopsPerBlock;
    hopsHeld = std::min (hopsHeld + 1, hopsPerBlock);
    hopEnergy.fill (0.0);

    if (hopsHeld == hopsPerBlock)
    {
        const double perSample = 1.0 / (static_cast<double> (hopLength) * hopsPerBlock);
        const auto energyOf = [this, perSample] (size_t l) { return (((pastHops[0][l] + pastHops[1][l]) + pastHops[2][l]) + pastHops[3][l]) * perSample; };
        if (materialChanged (energyOf (inputLane)))
            startOver();

        // The averaging time grows during warm-up, as in a fresh meter.
        double m = slowCoeff, o = fastCoeff;
        if (warmupSeconds < slowSeconds)
        {
            const double hopTime = hopLength / sampleRate;
            m = std::min (1.0, hopTime / warmupSeconds);
            o = std::min (1.0, hopTime / (warmupSeconds * fastToSlow));
        }
        for (size_t l = 0; l < static_cast<size_t> (numLanes); ++l)
        {
            const double energy = energyOf (l);
            if (! (energy > absoluteGateEnergy))
                continue;
            absolute1[l] += (energy - absolute1[l]) * m;
            absolute2[l] += (absolute1[l] - absolute2[l]) * o;
            if (! (energy > absolute2[l] * relativeGateRatio))
                continue;
            relative1[l] += (energy - relative1[l]) * m;
            relative2[l] += (relative1[l] - relative2[l]) * o;
        }
    }

    // Each probe moves from the make-up it gives now to its newest one over the next hop.
    const double input = relative2[inputLane];
    for (size_t p = 0; p < static_cast<size_t> (numProbes); ++p)
    {
        spreadFrom[p] = spreadToValid[p] ? spreadTo[p] : appliedMakeupDb;
        const double measured = relative2[p];
        spreadToValid[p] = input > inputPowerFloor && measured > probePowerFloor;
        if (spreadToValid[p])
            spreadTo[p] = std::clamp (powerRatioToDb * std::log (input / measured), minMakeupDb, maxMakeupDb);
    }
}

bool LoudnessMatcher::materialChanged (double inputEnergy) noexcept
{
    // The recent loudness ages on every block, so a pause leaves it as it was.
    const bool sounds = inputEnergy > absoluteGateEnergy;
    recentSum += ((sounds ? inputEnergy : 0.0) - recentSum) * changeCoeff;
    recentWeight += ((sounds ? 1.0 : 0.0) - recentWeight) * changeCoeff;
    if (recentWeight < 1.0e-150)
        recentSum = recentWeight = 0.0;
    if (! sounds)
        return false;
    const double recent = recentSum / recentWeight, learnt = absolute2[inputLane];
    const bool far = learnt > 0.0 && (recent > learnt * changeRatio || recent * changeRatio < learnt);
    farHops = far ? farHops + 1 : 0;
    if (farHops < changeHoldHops)
        return false;
    farHops = 0;
    ++materialChanges;
    return true;
}

void LoudnessMatcher::startOver() noexcept
{
    // Until the fresh means give a make-up, each probe keeps the one it gives
    // now; then it moves across a hop, as every update does.
    absolute1.fill (0.0);
    absolute2.fill (0.0);
    relative1.fill (0.0);
    relative2.fill (0.0);
    warmupSeconds = warmupStartSeconds;
    // The recent loudness starts over too, or the old material in it would
    // count as one more change.
    recentSum = recentWeight = 0.0;
}

double LoudnessMatcher::makeupForProbe (int probe, double appliedMakeupDb) const noexcept
{
    if (probe < 0 || probe >= numProbes)
        return appliedMakeupDb;
    const auto p = static_cast<size_t> (probe);
    if (! spreadToValid[p])
        return appliedMakeupDb;
    return spreadFrom[p] + (spreadTo[p] - spreadFrom[p]) * (hopPosition * invHopLength);
}
} // namespace plim
