#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/Pixels.h"
#include "zr/art/KnobGeometry.h"
#include "zr/art/LookAndFeel.h"
#include "zr/art/Palette.h"

namespace
{

constexpr float startAngle = -2.6179938f;
constexpr float endAngle = 2.6179938f;

TEST (KnobGeometry, VectorKnobMeasures)
{
    struct Case
    {
        int side;
        float radius, stroke, arcRadius, bodyRadius, pointerThickness, pointerLength, pointerTop;
    };

    for (const auto& c : { Case { 60, 24.0f, 3.36f, 22.32f, 17.616f, 3.0f, 7.9272f, 13.616f },
                           Case { 30, 9.0f, 3.0f, 7.5f, 3.3f, 3.0f, 1.485f, -0.7f },
                           Case { 10, 0.0f, 3.0f, -1.5f, -5.7f, 3.0f, -2.565f, -9.7f } }) // margins eat it all
    {
        const auto k = zr::knobGeometry ({ 0.0f, 0.0f, (float) c.side, (float) c.side }, 6.0f);
        EXPECT_NEAR (k.radius, c.radius, 1e-4f) << c.side;
        EXPECT_NEAR (k.stroke, c.stroke, 1e-4f) << c.side;
        EXPECT_NEAR (k.arcRadius, c.arcRadius, 1e-4f) << c.side;
        EXPECT_NEAR (k.bodyRadius, c.bodyRadius, 1e-4f) << c.side;
        EXPECT_NEAR (k.pointerThickness, c.pointerThickness, 1e-4f) << c.side;
        EXPECT_NEAR (k.pointerLength, c.pointerLength, 1e-4f) << c.side;
        EXPECT_NEAR (k.pointerTop, c.pointerTop, 1e-4f) << c.side;
        EXPECT_GE (k.inner.getWidth(), 0.0f);
    }

    // 60 x 60: the pointer runs from 13.616 to 5.6888 above the centre before rotation.
    const auto k = zr::knobGeometry ({ 0.0f, 0.0f, 60.0f, 60.0f }, 6.0f);
    EXPECT_EQ (k.inner, juce::Rectangle<float> (6.0f, 6.0f, 48.0f, 48.0f));
    EXPECT_EQ (k.centre, juce::Point<float> (30.0f, 30.0f));
    EXPECT_NEAR (k.pointerTop - k.pointerLength, 5.6888f, 1e-4f);
}

//==============================================================================
class KnobDrawing : public ::testing::Test
{
protected:
    juce::Image drawKnob (float position, bool enabled = true, float start = startAngle, float end = endAngle)
    {
        slider.setEnabled (enabled);
        return zrtest::render (60, 60, [&] (juce::Graphics& g) {
            lookAndFeel.drawRotarySlider (g, 0, 0, 60, 60, position, start, end, slider);
        });
    }

    void useArt (zrtest::FakeArtTable& table)
    {
        store = std::make_unique<zr::ArtStore> (table.source());
        art = std::make_unique<zr::Art> (*store);
        lookAndFeel.art = art.get();
    }

