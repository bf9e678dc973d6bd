#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/Pixels.h"
#include "zr/art/Art.h"
#include "zr/art/ArtStore.h"

#include <cmath>
#include <ostream>
#include <string>

namespace
{

const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu), white (0xffffffffu);

// The @Nx picture of this layer is 2N x N pixels, so its width tells which slot was chosen.
zrtest::FakeArtTable densityTable (bool with1x, bool with2x, bool with3x)
{
    zrtest::FakeArtTable table;

    if (with1x)
        table.add ("dial_png", zrtest::solidPng (2, 1, red));
    if (with2x)
        table.add ("dial2x_png", zrtest::solidPng (4, 2, green));
    if (with3x)
        table.add ("dial3x_png", zrtest::solidPng (6, 3, blue));

    return table;
}

struct ScaleCase
{
    float scale;
    int density;
};

void PrintTo (const ScaleCase& c, std::ostream* os)
{
    *os << "scale " << c.scale << " picks @" << c.density << "x";
}

class VariantChoice : public ::testing::TestWithParam<ScaleCase>
{};

TEST_P (VariantChoice, PicksTheSmallestDensityNotBelowTheScale)
{
    auto table = densityTable (true, true, true);
    const zr::ArtStore store (table.source());
    const auto* layer = store.findLayer ("dial");
    ASSERT_NE (layer, nullptr);

    EXPECT_EQ (layer->imageFor (GetParam().scale).getWidth(), 2 * GetParam().density) << GetParam().scale;
}

INSTANTIATE_TEST_SUITE_P (Table, VariantChoice, ::testing::Values (ScaleCase { 1.0f, 1 }, ScaleCase { 1.25f, 2 }, ScaleCase { 2.0f, 2 }, ScaleCase { 2.0005f, 2 }, ScaleCase { 2.01f, 3 }, ScaleCase { 2.5f, 3 }, ScaleCase { 9.0f, 3 }, ScaleCase { 0.5f, 1 }, ScaleCase { 0.0f, 1 }, ScaleCase { -2.0f, 1 }, ScaleCase { std::numeric_limits<float>::quiet_NaN(), 1 }),
                          [] (const ::testing::TestParamInfo<ScaleCase>& info) {
                              // "Scale2_0005", "ScaleMinus2", "ScaleNaN": names may hold letters, digits and _ only.
                              const float scale = info.param.scale;

                              if (std::isnan (scale))
                                  return std::string ("ScaleNaN");

                              auto text = juce::String (std::abs (scale), 4).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
                              return (scale < 0.0f ? "ScaleMinus" : "Scale") + text.replaceCharacter ('.', '_').toStdString();
                          });

TEST (VariantChoice, PrefersALargerPictureThenASmallerOne)
{
    auto only2x = densityTable (false, true, false);
    const zr::ArtStore store (only2x.source());
    const auto* layer = store.findLayer ("dial");
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->maxScale, 2);

    EXPECT_EQ (layer->imageFor (1.0f).getWidth(), 4);
    EXPECT_EQ (layer->imageFor (3.0f).getWidth(), 4);

    auto without2x = densityTable (true, false, true);
    const zr::ArtStore store2 (without2x.source());
    EXPECT_EQ (store2.findLayer ("dial")->imageFor (2.0f).getWidth(), 6);
}

TEST (VariantChoice, DecodesOnlyTheChosenDensityAndKeepsIt)
{
    auto table = densityTable (true, true, true);
    const zr::ArtStore store (table.source());
    const auto* layer = store.findLayer ("dial");
    ASSERT_NE (layer, nullptr);

    for (const auto& v : layer->variants)
        EXPECT_FALSE (v.image.isValid()) << "nothing is decoded while the store is built";

    const auto& first = layer->imageFor (1.0f);
    EXPECT_TRUE (layer->variants[0].image.isValid());
    EXPECT_FALSE (layer->variants[1].image.isValid());
    EXPECT_FALSE (layer->variants[2].image.isValid());

    // A later request hands back the same decoded picture rather than decoding again.
    EXPECT_EQ (&layer->imageFor (1.0f), &first);
    EXPECT_EQ (layer->imageFor (1.0f).getPixelData(), first.getPixelData());
}

/** A real picture whose header checksum no longer matches: the picture reader reports an
    error half-way through the header, which must come back as no picture. */
juce::MemoryBlock corruptedPng()
{
    auto bytes = zrtest::solidPng (4, 4, red);
    static_cast<char*> (bytes.getData())[20] ^= 0x55; // inside the header chunk's width field
    return bytes;
}

TEST (VariantChoice, UndecodableBytesGiveAnInvalidImageAndNoDrawing)
{
    const auto good = zrtest::solidPng (4, 4, red);
    zrtest::FakeArtTable table;
    table.add ("broken_png", zrtest::textBytes ("this is not a picture"))
        .add ("tiny_png", zrtest::textBytes ("\x89PNG"))
        .add ("cut_png", juce::MemoryBlock (good.getData(), good.getSize() / 2))
        .add ("corrupt_png", corruptedPng());
    const zr::ArtStore store (table.source());
    const zr::Art art (store);

    for (const auto* stem : { "broken", "tiny", "cut", "corrupt" })
    {
        const auto* layer = store.findLayer (stem);
        ASSERT_NE (layer, nullptr) << stem;
        EXPECT_FALSE (layer->imageFor (1.0f).isValid()) << stem;
        EXPECT_FALSE (layer->decodes()) << stem;
        EXPECT_EQ (art.findLayer (stem), nullptr) << stem << ": a layer that does not decode counts as absent";

        auto image = zrtest::render (4, 4, [layer] (juce::Graphics& g) {
            EXPECT_FALSE (layer->draw (g, { 0, 0, 4, 4 }, 1.0f, juce::RectanglePlacement::stretchToFit));
            EXPECT_FALSE (layer->drawFrame (g, { 0, 0, 4, 4 }, 1.0f, 0, 1));
        });
        EXPECT_TRUE (zrtest::isBlank (image)) << stem;
    }
}

