#pragma once

#include <JuceHeader.h>

#include <optional>

namespace plim
{
// How many sample frames an AIFF or AIFF-C file promises and how many it
// holds, read from its COMM and SSND chunks alone.
struct AiffLength
{
    juce::int64 promised = 0; // the COMM chunk's frame count
    juce::int64 held = 0; // what the SSND chunk and the file's end leave of it
};

// Empty when the stream is not AIFF, or when a chunk it needs is missing.
std::optional<AiffLength> readAiffLength (juce::InputStream& in, juce::int64 fileBytes);
} // namespace plim
