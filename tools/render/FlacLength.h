#pragma once

#include <JuceHeader.h>

namespace plim
{
// How many sample frames of a FLAC file actually decode, whatever its header
// says: the decoder runs to the end or to the first damage, keeping nothing.
// Returns -1 when the file cannot be opened as FLAC at all.
juce::int64 decodableFlacFrames (const juce::File& file);
} // namespace plim
