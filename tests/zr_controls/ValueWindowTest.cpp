/*
 * Tests the value window on its own, without a knob: how text and spoken form make up the
 * description, which changes lead to a repaint, what a screen reader gets, and what is painted.
 * The paint tests build a new window for each picture, call its paint directly and sample pixels.
 * The art decides what lies behind the text: a bezel first, then a bare panel, then the plain
 * plate.
 */
#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/MouseDriver.h"
#include "tests/zr_support/Pixels.h"
#include "zr/art/Palette.h"
#include "zr/controls/ValueWindow.h"

namespace
{

TEST (ValueWindow, SpokenDescriptionFollowsTheText)
{
    zr::ValueWindow window ("Level");
    EXPECT_EQ (window.getTitle(), "Level");

    window.setText ("30");
    EXPECT_EQ (window.getText(), "30");
    EXPECT_EQ (window.getDescription(), "Level: 30");

    // The spoken form replaces the text in the description only; the shown text stays "30".
    window.setText ("30", "thirty");
    EXPECT_EQ (window.getText(), "30");
    EXPECT_EQ (window.getDescription(), "Level: thirty");
}

TEST (ValueWindow, RepaintsOnlyOnAChange)
{
    zr::ValueWindow window ("Level");
    window.setBounds (0, 0, 62, 20);
    window.setVisible (true);
    auto& repaints = zrtest::RepaintCounter::install (window);

    struct Step
    {
        const char* text;
        const char* spoken;
        bool dimmed;
        int repaints;
    };

    // The counts are running totals. A new spoken form alone counts as a change (1 to 2), text and
    // spoken form changing together count once (2 to 3), and dimming counts on its own (3 to 4).
    for (const auto& step : { Step { "30", "", false, 1 }, Step { "30", "", false, 1 }, // unchanged
                              Step { "30", "thirty", false, 2 }, Step { "30", "thirty", false, 2 },
                              Step { "31", "", false, 3 }, Step { "31", "", true, 4 },
                              Step { "31", "", true, 4 } }) // dimmed again
    {
        window.setText (step.text, step.spoken);
        window.setDimmed (step.dimmed);
        EXPECT_EQ (repaints.count, step.repaints) << step.text << " / " << step.spoken << " / " << step.dimmed;
    }
}

TEST (ValueWindow, AccessibleAsStaticTextOnly)
{
    zr::ValueWindow window ("Level");
    // Created directly, so no native window is needed. The handler refers to the component and
    // must be destroyed before it, which the order of these two locals ensures.
    const auto handler = window.createAccessibilityHandler();

    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getTextInterface(), nullptr);

    for (auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle,
                         juce::AccessibilityActionType::focus, juce::AccessibilityActionType::showMenu })
        EXPECT_FALSE (handler->getActions().contains (action));

    // Uses the handler made before this change, which shows that the description is read from the
    // window when asked, not stored.
    window.setText ("12");
    EXPECT_EQ (handler->getDescription(), "Level: 12");
}

//==============================================================================
class ValueWindowPainting : public ::testing::Test
{
protected:
    // Calls paint itself, so the window need not be visible or have a parent. A null art gives the
    // plain look.
    juce::Image paint (const zr::Art* art, bool dimmed = false, const juce::String& text = "88")
    {
        zr::ValueWindow window ("Value");
        window.art = art;
        window.setBounds (0, 0, 62, 20);
        window.setText (text);
        window.setDimmed (dimmed);
        return zrtest::render (62, 20, [&] (juce::Graphics& g) { window.paint (g); });
    }

    // Replaces the table, store and art of the last call, so the returned reference is good only
    // until the next one. brokenBezel has an effect only together with bezel.
    const zr::Art& artWith (bool bezel, bool panel, bool brokenBezel = false)
    {
        table = std::make_unique<zrtest::FakeArtTable>();

        if (bezel)
            table->add ("bezel_png", brokenBezel ? zrtest::textBytes ("not a picture") : zrtest::solidPng (4, 4, bezelColour));

        if (panel)
            table->add ("panel_png", zrtest::solidPng (4, 4, juce::Colours::black));

        store = std::make_unique<zr::ArtStore> (table->source());
        art = std::make_unique<zr::Art> (*store);
        return *art;
    }

    const juce::Colour bezelColour { 0xff336699u };
    const juce::Colour plate { 0xff161413u };
    std::unique_ptr<zrtest::FakeArtTable> table;
    std::unique_ptr<zr::ArtStore> store;
    std::unique_ptr<zr::Art> art;
};

TEST_F (ValueWindowPainting, PlainPlateWithOutlineAndFontText)
{
    const auto image = paint (nullptr);
    EXPECT_TRUE (zrtest::pixelIs (image, 3, 3, plate));
    EXPECT_TRUE (zrtest::pixelIs (image, 30, 0, zr::Palette::outline, 60)) << "outline along the top";
    EXPECT_TRUE (zrtest::anyPixelNear (image, zr::Palette::text, 20));

    // The text fills the middle 62 % of the height: rows 3.8 to 16.2.
    for (int x = 0; x < 62; ++x)
        EXPECT_FALSE (zrtest::colourNear (image.getPixelAt (x, 2), zr::Palette::text, 60)) << x;

    const auto dimmed = paint (nullptr, true);
    EXPECT_TRUE (zrtest::anyPixelNear (dimmed, zr::Palette::textDim, 20));
    EXPECT_FALSE (zrtest::anyPixelNear (dimmed, zr::Palette::text, 20));

    EXPECT_TRUE (zrtest::pixelIs (paint (nullptr, false, {}), 31, 10, plate)) << "an empty text leaves the plate";
}

TEST_F (ValueWindowPainting, PlateChoice)
{
    struct Case
    {
        bool bezel, panel, broken;
        juce::Colour corner;
    };

    // Pixel (3, 3) lies outside the text, so it shows the background alone. A readable bezel wins
    // over a panel. One that cannot be decoded counts as absent, and the choice passes to the
    // panel, where nothing is filled, or else to the plain plate.
    for (const auto& c : { Case { true, false, false, bezelColour }, Case { true, true, false, bezelColour },
                           Case { false, true, false, juce::Colours::transparentBlack }, // text straight on the panel
                           Case { true, true, true, juce::Colours::transparentBlack }, // broken bezel, panel
                           Case { true, false, true, plate }, // broken bezel, no panel
                           Case { false, false, false, plate } })
    {
        const auto image = paint (&artWith (c.bezel, c.panel, c.broken));
        EXPECT_TRUE (zrtest::pixelIs (image, 3, 3, c.corner, 1)) << "bezel " << c.bezel << ", panel " << c.panel
                                                                 << ", broken " << c.broken;
        EXPECT_TRUE (zrtest::anyPixelNear (image, zr::Palette::text, 20));
    }
}

} // namespace
