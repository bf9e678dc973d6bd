/*
 * Limits up to two channels in place with a short look-ahead, clips the side-chain band at high
 * knob settings, and applies a make-up gain that brings the loudness back to the input's. prepare
 * must run first: it sizes the buffers and ends in reset. For each sample, process finds the gain
 * reduction and hands the same samples to matchStep, which runs fifteen fixed knob positions side
 * by side and measures how loud each would be. Every 100 ms finishHop turns those measurements
 * into a make-up per position, and matchStep interpolates between the two around the knob. Knob,
 * make-up and audio pass through delays of equal length, so they meet again at the output.
 */
#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
// Falls evenly from 0 dB at knob 0 to -36 dB at knob 100, so knob 50 gives -18 dB.
float lawThreshold (float k) { return (k * -36.0f) / 100.0f; }
// Selects the side-chain: the low filter alone up to knob 60, the high filter alone from 80, and a
// mix between, so 70 gives 0.5.
float lawBlend (float k) { return std::clamp ((k - 60.0f) / 20.0f, 0.0f, 1.0f); }
float lawDrive (float k)
{
    // Zero up to knob 65, then a square law that reaches 9 dB at 100. Knob 82.5 gives r = 0.5 and
    // so 2.25 dB. A result of zero also switches the clip stage off.
    const float r = (k - 65.0f) / 35.0f;
    return r > 0.0f ? 9.0f * r * r : 0.0f;
}
// The floor keeps log10 away from zero: silence reads as -180 dB, which the gate in matchStep
// relies on to tell it from sound.
float toDb (float x) { return 20.0f * std::log10 (std::max (1.0e-9f, x)); }
// Takes the level above the threshold in dB and returns the reduction. The 3 dB wide curve meets
// both straight parts in value and slope: 0 at -1.5, 0.375 at 0 and 1.5 at 1.5. Above that the
// whole excess is removed.
float knee (float e)
{
    if (e <= -1.5f)
        return 0.0f;
    if (e < 1.5f)
        return (e + 1.5f) * (e + 1.5f) / 6.0f;
    return e;
}
double section (const plim::BiquadCoefficients& c, double& s1, double& s2, double x)
{
    const double y = c.b0 * x + s1;
    // s1 needs the old s2, so these two state updates can't change places.
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}
// The knob positions the probes run at. They must rise strictly, since the interpolation divides
// by the distance between neighbours, and they lie closer together from 60 up, where blend and
// drive change.
const float positions[15] = { 0, 10, 20, 30, 40, 50, 60, 65, 70, 75, 80, 85, 90, 95, 100 };
} // namespace

