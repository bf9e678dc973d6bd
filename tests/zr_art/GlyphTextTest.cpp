#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/Pixels.h"
#include "zr/art/GlyphText.h"

namespace
{

const juce::String order41 ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Each cell of the sheet has its own opaque colour, so a pixel tells which cell was drawn.
juce::Colour cellColour (int index)
{
    return juce::Colour ((juce::uint8) (index * 6), (juce::uint8) (255 - index * 6), (juce::uint8) ((index * 37) % 256),
                         (juce::uint8) 255);
}

juce::MemoryBlock sheetPng (int width, int height, int cells)
{
    const int cellWidth = width / cells;
    return zrtest::makePng (width, height, [cellWidth, cells] (int x, int) {
        return cellColour (juce::jmin (cells - 1, x / cellWidth));
    });
}

class GlyphSheet : public ::testing::Test
{
protected:
    // The 41-character sheet of the shared description: 1271 x 50, cells 31 wide.
    void useSheet (int width = 1271, int height = 50, bool withOrder = true, int cells = 41)
    {
        table = std::make_unique<zrtest::FakeArtTable>();
        table->add ("glyphs_png", sheetPng (width, height, cells));

        if (withOrder)
            table->addJson ("common_json", zrtest::commonJson());

        store = std::make_unique<zr::ArtStore> (table->source());
        art = std::make_unique<zr::Art> (*store);
    }

    juce::Image draw (const juce::String& text, juce::Rectangle<float> area, int justification,
                      float& width, int imageWidth = 100)
    {
        return zrtest::render (imageWidth, (int) area.getBottom(), [&] (juce::Graphics& g) {
            width = zr::drawGlyphText (g, *art, text, area, justification, art->pixelScale (g), juce::Colours::white);
        });
    }

    ::testing::AssertionResult cellAt (const juce::Image& image, float x, int y, juce::Colour expected)
    {
        return zrtest::pixelIs (image, (int) x, y, expected, 6);
    }

