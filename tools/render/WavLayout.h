#pragma once

#include <JuceHeader.h>

#include <optional>

namespace plim
{
// Where a WAV file keeps its samples and how it says they are laid out, read
// from the header alone (RIFF, and RF64 with its 64-bit sizes).
struct WavLayout
{
    int formatTag = 0; // 1 integer PCM, 3 IEEE float (the extensible header's sub-format)
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    juce::int64 dataOffset = 0;
    juce::uint64 declaredDataBytes = 0; // what the header claims, not what the file holds

    bool isFloat() const noexcept { return formatTag == 3; }
};

// What the chunk walk found. A file that is not RIFF/RF64 WAVE at all has
// neither a layout nor damage; a WAV whose chunks cannot be trusted has damage,
// one clause naming it, and is never handed to a reader.
struct WavScan
{
    std::optional<WavLayout> layout;
    juce::String damage;
};

// fileBytes bounds every chunk: a size reaching past the end is damage (or,
// for the data chunk alone, truncation the caller reports).
WavScan scanWav (juce::InputStream& in, juce::int64 fileBytes);
} // namespace plim