void ReferenceEngine::prepare (double sampleRate, int numChannels)
{
    fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    channels = std::clamp (numChannels, 1, 2);
    lookahead = std::max (1, (int) std::lround (0.0015 * fs));
    // No longer than the look-ahead, so the average has filled with a peak's reduction by the time
    // the peak leaves the delay. At 48 kHz the look-ahead is 72 samples and the average 12: the
    // peak stays in the 73-sample maximum until the very sample it is output.
    smoothingLength = std::clamp ((int) std::lround (0.00025 * fs), 1, lookahead);
    windowLength = lookahead + 1;
    delayLength = lookahead + 1;
    // Release is a straight line in dB, 200 dB per second whatever the rate.
    releasePerSample = (float) (200.0 / fs);
    rampLength = std::max (1, (int) std::lround (0.02 * fs));

    dryDelay.assign ((size_t) (channels * delayLength), 0.0f);
    sidechainDelay.assign ((size_t) (channels * delayLength), 0.0f);
    knobDelay.assign ((size_t) delayLength, 0.0f);
    makeupDelay.assign ((size_t) delayLength, 0.0);
    dequeValues.assign ((size_t) (windowLength + 1), 0.0f);
    dequeStamps.assign ((size_t) (windowLength + 1), 0u);
    smoothingRing.assign ((size_t) smoothingLength, 0.0f);

    low = plim::FourthOrderHighPass::butterworth (942.4777960769379, fs);
    high = plim::FourthOrderHighPass::butterworth (1884.9555921538758, fs);

    shelf = plim::makeKWeightingShelf (fs);
    rlb = plim::makeKWeightingHighPass (fs);
    hopLength = std::max (1, (int) std::lround (0.1 * fs));
    // Per-hop coefficients for time constants of 8 s and 2.5 s, about 0.0124 and 0.0392. They take
    // over once the warm-up in finishHop is done.
    slowCoeff = 1.0 - std::exp (-(hopLength / fs) / 8.0);
    fastCoeff = 1.0 - std::exp (-(hopLength / fs) / 2.5);
    gateLength = std::max (1, (int) std::lround (fs));
    // The gate's peak hold falls by 1 dB per second.
    peakDecayPerSample = (float) (1.0 / fs);
    for (int i = 0; i < 15; ++i)
    {
        Probe& p = probes[(size_t) i];
        const float k = positions[i];
        p.position = k;
        p.thresholdDb = lawThreshold (k);
        p.invThresholdGain = std::pow (10.0f, -p.thresholdDb / 20.0f);
        p.thresholdGain = std::pow (10.0f, p.thresholdDb / 20.0f);
        p.driveGain = std::pow (10.0f, lawDrive (k) / 20.0f);
        p.invDriveGain = 1.0f / p.driveGain;
        p.clipOn = lawDrive (k) > 0.0f;
        p.blend = lawBlend (k);
    }
    reset();
}

// Clears audio, filter and envelope state but keeps what was learnt: the probes' slow means, their
// make-up, the warm-up time and the applied make-up all carry on. A running knob ramp is cut short
// at its target.
void ReferenceEngine::reset()
{
    std::fill (dryDelay.begin(), dryDelay.end(), 0.0f);
    std::fill (sidechainDelay.begin(), sidechainDelay.end(), 0.0f);
    std::fill (smoothingRing.begin(), smoothingRing.end(), 0.0f);
    std::fill (knobDelay.begin(), knobDelay.end(), knobTarget);
    writeIndex = 0;
    for (auto& s : lowState)
        std::fill (s, s + 4, 0.0);
    for (auto& s : highState)
        std::fill (s, s + 4, 0.0);
    heldGrDb = 0.0f;
    dequeHead = dequeCount = 0;
    sampleCounter = 0;
    smoothingPos = 0;
    smoothingSum = 0.0;
    knobCurrent = knobTarget;
    rampStep = 0.0f;
    rampRemaining = 0;
    // Outside the 0 to 100 knob range, so the first sample differs from it and both sets of
    // knob-derived values are worked out afresh.
    detectorKnob = outputKnob = -1.0f;
    blockMaxGrDb = blockClipPeakDb = 0.0f;

    for (auto& c : inputKState)
        std::fill (c, c + 4, 0.0);
    for (auto& c : history)
        for (auto& row : c)
            row.assign ((size_t) (lookahead + 1), 0.0f);
    for (auto& p : probes)
    {
        p.heldGrDb = 0.0f;
        for (auto& c : p.kState)
            std::fill (c, c + 4, 0.0);
        p.heldHistory.assign ((size_t) (lookahead + 1), 0.0f);
        p.smoothingRing.assign ((size_t) smoothingLength, 0.0f);
        p.smoothingPos = 0;
        p.smoothingSum = 0.0f;
        // hopPosition returns to zero below, which would throw the make-up back to the start of
        // its ramp. The start is therefore moved to the point reached: halfway from 2 to 4 dB it
        // becomes 3.
        if (p.makeupValid)
            p.makeupFrom += (p.makeupTo - p.makeupFrom) * ((double) hopPosition / hopLength);
    }
    // Before the first sound: silence.
    hops.assign (4, std::array<double, 16> {});
    hopEnergy.fill (0.0);
    hopPosition = 0;
    atRest = true;
    peakHoldDb = -200.0f;
    gateRemaining = 0;
    // Filled with the applied value, so the output holds its make-up until the first new target
    // has passed through the delay.
    std::fill (makeupDelay.begin(), makeupDelay.end(), appliedMakeupDb);
    appliedMakeupGain = (float) std::pow (10.0, appliedMakeupDb / 20.0);
}

