#pragma once

#include "RenderOptions.h"

#include <atomic>
#include <functional>

namespace plim
{
struct RenderReport
{
    juce::String source; // file name, or "built-in demo"
    juce::String output;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;
    int bitsPerSample = 0; // of the output
    bool floatingPoint = false;
    int inputBitsPerSample = 0; // 64-bit float input is written as 32-bit float
    int latencySamples = 0;
    float knob = 0.0f;
    bool bypassed = false;
    bool keptLatency = false;
    float inputPeakDb = -100.0f;
    float outputPeakDb = -100.0f; // of the rendered samples, before the file's format cuts them
    juce::int64 clippedSamples = 0; // beyond full scale in an integer output, so cut to it
    float maxGainReductionDb = 0.0f;
    float finalMakeupDb = 0.0f;
    double inputLufs = 0.0;
    double outputLufs = 0.0;
};

struct RenderResult
{
    bool ok = false;
    bool cancelled = false;
    juce::String error; // one line naming the problem
    juce::StringArray warnings; // one line each: damage the render went on past
    RenderReport report;
};

using ProgressCallback = std::function<void (double fraction)>;

// Runs the processor over options' input, as a host would, a block at a time
// from the input file to the output file, and writes the output atomically: a
// temporary file beside the target, renamed at the end.
RenderResult render (const RenderOptions& options,
                     const ProgressCallback& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

// The processing alone, as render runs it: pull fills the first numFrames of
// block with the next input frames; push takes numFrames of output from block,
// starting at start, aligned with the input (or delayed by the latency with
// keepLatency). Output has the input's length. Stops early when pull or push
// returns false or cancel is set.
struct StreamedAudio
{
    bool laidOut = false; // the processor took the channel layout
    bool stopped = false; // pull or push refused
    bool cancelled = false;
    int latencySamples = 0;
    float maxGainReductionDb = 0.0f;
    float finalMakeupDb = 0.0f;
};

using PullInput = std::function<bool (juce::AudioBuffer<float>& block, int numFrames)>;
using PushOutput = std::function<bool (const juce::AudioBuffer<float>& block, int start, int numFrames)>;

StreamedAudio processStream (int numChannels, juce::int64 length, double sampleRate, const RenderOptions& options,
                             const PullInput& pull, const PushOutput& push, const ProgressCallback& progress = {},
                             const std::atomic<bool>* cancel = nullptr);

// The same on audio in memory: output has the input's length, or no channels when
// the processor refuses the channel layout.
struct ProcessedAudio
{
    juce::AudioBuffer<float> audio;
    int latencySamples = 0;
    float maxGainReductionDb = 0.0f;
    float finalMakeupDb = 0.0f;
    bool cancelled = false;
};

ProcessedAudio processAudio (const juce::AudioBuffer<float>& input, double sampleRate, const RenderOptions& options,
                             const ProgressCallback& progress = {}, const std::atomic<bool>* cancel = nullptr);

juce::String formatReport (const RenderReport& report);
} // namespace plim