TEST (VariantChoice, AnUndecodableDensityGivesWayToAnother)
{
    zrtest::FakeArtTable table;
    table.add ("dial_png", zrtest::solidPng (2, 1, red))
        .add ("dial2x_png", zrtest::textBytes ("not a picture"))
        .add ("dial3x_png", corruptedPng());
    const zr::ArtStore store (table.source());
    const auto* layer = store.findLayer ("dial");

    for (const float scale : { 1.0f, 2.0f, 3.0f })
        EXPECT_EQ (layer->imageFor (scale).getWidth(), 2) << scale;

    EXPECT_TRUE (layer->variants[1].undecodable);
    EXPECT_TRUE (layer->variants[2].undecodable) << "remembered: the bytes are never decoded again";
    EXPECT_TRUE (layer->decodes());
    EXPECT_NE (zr::Art (store).findLayer ("dial"), nullptr);
}

TEST (VariantChoice, PresenceCheckKeepsNothingDecoded)
{
    auto table = densityTable (true, true, true);
    const zr::ArtStore store (table.source());
    const auto* layer = store.findLayer ("dial");

    EXPECT_TRUE (layer->decodes());

    for (const auto& v : layer->variants)
        EXPECT_FALSE (v.image.isValid()) << "only the densities painted stay decoded";
}

TEST (VariantChoice, EmptyLayerHasNoImage)
{
    const zr::ArtLayer empty;
    EXPECT_FALSE (empty.imageFor (1.0f).isValid());
}

//==============================================================================
// A 10-pixel strip of three frames: red, green and blue cells 3 wide, and a white
// tenth column that the integer division leaves over.
class FrameStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.add ("strip_png", zrtest::makePng (10, 1, [] (int x, int) {
                       return x == 9 ? white : (x < 3 ? red : (x < 6 ? green : blue));
                   }));
        store = std::make_unique<zr::ArtStore> (table.source());
        layer = store->findLayer ("strip");
        ASSERT_NE (layer, nullptr);
    }

    juce::Image drawFrame (int index, int count = 3, bool expectDrawn = true)
    {
        return zrtest::render (6, 2, [&] (juce::Graphics& g) {
            EXPECT_EQ (layer->drawFrame (g, { 0, 0, 6, 2 }, 1.0f, index, count), expectDrawn);
        });
    }

    zrtest::FakeArtTable table;
    std::unique_ptr<zr::ArtStore> store;
    const zr::ArtLayer* layer = nullptr;
};

TEST_F (FrameStrip, DrawsOneCellStretchedOverTheArea)
{
    struct Case
    {
        int index;
        juce::Colour colour;
    };

    for (const auto& c : { Case { 0, red }, Case { 1, green }, Case { 2, blue },
                           Case { -1, red }, Case { 3, blue }, Case { 99, blue } })
    {
        const auto image = drawFrame (c.index);

        for (int x = 0; x < 6; ++x)
            EXPECT_TRUE (zrtest::pixelIs (image, x, 1, c.colour, 40)) << "frame index " << c.index;

        EXPECT_FALSE (zrtest::anyPixelNear (image, white, 60)) << "column 9 is never shown";
    }
}

TEST_F (FrameStrip, RefusesWhatItCannotDraw)
{
    EXPECT_TRUE (zrtest::isBlank (drawFrame (0, 0, false))); // no frames
    EXPECT_TRUE (zrtest::isBlank (drawFrame (0, -2, false)));
    EXPECT_TRUE (zrtest::isBlank (drawFrame (0, 11, false))); // cells 0 pixels wide

    auto image = zrtest::render (6, 2, [this] (juce::Graphics& g) {
        EXPECT_FALSE (layer->drawFrame (g, { 0, 0, 0, 2 }, 1.0f, 0, 3));
        EXPECT_FALSE (layer->draw (g, { 0, 0, 6, 0 }, 1.0f, juce::RectanglePlacement::stretchToFit));
    });
    EXPECT_TRUE (zrtest::isBlank (image));
}

TEST_F (FrameStrip, MissingLayerIsNull)
{
    EXPECT_EQ (store->findLayer ("Strip"), nullptr); // stems match case-sensitively
    EXPECT_EQ (store->findLayer ("missing"), nullptr);
    EXPECT_EQ (zr::Art().findLayer ("strip"), nullptr);
}

//==============================================================================
TEST (PhysicalScale, ArtDrawnThroughAScaledContextUsesTheDenserPicture)
{
    auto table = densityTable (true, true, true);
    const zr::ArtStore store (table.source());
    zr::Art art (store);

    struct Case
    {
        float physical;
        float zoom;
        float expectedScale;
        juce::Colour colour;
    };

    for (const auto& c : { Case { 1.0f, 1.0f, 1.0f, red }, Case { 2.0f, 1.0f, 2.0f, green },
                           Case { 2.0f, 1.5f, 3.0f, blue }, Case { 1.0f, 1.25f, 1.25f, green } })
    {
        art.zoom = c.zoom;
        float seen = 0.0f;
        const auto image = zrtest::render (
            8, 4, [&] (juce::Graphics& g) {
                seen = art.pixelScale (g);
                EXPECT_TRUE (art.findLayer ("dial")->draw (g, { 0, 0, 8, 4 }, seen, juce::RectanglePlacement::stretchToFit));
            },
            c.physical);

        EXPECT_FLOAT_EQ (seen, c.expectedScale);
        EXPECT_TRUE (zrtest::pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, c.colour));
    }
}

} // namespace