void ReferenceEngine::setKnobNow (float value)
{
    knobCurrent = knobTarget = value;
    rampRemaining = 0;
    // The delayed knob jumps too, otherwise the clip stage would keep the old setting for one
    // look-ahead.
    std::fill (knobDelay.begin(), knobDelay.end(), value);
}

// Ramps in a straight line over 20 ms from wherever the knob is now. A call during a ramp starts a
// full new one from that point.
void ReferenceEngine::setKnobTarget (float value)
{
    knobTarget = value;
    rampRemaining = rampLength;
    rampStep = (value - knobCurrent) / (float) rampLength;
}

// Returns one sample's K-weighted energy. The state holds two values for each of the two filters
// and must belong to one channel of one signal, called once per sample in order.
double ReferenceEngine::kWeightedSquare (float x, double* state) const
{
    const double y = section (shelf, state[0], state[1], (double) x);
    const double z = section (rlb, state[2], state[3], y);
    return z * z;
}

double ReferenceEngine::makeupForProbe (int i) const
{
    const Probe& p = probes[(size_t) i];
    // A probe without a measurement answers with the make-up in use, so it doesn't pull the result
    // anywhere.
    if (! p.makeupValid)
        return appliedMakeupDb;
    return p.makeupFrom + (p.makeupTo - p.makeupFrom) * ((double) hopPosition / hopLength);
}

// Two one-pole means in series; the second follows the first after its update. With both
// coefficients at 1 the energy passes straight through.
void ReferenceEngine::accumulate (double energy, double& mean1, double& mean2, double m, double o)
{
    mean1 += (energy - mean1) * m;
    mean2 += (mean1 - mean2) * o;
}

