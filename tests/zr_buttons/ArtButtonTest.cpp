/*
 * Renders ArtButton into images and compares pixels to see which art it drew. Art comes from an
 * in-memory table of JSON and PNG strips in which each frame has its own flat colour, so one pixel
 * is enough to identify a frame. The tests go from the choice of frame to the caption drawn from
 * the glyph sheet, then to a words frame that covers both, and end with the stock drawing used
 * when there is no button layer.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"

#include "zr/controls/ArtButton.h"

#include <gtest/gtest.h>

namespace
{

const juce::Colour frameColours[] { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u), juce::Colour (0xff0000ffu) };
const juce::Colour wordColours[] { juce::Colour (0xff102030u), juce::Colour (0xff405060u),
                                   juce::Colour (0xff708090u), juce::Colour (0xffa0b0c0u) };
const juce::Colour glyphColour (0xffffffffu);

// A button strip of n frames and a one-cell glyph sheet for "A", 20 x 12, so that "AAAA"
// drawn 12 high is exactly 80 wide.
zrtest::FakeArtTable makeButtonTable (int frames)
{
    // frames may be at most 3, the length of frameColours, whose first entries become the bands.
    // The JSON states the same number, so the strip and its description agree.
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson());
    table.addJson ("art_json", "{ \"frames\": { \"button\": " + std::to_string (frames) + " }, \"glyphs\": { \"order\": \"A\" } }");
    table.add ("button_png", zrtest::bandsPng (6, 6, { frameColours, frameColours + frames }));
    table.add ("glyphs_png", zrtest::solidPng (20, 12, glyphColour));
    table.add ("words_png", zrtest::bandsPng (5, 5, { std::begin (wordColours), std::end (wordColours) }));
    return table;
}

// A 100 x 30 button "AAAA" on that art.
struct ButtonOnArt
{
    explicit ButtonOnArt (int frames) : table (makeButtonTable (frames)), testArt (table.source())
    {
        button.art = &testArt.art;
        button.setSize (100, 30);
    }

    // The order of these members matters: testArt is built from the table, and the button points
    // into testArt. Destruction runs in reverse, so the button goes before the art it points to.
    zrtest::FakeArtTable table;
    zrtest::TestArt testArt;
    zr::ArtButton button { "AAAA" };
};

// Frames run off, on or pressed, hover; a two-frame strip has no hover frame.
TEST (ArtButtonFrames, ChoiceByStateToggleAndStripLength)
{
    // Being on or pressed wins over hover: with three frames, an off button under the mouse shows
    // frame 2, but an on button there still shows frame 1. With two frames, hovering falls back to
    // the off frame 0.
    const struct
    {
        int frames;
        bool on;
        juce::Button::ButtonState state;
        int frame;
    } cases[] {
        { 2, false, juce::Button::buttonNormal, 0 },
        { 2, false, juce::Button::buttonOver, 0 },
        { 2, false, juce::Button::buttonDown, 1 },
        { 2, true, juce::Button::buttonNormal, 1 },
        { 2, true, juce::Button::buttonOver, 1 },
        { 3, false, juce::Button::buttonNormal, 0 },
        { 3, false, juce::Button::buttonOver, 2 },
        { 3, false, juce::Button::buttonDown, 1 },
        { 3, true, juce::Button::buttonOver, 1 },
        { 3, true, juce::Button::buttonNormal, 1 },
    };

    for (const auto& c : cases)
    {
        ButtonOnArt rig (c.frames);
        auto& button = rig.button;
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setState (c.state);

        // Pixel 2, 2 lies outside the caption area, which starts at 10, 9, so it shows the frame
        // and no glyph.
        EXPECT_TRUE (zrtest::pixelIs (zrtest::renderComponent (button), 2, 2, frameColours[c.frame], 0))
            << c.frames << " frames, " << (c.on ? "on" : "off") << ", state " << (int) c.state;
    }
}

// On 100 x 30 the caption area is 10, 9, 80, 12.
TEST (ArtButtonCaption, DrawnFromGlyphSheetInItsArea)
{
    ButtonOnArt rig (2);
    auto& button = rig.button;
    const auto image = zrtest::renderComponent (button);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // Four cells of 20 make 80, which leaves (100 - 80) / 2 = 10 at each side and (30 -
            // 12) / 2 = 9 above and below. The far edges are exclusive: columns 10 to 89 and rows
            // 9 to 20.
            const bool inCaption = x >= 10 && x < 90 && y >= 9 && y < 21;
            EXPECT_TRUE (zrtest::pixelIs (image, x, y, inCaption ? glyphColour : frameColours[0], 4));
        }
}

TEST (ArtButtonCaption, WordsFrameReplacesCaption)
{
    ButtonOnArt rig (2);
    auto& button = rig.button;

    // A hidden component drops its repaint requests, so without this the counter would stay at
    // zero.
    button.setVisible (true);
    auto& repaints = zrtest::RepaintCounter::install (button);
    button.setWords (2, 4);
    // The count has to be read before the cached image is replaced, because a component owns that
    // image and deletes the old one.
    EXPECT_EQ (repaints.count, 1);
    button.setCachedComponentImage (nullptr); // painting goes through the component again

    auto image = zrtest::renderComponent (button);
    EXPECT_TRUE (zrtest::pixelIs (image, 50, 15, wordColours[2], 0)) << "the third cell, over the caption";
    EXPECT_TRUE (zrtest::pixelIs (image, 1, 1, wordColours[2], 0)) << "over the whole button";

    // A negative frame index turns the words off, so the caption and the button frame show again.
    button.setWords (-1, 4);
    image = zrtest::renderComponent (button);
    EXPECT_TRUE (zrtest::pixelIs (image, 50, 15, glyphColour, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 1, 1, frameColours[0], 0));
}

// Without button art the look-and-feel draws the stock button.
TEST (ArtButtonFallback, StockDrawingWithoutButtonLayer)
{
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson());
    zrtest::TestArt testArt (table.source());

    // Two ways to have no button layer: an art handle whose table lacks "button_png", and no art
    // handle given at all.
    zr::ArtButton withArt ("Close"), withoutArt ("Close");
    withArt.art = &testArt.art;

    for (auto* button : { &withArt, &withoutArt })
    {
        button->setSize (100, 30);
        juce::LookAndFeel_V4 stock;
        button->setLookAndFeel (&stock);
        const auto mine = zrtest::renderComponent (*button);

        juce::TextButton reference ("Close");
        reference.setSize (100, 30);
        reference.setLookAndFeel (&stock);
        const auto theirs = zrtest::renderComponent (reference);

        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ (zrtest::argbAt (mine, x, y), zrtest::argbAt (theirs, x, y)) << x << ", " << y;

        // stock ends with this pass of the loop while the buttons live on, so it must be detached
        // first.
        reference.setLookAndFeel (nullptr);
        button->setLookAndFeel (nullptr);
    }

    EXPECT_EQ (withArt.getButtonText(), "Close");
    EXPECT_EQ (withArt.getTitle(), "Close");
    EXPECT_EQ (withArt.getDescription(), "Close");
}

} // namespace
