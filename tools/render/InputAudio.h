#pragma once

#include <JuceHeader.h>

#include <memory>

namespace plim
{
// Hands out an input's samples in order, a piece at a time.
class SampleSource
{
public:
    virtual ~SampleSource() = default;

    // Fills the first numFrames of every channel of dest with the next frames.
    virtual bool read (juce::AudioBuffer<float>& dest, int numFrames) = 0;
};

// An input file opened for reading, trusting its header only as far as the
// file reaches: nothing is read or allocated for samples the file does not hold.
struct InputAudio
{
    juce::String error; // one line; empty when the file opened
    juce::StringArray warnings; // one line each, for stderr
    std::unique_ptr<SampleSource> source;
    int numChannels = 0;
    juce::int64 length = 0; // frames to render
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

// What kind of file system object this is when it is not a regular file
// ("a folder", "a FIFO (named pipe)", ...), or empty for a regular file. Asks
// the file system without opening anything, so a FIFO cannot block.
juce::String describeNonRegularFile (const juce::File& file);

InputAudio openInputAudio (const juce::File& file);

// Audio already in memory, handed out in order.
std::unique_ptr<SampleSource> makeBufferSource (const juce::AudioBuffer<float>& audio);
} // namespace plim