    std::unique_ptr<zrtest::FakeArtTable> table;
    std::unique_ptr<zr::ArtStore> store;
    std::unique_ptr<zr::Art> art;
};

TEST_F (GlyphSheet, GlyphsAreAsHighAsTheAreaAndKeepTheCellAspect)
{
    useSheet();
    float width = 0.0f;
    const auto image = draw ("-3.0", { 0, 0, 80, 20 }, juce::Justification::left, width);

    EXPECT_FLOAT_EQ (width, 49.6f); // 4 glyphs of 20 / 50 x 31 = 12.4

    const float glyph = 12.4f;
    const char* text = "-3.0";

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (cellAt (image, (float) i * glyph + 0.5f * glyph, 10, cellColour (order41.indexOfChar (text[i])))) << i;

    EXPECT_EQ (image.getPixelAt (55, 10).getAlpha(), 0) << "nothing past the text";
}

TEST_F (GlyphSheet, JustificationMovesTheStart)
{
    useSheet();
    struct Case
    {
        int justification;
        float start;
    };

    // "WXYZ" at 20 high is 49.6 wide in an area 40 wide at x 30.
    for (const auto& c : { Case { juce::Justification::centred, 30.0f - 4.8f },
                           Case { juce::Justification::centredRight, 30.0f + 40.0f - 49.6f },
                           Case { juce::Justification::right, 30.0f - 9.6f },
                           Case { juce::Justification::centredLeft, 30.0f },
                           Case { juce::Justification::horizontallyCentred | juce::Justification::right, 25.2f } })
    {
        float width = 0.0f;
        const auto image = draw ("WXYZ", { 30, 0, 40, 20 }, c.justification, width);
        EXPECT_FLOAT_EQ (width, 49.6f);
        EXPECT_TRUE (cellAt (image, c.start + 1.0f, 10, cellColour (order41.indexOfChar ('W')))) << c.justification;
        EXPECT_TRUE (cellAt (image, c.start + 49.6f - 1.0f, 10, cellColour (order41.indexOfChar ('Z')))) << c.justification;
        EXPECT_EQ (image.getPixelAt ((int) c.start - 2, 10).getAlpha(), 0) << c.justification;
    }
}

TEST_F (GlyphSheet, LowerCaseUsesCapitalsAndUnknownCharactersLeaveBlankCells)
{
    useSheet();
    float width = 0.0f;
    const auto text = juce::String::fromUTF8 ("d\xc3\xa9"
                                              "b"); // d, e with acute, b
    const auto image = draw (text, { 0, 0, 80, 20 }, juce::Justification::left, width);

    EXPECT_FLOAT_EQ (width, 3 * 12.4f);
    EXPECT_TRUE (cellAt (image, 6.0f, 10, cellColour (order41.indexOfChar ('D'))));
    EXPECT_EQ (image.getPixelAt (18, 10).getAlpha(), 0) << "a blank cell one glyph wide";
    EXPECT_TRUE (cellAt (image, 31.0f, 10, cellColour (order41.indexOfChar ('B'))));
}

TEST_F (GlyphSheet, BuiltInOrderWithoutADescription)
{
    useSheet (140, 10, false, 14); // "0123456789.-+ " in cells 10 wide
    float width = 0.0f;
    const auto image = draw ("%9", { 0, 0, 80, 10 }, juce::Justification::left, width);

    EXPECT_FLOAT_EQ (width, 20.0f);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "no percent sign in the built-in order";
    EXPECT_TRUE (cellAt (image, 15.0f, 5, cellColour (9)));
}

TEST_F (GlyphSheet, DrawsAtTheDensityOfAScaledContext)
{
    // Only a @2x sheet: the glyph geometry comes from its pixels all the same.
    table = std::make_unique<zrtest::FakeArtTable>();
    table->add ("glyphs2x_png", sheetPng (2542, 100, 41)).addJson ("common_json", zrtest::commonJson());
    store = std::make_unique<zr::ArtStore> (table->source());
    art = std::make_unique<zr::Art> (*store);

    float width = 0.0f;
    const auto image = zrtest::render (
        60, 20, [&] (juce::Graphics& g) {
            width = zr::drawGlyphText (g, *art, "A", { 0, 0, 60, 20 }, juce::Justification::left, art->pixelScale (g),
                                       juce::Colours::white);
        },
        2.0f);

    EXPECT_FLOAT_EQ (width, 12.4f);
    EXPECT_TRUE (cellAt (image, 12.4f, 20, cellColour (order41.indexOfChar ('A')))); // physical pixels
    EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0);
}

TEST_F (GlyphSheet, FontPathWhenTheSheetCannotServe)
{
    struct Case
    {
        const char* what;
        int width;
        bool withOrder;
    };

    // A sheet narrower than its order has cells 0 pixels wide; no sheet at all has no glyphs.
    for (const auto& c : { Case { "narrow sheet", 30, true }, Case { "no sheet", 0, true } })
    {
        if (c.width > 0)
            useSheet (c.width, 10, c.withOrder, 30);
        else
        {
            table = std::make_unique<zrtest::FakeArtTable>();
            store = std::make_unique<zr::ArtStore> (table->source());
            art = std::make_unique<zr::Art> (*store);
        }

        float width = 0.0f;
        const juce::Colour fallback (0xff3366ccu);
        const auto image = zrtest::render (80, 20, [&] (juce::Graphics& g) {
            width = zr::drawGlyphText (g, *art, "12.5", { 0, 0, 80, 20 }, juce::Justification::centred, 1.0f, fallback);
        });

        EXPECT_FLOAT_EQ (width, 80.0f) << c.what;
        EXPECT_TRUE (zrtest::anyPixelNear (image, fallback, 4)) << c.what << ": drawn in the fallback colour";
    }
}

TEST_F (GlyphSheet, EmptyTextDrawsNothingAndReturnsTheAreaWidth)
{
    for (const bool withSheet : { true, false })
    {
        if (withSheet)
            useSheet();
        else
            art = std::make_unique<zr::Art>();

        float width = 0.0f;
        const auto image = draw ({}, { 5, 0, 33, 20 }, juce::Justification::centred, width);
        EXPECT_FLOAT_EQ (width, 33.0f);
        EXPECT_TRUE (zrtest::isBlank (image));
    }
}

} // namespace
