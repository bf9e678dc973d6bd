#include "zr/art/PictureDecoder.h"

#include <cstring>

namespace zr
{

namespace
{
    using Bytes = const juce::uint8*;

    juce::uint32 bigEndian32 (Bytes p) noexcept
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
    }

    int bigEndian16 (Bytes p) noexcept { return (p[0] << 8) | p[1]; }

    std::optional<juce::Point<int>> sizeIfNotEmpty (juce::uint32 width, juce::uint32 height) noexcept
    {
        // Beyond 2^31 the framework's int sizes would wrap; such a claim is refused anyway.
        if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
            return std::nullopt;

        return juce::Point<int> ((int) width, (int) height);
    }

    // The signature, then the IHDR chunk: its length (13), its type, width and height.
    std::optional<juce::Point<int>> pngSize (Bytes p, size_t size) noexcept
    {
        static const juce::uint8 signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

        if (size < 24 || std::memcmp (p, signature, sizeof (signature)) != 0 || bigEndian32 (p + 8) != 13
            || std::memcmp (p + 12, "IHDR", 4) != 0)
            return std::nullopt;

        return sizeIfNotEmpty (bigEndian32 (p + 16), bigEndian32 (p + 20));
    }

    // Walks the segments after the start-of-image marker up to the first start-of-frame,
    // which holds the size; a scan before any frame header means a broken file.
    std::optional<juce::Point<int>> jpegSize (Bytes p, size_t size) noexcept
    {
        if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
            return std::nullopt;

        size_t at = 2;

        while (at + 4 <= size)
        {
            if (p[at] != 0xff)
                return std::nullopt;

            const int marker = p[at + 1];

            if (marker == 0xff) // fill byte
            {
                ++at;
                continue;
            }

            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) // no length follows
            {
                at += 2;
                continue;
            }

            if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
                return std::nullopt;

            const auto length = (size_t) bigEndian16 (p + at + 2);

            if (length < 2)
                return std::nullopt;

            const bool frameHeader = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

            if (frameHeader)
            {
                // Length, precision, height, width. A height of 0 defers it to a later
                // marker; such files are refused rather than followed.
                if (length < 7 || at + 9 > size)
                    return std::nullopt;

                return sizeIfNotEmpty ((juce::uint32) bigEndian16 (p + at + 7), (juce::uint32) bigEndian16 (p + at + 5));
            }

            at += 2 + length;
        }

        return std::nullopt;
    }
}

std::optional<juce::Point<int>> claimedPictureSize (const void* data, size_t size) noexcept
{
    if (data == nullptr)
        return std::nullopt;

    const auto* bytes = static_cast<Bytes> (data);

    if (auto png = pngSize (bytes, size))
        return png;

    return jpegSize (bytes, size);
}

juce::Image decodePicture (const void* data, size_t size)
{
    const auto claimed = claimedPictureSize (data, size);

    if (! claimed.has_value() || (juce::int64) claimed->x * (juce::int64) claimed->y > maxPicturePixels)
        return {};

    return juce::ImageFileFormat::loadFrom (data, size);
}

} // namespace zr
