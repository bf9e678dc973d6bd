#pragma once

// Pictures whose headers claim another size than the data behind them carries, as a
// damaged or hostile file would.

#include "tests/zr_support/ArtFixtures.h"

namespace zrtest
{

inline juce::uint32 crc32Of (const juce::uint8* bytes, size_t size)
{
    juce::uint32 crc = 0xffffffffu;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return ~crc;
}

inline void putBigEndian (juce::uint8* at, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = (juce::uint8) (value >> (8 * (bytes - 1 - i)));
}

/** The PNG with its header's size replaced and the header's checksum made good again, so
    the decoder believes it. */
inline juce::MemoryBlock pngClaiming (juce::MemoryBlock png, juce::uint32 width, juce::uint32 height)
{
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    putBigEndian (bytes + 16, width, 4);
    putBigEndian (bytes + 20, height, 4);
    putBigEndian (bytes + 29, crc32Of (bytes + 12, 17), 4); // over the chunk type and its 13 bytes
    return png;
}

/** A JPEG of the picture, with its frame header's size replaced. */
inline juce::MemoryBlock jpegClaiming (const juce::MemoryBlock& png, int width, int height)
{
    auto image = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (image.convertedToFormat (juce::Image::RGB), out);
    auto jpeg = out.getMemoryBlock();
    auto* bytes = static_cast<juce::uint8*> (jpeg.getData());

    for (size_t at = 2; at + 9 <= jpeg.getSize(); at += 2 + (size_t) ((bytes[at + 2] << 8) | bytes[at + 3]))
    {
        if (bytes[at + 1] == 0xc0)
        {
            putBigEndian (bytes + at + 5, (juce::uint32) height, 2);
            putBigEndian (bytes + at + 7, (juce::uint32) width, 2);
            break;
        }
    }

    return jpeg;
}

} // namespace zrtest
