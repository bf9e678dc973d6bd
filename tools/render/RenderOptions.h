#pragma once

#include <JuceHeader.h>

#include "plugin/dsp/KnobParameter.h"

namespace plim
{
struct RenderOptions
{
    juce::File input; // unused with demo
    juce::File output;
    bool demo = false;
    float knob = knob::defaultValue;
    int blockSize = 512;
    bool bypass = false;
    bool keepLatency = false;
    bool force = false;
    bool quiet = false;
};

struct ParsedCommand
{
    enum class Action
    {
        render,
        help,
        version,
        describe,
        error
    };

    Action action = Action::error;
    RenderOptions options;
    juce::String error; // one line, set with Action::error
};

constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 65536;

// Reads the command line (without the program name). Relative paths are
// resolved against workingDirectory.
ParsedCommand parseCommandLine (const juce::StringArray& args, const juce::File& workingDirectory);

juce::String usageText();
} // namespace plim