    zr::LookAndFeel lookAndFeel;
    juce::Slider slider;
    std::unique_ptr<zr::ArtStore> store;
    std::unique_ptr<zr::Art> art;
};

TEST_F (KnobDrawing, VectorValueArcFollowsThePosition)
{
    // The top of the track, 22.32 above the centre, and a point on the body.
    const auto atZero = drawKnob (0.0f);
    EXPECT_TRUE (zrtest::pixelIs (atZero, 30, 7, zr::Palette::accentDeep, 30));
    EXPECT_FALSE (zrtest::anyPixelNear (atZero, zr::Palette::accent, 30)) << "no value arc at 0";
    EXPECT_TRUE (zrtest::pixelIs (atZero, 30, 40, zr::Palette::surface));

    const auto atOne = drawKnob (1.0f);
    EXPECT_TRUE (zrtest::pixelIs (atOne, 30, 7, zr::Palette::accent, 30));
    EXPECT_FALSE (zrtest::anyPixelNear (atOne, zr::Palette::accentDeep, 30)) << "the arc covers the whole track";

    // Half way the pointer stands straight up, between 13.616 and 5.69 above the centre.
    const auto atHalf = drawKnob (0.5f);
    EXPECT_TRUE (zrtest::pixelIs (atHalf, 29, 20, zr::Palette::text, 30));
    EXPECT_TRUE (zrtest::pixelIs (atHalf, 29, 38, zr::Palette::surface)) << "and not downwards";
}

TEST_F (KnobDrawing, DisabledVectorKnobUsesDimColoursAndNoOverlay)
{
    const auto atOne = drawKnob (1.0f, false);
    EXPECT_TRUE (zrtest::pixelIs (atOne, 30, 7, zr::Palette::textDim, 30));
    EXPECT_TRUE (zrtest::pixelIs (atOne, 30, 40, zr::Palette::surface));

    const auto atZero = drawKnob (0.0f, false);
    EXPECT_TRUE (zrtest::pixelIs (atZero, 30, 7, zr::Palette::outline, 30));
    EXPECT_TRUE (zrtest::pixelIs (atZero, 2, 2, juce::Colours::transparentBlack, 0));
}

TEST_F (KnobDrawing, SinglePictureIsTurnedByTheAngle)
{
    const juce::Colour top (0xffff0000u), bottom (0xff0000ffu);
    zrtest::FakeArtTable table;
    table.add ("knob_png", zrtest::makePng (20, 20, [=] (int, int y) { return y < 10 ? top : bottom; }))
        .addJson ("art_json", R"({ "frames": { "knob": 1 } })");
    useArt (table);

    // Start 0 and end pi: position 0 points up, position 1 points down.
    const auto up = drawKnob (0.0f, true, 0.0f, juce::MathConstants<float>::pi);
    EXPECT_TRUE (zrtest::pixelIs (up, 30, 15, top, 10));
    EXPECT_TRUE (zrtest::pixelIs (up, 30, 45, bottom, 10));
    EXPECT_TRUE (zrtest::pixelIs (up, 3, 3, juce::Colours::transparentBlack, 0)) << "only the 48 x 48 square";

    const auto down = drawKnob (1.0f, true, 0.0f, juce::MathConstants<float>::pi);
    EXPECT_TRUE (zrtest::pixelIs (down, 30, 15, bottom, 10));
    EXPECT_TRUE (zrtest::pixelIs (down, 30, 45, top, 10));

    // Disabled: the dark overlay over the square only.
    const auto disabled = drawKnob (0.0f, false, 0.0f, juce::MathConstants<float>::pi);
    EXPECT_TRUE (zrtest::pixelIs (disabled, 30, 15, top.overlaidWith (juce::Colour (0x8c1f1d1bu)), 3));
    EXPECT_TRUE (zrtest::pixelIs (disabled, 3, 3, juce::Colours::transparentBlack, 0));
}

TEST_F (KnobDrawing, FrameStripShowsTheRoundedFrame)
{
    const std::vector<juce::Colour> frames { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u), juce::Colour (0xff0000ffu),
                                             juce::Colour (0xffffff00u), juce::Colour (0xff00ffffu) };
    zrtest::FakeArtTable table;
    table.add ("dial_png", zrtest::bandsPng (8, 8, frames))
        .addJson ("art_json", R"({ "frames": { "dial": 5 } })");
    useArt (table);
    slider.getProperties().set (zr::LookAndFeel::knobArtProperty(), "dial");

    struct Case
    {
        float position;
        int frame;
    };

    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.625f, 2 }, Case { 0.7f, 3 }, Case { 1.0f, 4 } })
    {
        const auto image = drawKnob (c.position);
        EXPECT_TRUE (zrtest::pixelIs (image, 30, 30, frames[(size_t) c.frame], 10)) << c.position;
        EXPECT_TRUE (zrtest::pixelIs (image, 7, 7, frames[(size_t) c.frame], 10)) << "the strip fills the inner area";
        EXPECT_TRUE (zrtest::pixelIs (image, 4, 4, juce::Colours::transparentBlack, 0));
    }

    // A stem the art lacks falls back to the vector knob.
    slider.getProperties().set (zr::LookAndFeel::knobArtProperty(), "other");
    EXPECT_TRUE (zrtest::pixelIs (drawKnob (0.0f), 30, 40, zr::Palette::surface));
}

//==============================================================================
class ButtonDrawing : public ::testing::Test
{
protected:
    const std::vector<juce::Colour> colours { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u), juce::Colour (0xff0000ffu) };

    void useButtonArt (const char* stem, int frames, bool withPanel = false)
    {
        table = std::make_unique<zrtest::FakeArtTable>();
        table->add (std::string (stem) + "_png",
                    zrtest::bandsPng (10, 10, std::vector<juce::Colour> (colours.begin(), colours.begin() + frames)))
            .addJson ("common_json", zrtest::commonJson())
            .addJson ("art_json", "{ \"frames\": { \"" + std::string (stem) + "\": " + std::to_string (frames) + " } }");

        if (withPanel)
            table->add ("panel_png", zrtest::solidPng (4, 4, juce::Colours::black));

        store = std::make_unique<zr::ArtStore> (table->source());
        art = std::make_unique<zr::Art> (*store);
        lookAndFeel.art = art.get();
    }

    juce::Image drawPushButton (juce::Button& button, bool highlighted, bool down)
    {
        button.setSize (40, 20);
        return zrtest::render (40, 20, [&] (juce::Graphics& g) {
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        });
    }

    juce::Image drawToggle (juce::ToggleButton& button, bool highlighted, bool down)
    {
        button.setSize (60, 30);
        return zrtest::render (60, 30, [&] (juce::Graphics& g) {
            lookAndFeel.drawToggleButton (g, button, highlighted, down);
        });
    }

    zr::LookAndFeel lookAndFeel;
    std::unique_ptr<zrtest::FakeArtTable> table;
    std::unique_ptr<zr::ArtStore> store;
    std::unique_ptr<zr::Art> art;
};