// Every 100 ms: the 400 ms block of each lane, gated as BS.1770 gates, into
// its slow means; then each probe's make-up moves towards the new ratio.
void ReferenceEngine::finishHop()
{
    hops.push_back (hopEnergy);
    // reset leaves four silent hops, so this keeps exactly the latest four: a 400 ms block that
    // slides on by 100 ms.
    if (hops.size() > 4)
        hops.erase (hops.begin());
    hopEnergy.fill (0.0);
    hopPosition = 0;

    double m = slowCoeff, o = fastCoeff;
    if (warmupSeconds < 8.0)
    {
        // Early on, the averaging time is the warm-up itself, so the first blocks weigh heavily.
        // At 0.4 s the coefficients are 0.25 and 0.8; at 8 s they are 0.0125 and 0.04, close to
        // the fixed ones, so the handover is smooth.
        m = std::min (1.0, (hopLength / fs) / warmupSeconds);
        o = std::min (1.0, (hopLength / fs) / (warmupSeconds * 0.3125));
    }
    const double absoluteGate = std::pow (10.0, (-70.0 + 0.691) / 10.0);
    if (hops.size() == 4)
    {
        // A change of material: the input's one-second loudness 15 dB or more
        // from its absolutely gated slow mean for ten blocks above the gate in
        // a row starts every mean over, warm-up included.
        double inputEnergy = 0.0;
        for (const auto& hop : hops)
            inputEnergy += hop[15];
        inputEnergy /= 4.0 * hopLength;
        const bool sounds = inputEnergy > absoluteGate;
        const double recentCoeff = 1.0 - std::exp (-(hopLength / fs) / 1.0);
        // Sum and weight decay together, so a pause leaves their quotient, the recent loudness, as
        // it was. Both are cleared when tiny. A sounding block lifts the weight to at least
        // recentCoeff, which keeps the division below away from zero.
        recentSum += ((sounds ? inputEnergy : 0.0) - recentSum) * recentCoeff;
        recentWeight += ((sounds ? 1.0 : 0.0) - recentWeight) * recentCoeff;
        if (recentWeight < 1e-150)
            recentSum = recentWeight = 0.0;
        if (sounds)
        {
            const double recent = recentSum / recentWeight, ratio = std::pow (10.0, 1.5);
            // 15 dB is a power ratio of about 31.6. Against a mean of 0.1, far means above 3.16 or
            // below 0.00316. An empty mean is never far.
            const bool far = inputAbsolute2 > 0.0 && (recent > inputAbsolute2 * ratio || recent * ratio < inputAbsolute2);
            farHops = far ? farHops + 1 : 0;
            if (farHops >= (int) std::lround (1.0 / (hopLength / fs)))
            {
                for (auto& p : probes)
                    p.absolute1 = p.absolute2 = p.relative1 = p.relative2 = 0.0;
                inputAbsolute1 = inputAbsolute2 = inputRelative1 = inputRelative2 = 0.0;
                warmupSeconds = 0.4;
                recentSum = recentWeight = 0.0;
                farHops = 0;
                // The coefficients above came from the old warm-up time. They are taken again here
                // so that the current block, accumulated below, already counts as the first of the
                // new material.
                m = std::min (1.0, (hopLength / fs) / warmupSeconds);
                o = std::min (1.0, (hopLength / fs) / (warmupSeconds * 0.3125));
            }
        }

        for (int lane = 0; lane < 16; ++lane)
        {
            double sum = 0.0;
            for (const auto& hop : hops)
                sum += hop[(size_t) lane];
            const double energy = sum / (4.0 * hopLength);
            // Lanes 0 to 14 are the probes and lane 15 is the input. Each is gated against its own
            // mean.
            double& a1 = lane < 15 ? probes[(size_t) lane].absolute1 : inputAbsolute1;
            double& a2 = lane < 15 ? probes[(size_t) lane].absolute2 : inputAbsolute2;
            double& r1 = lane < 15 ? probes[(size_t) lane].relative1 : inputRelative1;
            double& r2 = lane < 15 ? probes[(size_t) lane].relative2 : inputRelative2;
            if (energy > absoluteGate)
            {
                accumulate (energy, a1, a2, m, o);
                // Within 10 dB of the absolutely gated mean, which must already include this
                // block.
                if (energy > a2 * 0.1)
                    accumulate (energy, r1, r2, m, o);
            }
        }
    }

    for (auto& p : probes)
    {
        // Must come before makeupValid is renewed: the new ramp starts where the last one ended,
        // or at the applied make-up if the probe had none.
        p.makeupFrom = p.makeupValid ? p.makeupTo : appliedMakeupDb;
        p.makeupValid = inputRelative2 > 1e-10 && p.relative2 > 1e-16;
        // Input over probe power in dB: 0.04 against 0.01 gives about 6 dB. The two minimum powers
        // above keep the logarithm finite.
        if (p.makeupValid)
            p.makeupTo = std::clamp (10.0 * std::log10 (inputRelative2 / p.relative2), -12.0, 36.0);
    }
}

