/*
 * Checks reading a picture's claimed size from its header, and decoding pictures whose claim can
 * be checked. Small pictures are built in memory, then cut short or given a different size by
 * helpers, so the tests need no image files. The first test passes the bytes to
 * claimedPictureSize, the second passes them to decodePicture and looks at the image that comes
 * back.
 */
#include <gtest/gtest.h>

#include "tests/zr_support/LyingPictures.h"
#include "zr/art/PictureDecoder.h"

#include <optional>

namespace
{

juce::MemoryBlock gradientPng()
{
    // The largest values are 6 * 30 = 180 and 4 * 40 = 160, so both channels fit a byte, and the
    // unequal factors make swapped axes show.
    return zrtest::makePng (7, 5, [] (int x, int y) { return juce::Colour ((juce::uint8) (x * 30), (juce::uint8) (y * 40), 200); });
}

juce::MemoryBlock cut (const juce::MemoryBlock& bytes, size_t size)
{
    return juce::MemoryBlock (bytes.getData(), size);
}

juce::MemoryBlock gifBytes()
{
    // The length is given explicitly below because the bytes contain zeros, which would end a C
    // string early.
    juce::MemoryOutputStream out;
    // The framework writes no GIF; the first bytes of one are enough for the header test.
    out.write ("GIF89a\x07\x00\x05\x00\x80\x00\x00", 13);
    return out.getMemoryBlock();
}

TEST (PictureHeader, ClaimedSizeReadFromTheHeaderAlone)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::optional<juce::Point<int>> size;
    };

    const auto png = gradientPng();
    const auto jpeg = zrtest::jpegClaiming (png, 7, 5);
    // In a PNG the height ends at byte 24: 8 of signature, 8 of chunk length and type, 4 of width,
    // 4 of height. A cut at 23 loses the last byte of the height, so no size may be reported.
    const Case cases[] {
        { "PNG", png, juce::Point<int> (7, 5) },
        { "PNG claiming more", zrtest::pngClaiming (png, 100000, 3), juce::Point<int> (100000, 3) },
        { "PNG cut inside its header", cut (png, 23), std::nullopt },
        { "PNG claiming no width", zrtest::pngClaiming (png, 0, 5), std::nullopt },
        { "PNG claiming a width past int", zrtest::pngClaiming (png, 0x80000000u, 5), std::nullopt },
        { "JPEG, its frame header after the tables", jpeg, juce::Point<int> (7, 5) },
        { "JPEG claiming more", zrtest::jpegClaiming (png, 60000, 2), juce::Point<int> (60000, 2) },
        { "JPEG whose height comes later", zrtest::jpegClaiming (png, 7, 0), std::nullopt },
        { "JPEG cut before its frame header", cut (jpeg, 30), std::nullopt },
        { "GIF", gifBytes(), std::nullopt },
        { "text", zrtest::textBytes ("not a picture at all"), std::nullopt },
        { "nothing", {}, std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zr::claimedPictureSize (c.bytes.getData(), c.bytes.getSize()), c.size) << c.what;
}

TEST (PictureHeader, DecodesWhatItCanCheckAndNothingElse)
{
    const auto png = gradientPng();
    const auto decoded = zr::decodePicture (png.getData(), png.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (7, 5));
    // PNG is lossless, so the last pixel must come back exactly; for the lossy JPEG below the
    // bounds alone are compared.
    EXPECT_EQ (decoded.getPixelAt (6, 4), juce::Colour ((juce::uint8) 180, (juce::uint8) 160, (juce::uint8) 200));

    const auto jpeg = zrtest::jpegClaiming (png, 7, 5);
    EXPECT_EQ (zr::decodePicture (jpeg.getData(), jpeg.getSize()).getBounds(), juce::Rectangle<int> (7, 5));

    // Over the budget, with the rows behind the claim: the decoder would have allocated
    // 40 GB for it and written the rows into whatever it got.
    const auto lying = zrtest::pngClaiming (zrtest::solidPng (100000, 3, juce::Colours::red), 100000, 100000);
    EXPECT_FALSE (zr::decodePicture (lying.getData(), lying.getSize()).isValid());

    const auto gif = gifBytes();
    EXPECT_FALSE (zr::decodePicture (gif.getData(), gif.getSize()).isValid()) << "no header the store can check";
}

} // namespace
