/*
 * Decodes the embedded pictures and compares what comes out with the design sizes in the table and
 * with the other densities of the same picture. A resource name is built from a stem and a density
 * of 1 to 3, looked up in the binary data and decoded. One walker hands each result to the size
 * and transparency tests; the last test loops by itself because it needs several densities of one
 * picture at once.
 */
#include "ArtTable.h"

#include <gtest/gtest.h>

namespace
{
// A name that is not found gives an invalid image, which a test can assert on with isValid().
juce::Image decode (const std::string& name)
{
    int size = 0;
    const auto* data = PlimArt::getNamedResource (name.c_str(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Stem "panel" at density 2 gives "panel2x_png".
std::string resourceName (const artTable::Picture& p, int density)
{
    return std::string (p.stem) + std::to_string (density) + "x_png";
}

// Mean coverage and mean brightness, each 0..1: the same picture at another
// density must agree on both.
struct Tone
{
    double coverage = 0.0;
    double brightness = 0.0;
    bool anyTransparent = false;
};

// Needs at least one pixel, because both sums are divided by the pixel count. Means over the area,
// unlike sums, do not grow with the density.
Tone toneOf (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double alphaSum = 0.0, brightSum = 0.0;

    Tone tone;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            alphaSum += c.getFloatAlpha();
            // Weighting by alpha keeps the colour of fully transparent pixels out of the mean; a
            // white pixel at half alpha adds about 0.5.
            brightSum += c.getFloatAlpha() * c.getPerceivedBrightness();
            tone.anyTransparent = tone.anyTransparent || c.getAlpha() < 255;
        }

    const auto count = (double) image.getWidth() * image.getHeight();
    tone.coverage = alphaSum / count;
    tone.brightness = brightSum / count;
    return tone;
}

std::vector<artTable::Picture> allPictures()
{
    auto pictures = artTable::facePictures();
    pictures.push_back (artTable::logo);
    return pictures;
}

// Calls check (picture, density, decoded image) for every embedded picture file.
template <typename Check>
void forEachVariant (Check&& check)
{
    for (const auto& p : allPictures())
        for (int density = 1; density <= 3; ++density)
        {
            SCOPED_TRACE (resourceName (p, density));
            check (p, density, decode (resourceName (p, density)));
        }
}
}

TEST (ArtPictures, DecodeAtExactMultiplesOfTheirDesignSize)
{
    forEachVariant ([] (const artTable::Picture& p, int density, const juce::Image& image) {
        // A failed ASSERT leaves only this lambda, so the walk goes on to the next picture file.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width * density);
        EXPECT_EQ (image.getHeight(), p.height * density);
    });
}

TEST (ArtPictures, PanelIsOpaqueAndEveryOverlayIsSeeThrough)
{
    forEachVariant ([] (const artTable::Picture& p, int, const juce::Image& image) {
        ASSERT_TRUE (image.isValid());
        const bool isPanel = std::string (p.stem) == "panel";
        EXPECT_EQ (image.hasAlphaChannel(), ! isPanel);
        // An alpha channel may still be 255 everywhere, so an overlay must also show at least one
        // pixel below that.
        EXPECT_EQ (toneOf (image).anyTransparent, ! isPanel);
    });
}

TEST (ArtPictures, EveryDensityShowsTheSamePicture)
{
    for (const auto& p : allPictures())
    {
        SCOPED_TRACE (p.stem);
        const auto base = toneOf (decode (resourceName (p, 1)));
        // Without this, pictures that are blank at every density would agree at 0 and pass.
        EXPECT_GT (base.coverage, 0.0) << "the picture is empty";

        for (int density = 2; density <= 3; ++density)
        {
            const auto dense = toneOf (decode (resourceName (p, density)));
            EXPECT_NEAR (dense.coverage, base.coverage, 0.02) << "@" << density << "x";
            EXPECT_NEAR (dense.brightness, base.brightness, 0.02) << "@" << density << "x";
        }
    }
}