// Takes one sample per channel of the input and both filter outputs, with their peak levels in dB,
// and returns the make-up target for the undelayed knob. process delays that target by the
// look-ahead.
double ReferenceEngine::matchStep (const float* x, const float* u, const float* v, float du, float dv, int n)
{
    // Until the first sound after a reset nothing moves.
    bool silent = true;
    for (int c = 0; c < n; ++c)
        silent = silent && x[c] == 0.0f && u[c] == 0.0f && v[c] == 0.0f;
    // Hops are counted from the first sound, so leading silence, however long, doesn't shift the
    // 100 ms grid.
    if (atRest && silent)
    {
        const float t = knobCurrent;
        int i = 0;
        while (i < 13 && t > positions[i + 1])
            i++;
        const double mu = makeupForProbe (i), mv = makeupForProbe (i + 1);
        return mu + (mv - mu) * ((t - positions[i]) / (positions[i + 1] - positions[i]));
    }
    atRest = false;

    // The 150 Hz gate sets only how fast a fresh instance averages.
    peakHoldDb = std::max (peakHoldDb - peakDecayPerSample, du);
    // Any level within 15 dB of the hold keeps the gate open for another second. The -170 dB limit
    // shuts out silence, which would pass once the hold had sunk far enough.
    if (du > peakHoldDb - 15.0f && du > -170.0f)
        gateRemaining = gateLength;
    if (gateRemaining > 0)
    {
        gateRemaining--;
        // Grows at half speed: a second of open gate adds 0.5 s.
        if (warmupSeconds < 8.0)
            warmupSeconds = std::min (warmupSeconds + 0.5 / fs, 8.0);
    }

    // The input as the output stage sees it, the look-ahead later.
    float xd[2], ud[2], vd[2];
    for (int c = 0; c < n; ++c)
    {
        const float now[3] = { x[c], u[c], v[c] };
        float* delayed[3] = { &xd[c], &ud[c], &vd[c] };
        for (int row = 0; row < 3; ++row)
        {
            auto& h = history[c][row];
            h.push_back (now[row]);
            h.erase (h.begin());
            *delayed[row] = h.front();
        }
    }

    // Measured on the delayed input, so this lane and the probes cover the same samples.
    for (int c = 0; c < n; ++c)
        hopEnergy[15] += kWeightedSquare (xd[c], inputKState[c]);

    for (auto& probe : probes)
    {
        const float t = probe.blend;
        float level;
        if (t >= 1.0f)
            level = dv;
        else if (t > 0.0f)
        {
            float w = 0.0f;
            for (int ch = 0; ch < n; ++ch)
                w = std::max (w, t * std::abs (v[ch]) + (1.0f - t) * std::abs (u[ch]));
            level = toDb (w);
        }
        else
            level = du;
        const float gr = knee (level - probe.thresholdDb);
        probe.heldGrDb = std::max (probe.heldGrDb - releasePerSample, gr);
        if (probe.heldGrDb < 0.0f)
            probe.heldGrDb = 0.0f;

        // The engine's look-ahead maximum and moving average.
        probe.heldHistory.push_back (probe.heldGrDb);
        probe.heldHistory.erase (probe.heldHistory.begin());
        const float maximum = *std::max_element (probe.heldHistory.begin(), probe.heldHistory.end());
        probe.smoothingSum += maximum - probe.smoothingRing[(size_t) probe.smoothingPos];
        probe.smoothingRing[(size_t) probe.smoothingPos] = maximum;
        probe.smoothingPos++;
        if (probe.smoothingPos == smoothingLength)
        {
            probe.smoothingPos = 0;
            probe.smoothingSum = 0.0f;
            // Summing afresh once per turn of the ring stops rounding errors from building up in
            // the running sum.
            for (int k = 0; k < smoothingLength; ++k)
                probe.smoothingSum += probe.smoothingRing[(size_t) k];
        }
        const float smoothed = probe.smoothingSum * (1.0f / (float) smoothingLength);
        // The factor is ln(10)/20, which turns dB into a natural exponent: 6 dB gives a gain of
        // about 0.5.
        const float gain = std::exp (-smoothed * 0.115129255f);

        const size_t lane = (size_t) (&probe - probes.data());
        for (int c = 0; c < n; ++c)
        {
            float out = gain * xd[c];
            if (probe.clipOn)
            {
                const float s = (1.0f - t) * ud[c] + t * vd[c];
                const float xs = gain * s * probe.invThresholdGain;
                const float y = xs * probe.driveGain;
                if (std::abs (y) > 1.0f)
                {
                    // Leaves the straight line at 1 with the same slope and levels off at 1.5. A
                    // driven sample of 1.5 becomes about 1.38.
                    float h = 1.0f + 0.5f * std::tanh (2.0f * (std::abs (y) - 1.0f));
                    if (y < 0.0f)
                        h = -h;
                    // Adds only the difference that clipping makes to the side-chain, so the rest
                    // of the signal passes unclipped.
                    out += (h * probe.invDriveGain - xs) * probe.thresholdGain;
                }
            }
            hopEnergy[lane] += kWeightedSquare (out, probe.kState[c]);
        }
    }

    hopPosition++;
    const float t = knobCurrent;
    int i = 0;
    while (i < 13 && t > positions[i + 1])
        i++;
    // Read before finishHop, while hopPosition can equal hopLength: the hop's last sample then
    // lands exactly on makeupTo.
    const double mu = makeupForProbe (i);
    const double mv = makeupForProbe (i + 1);
    const float f = (t - positions[i]) / (positions[i + 1] - positions[i]);
    if (hopPosition == hopLength)
        finishHop();
    return mu + (mv - mu) * f;
}

