#pragma once

#include <JuceHeader.h>

namespace plim
{
// An input file read into memory, trusting its header only as far as the file
// reaches: nothing is allocated for samples the file does not hold.
struct InputAudio
{
    juce::String error; // one line; empty when the audio was read
    juce::StringArray warnings; // one line each, for stderr
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

// What kind of file system object this is when it is not a regular file
// ("a folder", "a FIFO (named pipe)", ...), or empty for a regular file. Asks
// the file system without opening anything, so a FIFO cannot block.
juce::String describeNonRegularFile (const juce::File& file);

InputAudio readInputAudio (const juce::File& file);
} // namespace plim
