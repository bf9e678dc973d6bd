#include "WavLayout.h"

namespace plim
{
namespace
{
    constexpr int wavePcm = 1;
    constexpr int waveFloat = 3;
    constexpr int waveExtensible = 0xfffe;

    juce::uint32 tag (const char* text) { return juce::ByteOrder::littleEndianInt (text); }
} // namespace

std::optional<WavLayout> readWavLayout (juce::InputStream& in)
{
    const auto riff = static_cast<juce::uint32> (in.readInt());
    in.readInt(); // the file's size: not trusted, the chunk walk stops at the end
    if ((riff != tag ("RIFF") && riff != tag ("RF64")) || static_cast<juce::uint32> (in.readInt()) != tag ("WAVE"))
        return std::nullopt;

    WavLayout layout;
    bool haveFormat = false;
    juce::uint64 rf64DataBytes = 0;

    while (! in.isExhausted())
    {
        const auto id = static_cast<juce::uint32> (in.readInt());
        const juce::uint64 size = static_cast<juce::uint32> (in.readInt());
        const auto start = in.getPosition();

        if (id == tag ("ds64") && size >= 16)
        {
            in.readInt64(); // the RIFF size
            rf64DataBytes = static_cast<juce::uint64> (in.readInt64());
        }
        else if (id == tag ("fmt ") && size >= 16)
        {
            layout.formatTag = static_cast<juce::uint16> (in.readShort());
            layout.numChannels = static_cast<juce::uint16> (in.readShort());
            layout.sampleRate = static_cast<juce::uint32> (in.readInt());
            in.readInt(); // bytes per second
            layout.blockAlign = static_cast<juce::uint16> (in.readShort());
            layout.bitsPerSample = static_cast<juce::uint16> (in.readShort());
            if (layout.formatTag == waveExtensible && size >= 40)
            {
                in.skipNextBytes (8); // extension size, valid bits, channel mask
                layout.formatTag = static_cast<juce::uint16> (in.readShort());
            }
            haveFormat = true;
        }
        else if (id == tag ("data"))
        {
            if (! haveFormat || (layout.formatTag != wavePcm && layout.formatTag != waveFloat) || layout.numChannels <= 0
                || layout.blockAlign <= 0)
                return std::nullopt;
            layout.dataOffset = start;
            layout.declaredDataBytes = (size == 0xffffffffu && rf64DataBytes > 0) ? rf64DataBytes : size;
            return layout;
        }

        // Chunks are padded to an even size.
        if (! in.setPosition (start + static_cast<juce::int64> (size + (size & 1))))
            break;
    }
    return std::nullopt;
}
} // namespace plim
