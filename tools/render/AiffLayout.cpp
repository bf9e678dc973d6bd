/*
 * Walks the chunks of an AIFF or AIFF-C stream and compares the frame count COMM promises with the
 * sound bytes SSND can supply before the file ends. COMM has to come before SSND, because its
 * channel count and sample width turn those bytes into frames. The first SSND after a usable COMM
 * ends the walk with a result; a failed seek or the end of the file ends it without one.
 */
#include "AiffLayout.h"

namespace plim
{
namespace
{
    juce::uint32 tag (const char* text) { return juce::ByteOrder::bigEndianInt (text); }
} // namespace

std::optional<AiffLength> readAiffLength (juce::InputStream& in, juce::int64 fileBytes)
{
    const auto form = static_cast<juce::uint32> (in.readIntBigEndian());
    in.readIntBigEndian(); // the form's size: not trusted, the walk stops at the end
    const auto type = static_cast<juce::uint32> (in.readIntBigEndian());
    if (form != tag ("FORM") || (type != tag ("AIFF") && type != tag ("AIFC")))
        return std::nullopt;

    std::optional<juce::int64> frames;
    juce::int64 bytesPerFrame = 0;
    for (juce::int64 start = 12; start + 8 <= fileBytes;)
    {
        if (! in.setPosition (start))
            break;
        const auto id = static_cast<juce::uint32> (in.readIntBigEndian());
        // Going through uint32 keeps a size above 2 GB positive, so each step moves the walk
        // forward.
        const juce::int64 size = static_cast<juce::uint32> (in.readIntBigEndian());
        const auto body = start + 8;

        if (id == tag ("COMM") && size >= 18)
        {
            const int channels = static_cast<juce::uint16> (in.readShortBigEndian());
            frames = static_cast<juce::uint32> (in.readIntBigEndian());
            const int bits = static_cast<juce::uint16> (in.readShortBigEndian());
            // Samples fill whole bytes: two channels of 20 bits make 2 * 3 = 6 bytes.
            bytesPerFrame = channels * ((bits + 7) / 8);
        }
        else if (id == tag ("SSND") && size >= 8 && frames.has_value() && bytesPerFrame > 0)
        {
            const juce::int64 offset = static_cast<juce::uint32> (in.readIntBigEndian());
            const auto first = body + 8 + offset;
            const auto declared = juce::jmax<juce::int64> (0, size - 8 - offset);
            const auto available = juce::jmax<juce::int64> (0, juce::jmin (declared, fileBytes - first));
            return AiffLength { *frames, juce::jmin (*frames, available / bytesPerFrame) };
        }
        // An odd chunk is followed by a pad byte its size leaves out: size 7 skips 8.
        start = body + size + (size & 1);
    }
    return std::nullopt;
}
} // namespace plim