void ReferenceEngine::process (float* const* data, int numChannels, int numSamples)
{
    const int n = std::min (numChannels, channels);
    const int d = delayLength;
    float blockMax = 0.0f, clipPeak = 1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        if (rampRemaining > 0)
        {
            rampRemaining--;
            // The last step takes the target itself, so rounding in the steps can't leave the knob
            // slightly off.
            knobCurrent = rampRemaining == 0 ? knobTarget : knobCurrent + rampStep;
        }
        if (knobCurrent != detectorKnob)
        {
            detectorKnob = knobCurrent;
            const float k = std::clamp (knobCurrent, 0.0f, 100.0f);
            thresholdDb = lawThreshold (k);
            kneeStart = std::pow (10.0f, (thresholdDb - 1.5f) / 20.0f);
            sidechainBlend = lawBlend (k);
        }

        float x[2], u[2], v[2], s[2];
        float detector = 0.0f, pu = 0.0f, pv = 0.0f;
        const float g = sidechainBlend;
        for (int c = 0; c < n; ++c)
        {
            // A NaN or infinity would stay in the recursive filters' state, so it enters as
            // silence.
            x[c] = std::isfinite (data[c][i]) ? data[c][i] : 0.0f;
            double l = section (low.first, lowState[c][0], lowState[c][1], (double) x[c]);
            l = section (low.second, lowState[c][2], lowState[c][3], l);
            double h = section (high.first, highState[c][0], highState[c][1], (double) x[c]);
            h = section (high.second, highState[c][2], highState[c][3], h);
            u[c] = (float) l;
            v[c] = (float) h;
            if (g <= 0.0f)
            {
                s[c] = u[c];
                detector = std::max (detector, std::abs (u[c]));
            }
            else if (g >= 1.0f)
            {
                s[c] = v[c];
                detector = std::max (detector, std::abs (v[c]));
            }
            else
            {
                s[c] = (1.0f - g) * u[c] + g * v[c];
                // Mixes magnitudes, not samples, so opposite signs can't hide a peak: 0.5 and -0.5
                // at an even mix give s = 0 but a detector of 0.5.
                detector = std::max (detector, (1.0f - g) * std::abs (u[c]) + g * std::abs (v[c]));
            }
            pu = std::max (pu, std::abs (u[c]));
            pv = std::max (pv, std::abs (v[c]));
        }

        const float levelDb = toDb (detector);
        const float du = toDb (pu);
        const float dv = toDb (pv);
        const float gr = detector > kneeStart ? knee (levelDb - thresholdDb) : 0.0f;
        heldGrDb = std::max (heldGrDb - releasePerSample, gr);
        if (heldGrDb < 0.0f)
            heldGrDb = 0.0f;

        const int slots = windowLength + 1;
        // Keeps the queue falling from head to tail, so the head is the window's maximum. Older
        // values no larger than the new one can never be the maximum again.
        while (dequeCount > 0 && dequeValues[(size_t) ((dequeHead + dequeCount - 1) % slots)] <= heldGrDb)
            dequeCount--;
        dequeValues[(size_t) ((dequeHead + dequeCount) % slots)] = heldGrDb;
        dequeStamps[(size_t) ((dequeHead + dequeCount) % slots)] = sampleCounter;
        dequeCount++;
        // The unsigned difference stays right when the counter wraps. The entry just added has age
        // 0, so the queue can't run empty here.
        while (sampleCounter - dequeStamps[(size_t) dequeHead] >= (std::uint32_t) windowLength)
        {
            dequeHead = (dequeHead + 1) % slots;
            dequeCount--;
        }
        sampleCounter++;
        const float maximum = dequeValues[(size_t) dequeHead];

        smoothingSum += (double) maximum - (double) smoothingRing[(size_t) smoothingPos];
        smoothingRing[(size_t) smoothingPos] = maximum;
        smoothingPos++;
        if (smoothingPos == smoothingLength)
        {
            smoothingPos = 0;
            smoothingSum = 0.0;
            for (int k = 0; k < smoothingLength; ++k)
                smoothingSum += (double) smoothingRing[(size_t) k];
        }
        const float j = (float) (smoothingSum / smoothingLength);
        const float gain = std::exp (-j * 0.115129255f);
        blockMax = std::max (blockMax, j);

        // The slot after the one being written is the oldest, exactly one look-ahead back.
        const int r = (writeIndex + 1) % d;
        knobDelay[(size_t) writeIndex] = knobCurrent;
        const float kd = knobDelay[(size_t) r];
        // The clip stage follows the delayed knob, because the audio leaving now was measured with
        // the knob as it stood one look-ahead ago.
        if (kd != outputKnob)
        {
            outputKnob = kd;
            const float k = std::clamp (kd, 0.0f, 100.0f);
            const float t = lawThreshold (k);
            const float rd = lawDrive (k);
            invThresholdGain = std::pow (10.0f, -t / 20.0f);
            thresholdGain = std::pow (10.0f, t / 20.0f);
            driveGain = std::pow (10.0f, rd / 20.0f);
            invDriveGain = 1.0f / driveGain;
            clipOn = rd > 0.0f;
        }

        // Runs before appliedMakeupDb is renewed, so probes without a measurement answer with the
        // previous sample's value.
        const double target = matchStep (x, u, v, du, dv, n);
        makeupDelay[(size_t) writeIndex] = target;
        const double m = makeupDelay[(size_t) r];
        if (m != appliedMakeupDb)
        {
            appliedMakeupDb = m;
            appliedMakeupGain = (float) std::pow (10.0, m / 20.0);
        }

        for (int c = 0; c < n; ++c)
        {
            dryDelay[(size_t) (c * d + writeIndex)] = x[c];
            sidechainDelay[(size_t) (c * d + writeIndex)] = s[c];
            float y = gain * dryDelay[(size_t) (c * d + r)];
            if (clipOn)
            {
                const float xs = gain * sidechainDelay[(size_t) (c * d + r)] * invThresholdGain;
                const float yd = xs * driveGain;
                if (std::abs (yd) > 1.0f)
                {
                    float h = 1.0f + 0.5f * std::tanh (2.0f * (std::abs (yd) - 1.0f));
                    if (yd < 0.0f)
                        h = -h;
                    y += (h * invDriveGain - xs) * thresholdGain;
                    clipPeak = std::max (clipPeak, std::abs (yd));
                }
            }
            data[c][i] = y * appliedMakeupGain;
        }
        writeIndex = r;
    }
    blockMaxGrDb = blockMax;
    // The largest driven level in dB. clipPeak starts at 1, so a block without clipping reports 0.
    blockClipPeakDb = 20.0f * std::log10 (clipPeak);
}
