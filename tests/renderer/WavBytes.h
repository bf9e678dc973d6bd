#pragma once

#include <JuceHeader.h>

namespace plim::testing
{
// The start of a WAV file written byte by byte, for what the framework's writer
// cannot write: "RIFF", the RIFF size, "WAVE" and a 16-byte fmt chunk. The
// caller adds the chunks after it.
inline void writeWavStart (juce::OutputStream& out, juce::uint32 riffBytes, int formatTag, int channels, int rate, int bits)
{
    const int frameBytes = channels * bits / 8;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (riffBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (static_cast<short> (channels));
    out.writeInt (rate);
    out.writeInt (rate * frameBytes);
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (bits));
}
} // namespace plim::testing