TEST_F (ButtonDrawing, PushButtonFrameChoice)
{
    struct Case
    {
        int frames;
        bool on, highlighted, down;
        int frame;
    };

    for (const auto& c : { Case { 2, false, false, false, 0 }, Case { 2, false, true, false, 0 },
                           Case { 3, false, true, false, 2 }, Case { 2, false, false, true, 1 },
                           Case { 3, false, true, true, 1 }, Case { 2, true, false, false, 1 },
                           Case { 3, true, true, false, 1 }, Case { 1, true, false, true, 0 } })
    {
        useButtonArt ("button", c.frames);
        juce::TextButton button ("b");
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = drawPushButton (button, c.highlighted, c.down);

        EXPECT_TRUE (zrtest::pixelIs (image, 20, 10, colours[(size_t) c.frame], 10))
            << c.frames << " frames, on " << c.on << ", highlighted " << c.highlighted << ", down " << c.down;
        EXPECT_TRUE (zrtest::pixelIs (image, 0, 0, juce::Colours::transparentBlack, 0)) << "inset by one pixel";
    }
}

TEST_F (ButtonDrawing, VectorPushButtonColours)
{
    struct Case
    {
        bool on, highlighted, down;
        juce::Colour fill;
    };

    for (const auto& c : { Case { false, false, false, zr::Palette::surface },
                           Case { true, false, false, zr::Palette::accent },
                           Case { true, true, true, zr::Palette::accent.darker (0.2f) },
                           Case { false, true, false, zr::Palette::surface.brighter (0.08f) } })
    {
        juce::TextButton button ("b");
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = drawPushButton (button, c.highlighted, c.down);
        EXPECT_TRUE (zrtest::pixelIs (image, 20, 10, c.fill, 1));
    }
}

TEST_F (ButtonDrawing, ToggleFromArt)
{
    for (const bool withPanel : { false, true })
    {
        useButtonArt ("toggle", 2, withPanel);
        juce::ToggleButton button ("ON");

        for (const bool on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            const auto image = drawToggle (button, false, false);
            EXPECT_TRUE (zrtest::pixelIs (image, 2, 2, colours[on ? 1u : 0u], 10));

            // Without a glyph sheet the caption takes the font, in the text colour; over a
            // panel the caption is part of the picture.
            EXPECT_EQ (zrtest::anyPixelNear (image, zr::Palette::text, 30), ! withPanel) << "panel " << withPanel;
        }

        const auto hovered = drawToggle (button, true, false);
        EXPECT_TRUE (zrtest::pixelIs (hovered, 2, 15, colours[1].overlaidWith (juce::Colour (0x14f2e9dcu)), 2));
        const auto pressed = drawToggle (button, true, true);
        EXPECT_TRUE (zrtest::pixelIs (pressed, 2, 15, colours[1], 2)) << "no glow while pressed";
    }
}

TEST_F (ButtonDrawing, VectorToggleOnHasAccentBackgroundAndDarkText)
{
    juce::ToggleButton button ("ON");
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = drawToggle (button, false, false);

    EXPECT_TRUE (zrtest::pixelIs (image, 5, 15, zr::Palette::accent, 1));
    EXPECT_TRUE (zrtest::anyPixelNear (image, zr::Palette::background, 30)) << "the caption";
    EXPECT_FALSE (zrtest::anyPixelNear (image, zr::Palette::text, 30));

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = drawToggle (button, false, false);
    EXPECT_TRUE (zrtest::pixelIs (off, 5, 15, zr::Palette::surface, 1));
    EXPECT_TRUE (zrtest::anyPixelNear (off, zr::Palette::text, 30));
}

TEST (LookAndFeelText, SliderTextBoxAndLabelFont)
{
    zr::LookAndFeel lookAndFeel;
    juce::Slider slider;
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));

    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));

    juce::Label label;
    label.setFont (juce::Font (31.0f));
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 31.0f);
}

} // namespace
