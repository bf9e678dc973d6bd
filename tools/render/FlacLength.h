#pragma once

#include <JuceHeader.h>

namespace plim
{
// What decoding a FLAC file finds, whatever its header says: the decoder runs
// to the end, keeping nothing but counts.
struct FlacCheck
{
    bool opened = false; // false: not a FLAC stream the decoder accepts
    juce::int64 frames = 0; // sample frames that decoded
    int errors = 0; // lost sync, bad frame headers, frame checksum mismatches
    juce::String firstError; // the decoder's name for the first one
    bool errorBeforeEnd = false; // good frames followed damage: audio is missing inside, not only at the end
    bool md5Mismatch = false; // every frame decoded, but not to the audio the file's checksum was made of

    // Damage past which the audio would be shifted or wrong, not merely short.
    bool damagedInside() const noexcept { return errorBeforeEnd || md5Mismatch; }
};

FlacCheck checkFlac (const juce::File& file);
} // namespace plim
