#pragma once

#include "plugin/dsp/Biquad.h"

#include <array>
#include <cstdint>
#include <vector>

// A plain, literal evaluation of the engine and matcher formulas: every step on
// every sample, probes as an array of structs, no shortcuts. The real engine
// must stay within 1e-6 of it.
class ReferenceEngine
{
public:
    void prepare (double sampleRate, int numChannels);
    void setKnobNow (float value);
    void setKnobTarget (float value);
    void process (float* const* channels, int numChannels, int numSamples);

    int lookahead = 66;
    float blockMaxGrDb = 0.0f;
    float blockClipPeakDb = 0.0f;
    double appliedMakeupDb = 0.0;

private:
    struct Probe
    {
        float position = 0.0f, thresholdDb = 0.0f, invThresholdGain = 1.0f, thresholdGain = 1.0f;
        float driveGain = 1.0f, invDriveGain = 1.0f, blend = 0.0f, heldGrDb = 0.0f;
        bool clipOn = false;
        std::vector<float> heldHistory; // the last L + 1 held values
        std::vector<float> smoothingRing; // the moving average: a running sum rebuilt once per lap, in float
        int smoothingPos = 0;
        float smoothingSum = 0.0f;
        double kState[2][4] {};
        double absolute1 = 0.0, absolute2 = 0.0, relative1 = 0.0, relative2 = 0.0;
        double makeupFrom = 0.0, makeupTo = 0.0;
        bool makeupValid = false;
    };

    void reset();
    double matchStep (const float* x, const float* u, const float* v, float du, float dv, int n);
    double makeupForProbe (int i) const;
    double kWeightedSquare (float x, double* state) const;
    void finishHop();
    static void accumulate (double energy, double& mean1, double& mean2, double m, double o);

    double fs = 44100.0;
    int channels = 1, smoothingLength = 11, windowLength = 67, delayLength = 67, rampLength = 1;
    float releasePerSample = 0.0f;

    std::vector<float> dryDelay, sidechainDelay, knobDelay, dequeValues, smoothingRing;
    std::vector<std::uint32_t> dequeStamps;
    std::vector<double> makeupDelay;
    int writeIndex = 0, dequeHead = 0, dequeCount = 0, smoothingPos = 0;
    std::uint32_t sampleCounter = 0;
    double smoothingSum = 0.0;

    plim::FourthOrderHighPass low, high;
    double lowState[2][4] {}, highState[2][4] {};

    float knobCurrent = 30.0f, knobTarget = 30.0f, rampStep = 0.0f;
    int rampRemaining = 0;
    float detectorKnob = -1.0f, thresholdDb = 0.0f, kneeStart = 1.0f, sidechainBlend = 0.0f;
    float outputKnob = -1.0f, invThresholdGain = 1.0f, thresholdGain = 1.0f, driveGain = 1.0f, invDriveGain = 1.0f;
    bool clipOn = false;
    float heldGrDb = 0.0f;
    float appliedMakeupGain = 1.0f;

    std::array<Probe, 15> probes;
    plim::BiquadCoefficients shelf, rlb;
    double inputKState[2][4] {};
    double inputAbsolute1 = 0.0, inputAbsolute2 = 0.0, inputRelative1 = 0.0, inputRelative2 = 0.0;
    double slowCoeff = 0.0, fastCoeff = 0.0, warmupSeconds = 0.4;
    double recentSum = 0.0, recentWeight = 0.0;
    int farHops = 0;
    // The input of each channel for the last L + 1 samples: dry, 150 Hz, 300 Hz.
    std::vector<float> history[2][3];
    // Each lane's K-weighted energy per hop, the oldest first; the input is lane 15.
    std::vector<std::array<double, 16>> hops;
    std::array<double, 16> hopEnergy {};
    int hopLength = 1, hopPosition = 0;
    bool atRest = true;
    float peakHoldDb = -200.0f, peakDecayPerSample = 0.0f;
    int gateLength = 1, gateRemaining = 0;
};
