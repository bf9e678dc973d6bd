#include "WavLayout.h"

namespace plim
{
namespace
{
    constexpr int wavePcm = 1;
    constexpr int waveFloat = 3;
    constexpr int waveExtensible = 0xfffe;

    juce::uint32 tag (const char* text) { return juce::ByteOrder::littleEndianInt (text); }

    juce::String tagText (juce::uint32 id)
    {
        juce::String text;
        for (int i = 0; i < 4; ++i)
        {
            const auto c = static_cast<char> ((id >> (8 * i)) & 0xff);
            text << (c >= 0x20 && c < 0x7f ? juce::String::charToString (c) : juce::String ("?"));
        }
        return "'" + text + "'";
    }

    bool plausibleTag (juce::uint32 id)
    {
        for (int i = 0; i < 4; ++i)
            if (const auto c = (id >> (8 * i)) & 0xff; c < 0x20 || c >= 0x7f)
                return false;
        return true;
    }

    // The framework's reader allocates these chunks whole at the size they claim,
    // and reads on into a failed allocation: they are held to what such metadata
    // can need (a broadcast header's history, cue points, sampler loops).
    constexpr juce::uint64 largestWholeChunk = 4u << 20;

    bool allocatedWhole (juce::uint32 id)
    {
        return id == tag ("bext") || id == tag ("smpl") || id == tag ("inst") || id == tag ("INST") || id == tag ("cue ");
    }

    juce::uint32 tagAt (juce::InputStream& in, juce::int64 position)
    {
        return in.setPosition (position) ? static_cast<juce::uint32> (in.readInt()) : 0u;
    }

    juce::String checkFormat (const WavLayout& layout)
    {
        const bool isFloat = layout.formatTag == waveFloat;
        const int bits = layout.bitsPerSample;
        if (isFloat && bits != 32 && bits != 64)
            return "the header says IEEE float with " + juce::String (bits) + " bits per sample (float samples have 32 or 64)";
        if (! isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "the header says " + juce::String (bits) + "-bit integer samples (8, 16, 24 or 32 can be read)";
        if (layout.numChannels <= 0 || layout.blockAlign != layout.numChannels * bits / 8)
            return "the header says " + juce::String (layout.numChannels) + " channels of " + juce::String (bits)
                   + " bits in frames of " + juce::String (layout.blockAlign) + " bytes";
        return {};
    }

    // The walk over a RIFF file's chunks after its header: what it found, and the
    // damage that makes the file untrustworthy.
    struct ChunkWalk
    {
        ChunkWalk (juce::InputStream& stream, juce::int64 bytes) : in (stream), fileBytes (bytes) {}

        void run (juce::String& damage)
        {
            for (juce::int64 start = 12; start + 8 <= fileBytes;)
                if (! step (start, damage))
                    break;
        }

        WavLayout layout;
        bool haveFormat = false;
        bool haveData = false;

    private:
        // One chunk at start, which moves on to the next; false where the walk ends.
        bool step (juce::int64& start, juce::String& damage)
        {
            const auto id = tagAt (in, start);
            const juce::uint64 size = static_cast<juce::uint32> (in.readInt());
            const auto body = start + 8;
            const auto end = body + static_cast<juce::int64> (size);

            if (! plausibleTag (id))
            {
                // Past the audio, the framework's reader stops at what it does not know as well.
                if (! haveData)
                    damage = "unreadable chunk header at byte " + juce::String (start);
                return false;
            }

            if (id == tag ("data"))
                return takeData (start, body, size, damage);

            if (end > fileBytes)
            {
                // Metadata cut short after the audio: nothing reads it whole.
                if (! haveData || allocatedWhole (id))
                    damage = "the " + tagText (id) + " chunk at byte " + juce::String (start) + " claims " + juce::String (size)
                             + " bytes, more than the file holds after it (" + juce::String (fileBytes - body) + ")"
                             + (haveData ? "" : "; no audio found");
                return false;
            }

            if (allocatedWhole (id) && size > largestWholeChunk)
            {
                damage = "the " + tagText (id) + " chunk at byte " + juce::String (start) + " claims " + juce::String (size)
                         + " bytes, more than such metadata can need";
                return false;
            }

            readChunk (id, size);

            // Chunks are padded to an even size; a writer that left the pad byte out
            // puts the next chunk one byte early.
            const auto next = end + static_cast<juce::int64> (size & 1);
            if ((size & 1) != 0 && next + 8 <= fileBytes && ! plausibleTag (tagAt (in, next)) && plausibleTag (tagAt (in, end)))
            {
                damage = "the " + tagText (id) + " chunk at byte " + juce::String (start) + " has an odd size ("
                         + juce::String (size) + ") and no pad byte after it";
                return false;
            }
            start = next;
            return true;
        }

        bool takeData (juce::int64& start, juce::int64 body, juce::uint64 size, juce::String& damage)
        {
            if (! haveFormat)
            {
                damage = "the data chunk comes before any fmt chunk";
                return false;
            }
            layout.dataOffset = body;
            layout.declaredDataBytes = (size == 0xffffffffu && rf64DataBytes > 0) ? rf64DataBytes : size;
            haveData = true;
            const auto dataEnd = body + static_cast<juce::int64> (layout.declaredDataBytes);
            if (dataEnd >= fileBytes || dataEnd < body)
                return false; // a short data chunk is truncation, reported with both lengths
            start = dataEnd + static_cast<juce::int64> (layout.declaredDataBytes & 1);
            return true;
        }

        // The two chunks whose contents the layout needs; the stream stands at the body.
        void readChunk (juce::uint32 id, juce::uint64 size)
        {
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
        }

        juce::InputStream& in;
        const juce::int64 fileBytes;
        juce::uint64 rf64DataBytes = 0;
    };
} // namespace

WavScan scanWav (juce::InputStream& in, juce::int64 fileBytes)
{
    WavScan scan;
    const auto riff = static_cast<juce::uint32> (in.readInt());
    in.readInt(); // the file's size: not trusted, the chunk walk stops at the end
    if ((riff != tag ("RIFF") && riff != tag ("RF64")) || static_cast<juce::uint32> (in.readInt()) != tag ("WAVE"))
        return scan;

    ChunkWalk walk (in, fileBytes);
    walk.run (scan.damage);
    if (scan.damage.isNotEmpty())
        return scan;

    if (! walk.haveFormat || ! walk.haveData)
    {
        scan.damage = walk.haveFormat ? "no data chunk" : "no fmt chunk";
        return scan;
    }
    if (walk.layout.formatTag != wavePcm && walk.layout.formatTag != waveFloat)
        return scan; // another coding altogether: the framework's reader refuses it as unsupported
    scan.damage = checkFormat (walk.layout);
    if (scan.damage.isEmpty())
        scan.layout = walk.layout;
    return scan;
}
} // namespace plim
