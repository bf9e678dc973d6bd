#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"

#include "zr/controls/Lamp.h"

#include <gtest/gtest.h>

namespace
{

using zrtest::argbAt;

const juce::Colour frameColours[] { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u),
                                    juce::Colour (0xff0000ffu), juce::Colour (0xffffff00u) };

// 40 x 20 in state 2: the dot spans x 12.4 to 27.6 (radius 7.6 about 20, 10), the halo
// reaches 10.4 from the centre, the ring straddles the dot's edge 1.2 wide.
TEST (LampDrawn, LitStateHasDotHaloAndRing)
{
    zr::Lamp lamp ("Lamp");
    lamp.setSize (40, 20);
    lamp.setState (2);
    const auto image = zrtest::renderComponent (lamp);

    EXPECT_TRUE (zrtest::pixelIs (image, 20, 10, juce::Colour (0xff7ed07eu), 1));
    EXPECT_TRUE (zrtest::pixelIs (image, 14, 10, juce::Colour (0xff7ed07eu), 1)); // clear of the ring

    // The halo alone, between the ring and its own edge: the halo colour over nothing.
    for (const auto& p : { juce::Point<int> (29, 10), juce::Point<int> (10, 10), juce::Point<int> (20, 0) })
        EXPECT_TRUE (zrtest::pixelIs (image, p.x, p.y, juce::Colour (0x407ed07eu), 4));

    // Outside the halo nothing is drawn.
    EXPECT_EQ (argbAt (image, 8, 10), 0u);
    EXPECT_EQ (argbAt (image, 31, 10), 0u);

    // On the ring: the dark outline at 60 % over the dot.
    const auto ring = image.getPixelAt (27, 10);
    const auto expectedRing = juce::Colour (0xff7ed07eu).overlaidWith (juce::Colour (0x991f1d1bu));
    EXPECT_TRUE (zrtest::colourNear (ring, expectedRing, 40));
    EXPECT_LT (ring.getGreen(), 0x80);
}

TEST (LampDrawn, OffStateHasNoHalo)
{
    zr::Lamp lamp ("Lamp");
    lamp.setSize (40, 20);
    const auto image = zrtest::renderComponent (lamp);

    EXPECT_EQ (argbAt (image, 20, 10), 0xff4a453fu);
    EXPECT_EQ (argbAt (image, 29, 10), 0u);
    EXPECT_EQ (argbAt (image, 20, 0), 0u);
}

TEST (LampDrawn, ColourByState)
{
    const struct
    {
        int state;
        juce::uint32 dot;
    } cases[] {
        { 0, 0xff4a453fu },
        { 1, 0xffffc857u },
        { 2, 0xff7ed07eu },
        { 3, 0xffff7a3du },
        { 7, 0xffff7a3du },
        { -1, 0xffff7a3du },
    };

    for (const auto& c : cases)
    {
        zr::Lamp lamp ("Lamp");
        lamp.setSize (40, 20);
        lamp.setState (c.state);
        // A lit dot lies under its own halo, which may move a channel by a step.
        EXPECT_TRUE (zrtest::pixelIs (zrtest::renderComponent (lamp), 20, 10, juce::Colour (c.dot), 1)) << "state " << c.state;
    }
}

// A lamp strip shows frame min(count - 1, f) with f = 0, 1, 2 for those states and 3 for
// every other; the shared three-frame strip thus shows its last frame for states 2 and up.
TEST (LampArt, FrameChoice)
{
    const struct
    {
        int framesInStrip;
        const char* artJson;
        int state;
        int frame;
    } cases[] {
        { 3, nullptr, 0, 0 },
        { 3, nullptr, 1, 1 },
        { 3, nullptr, 2, 2 },
        { 3, nullptr, 7, 2 },
        { 3, nullptr, -1, 2 },
        { 4, R"({ "frames": { "lamp": 4 } })", 2, 2 },
        { 4, R"({ "frames": { "lamp": 4 } })", 3, 3 },
        { 4, R"({ "frames": { "lamp": 4 } })", 7, 3 },
        { 4, R"({ "frames": { "lamp": 4 } })", -1, 3 },
    };

    for (const auto& c : cases)
    {
        zrtest::FakeArtTable table;
        table.addJson ("common_json", zrtest::commonJson());

        if (c.artJson != nullptr)
            table.addJson ("art_json", c.artJson);

        table.add ("lamp_png", zrtest::bandsPng (8, 8, { frameColours, frameColours + c.framesInStrip }));
        zrtest::TestArt testArt (table.source());

        zr::Lamp lamp ("Lamp");
        lamp.art = &testArt.art;
        lamp.setSize (40, 20);
        lamp.setState (c.state);
        const auto image = zrtest::renderComponent (lamp);

        EXPECT_EQ (argbAt (image, 20, 10), frameColours[c.frame].getARGB()) << "state " << c.state << " of " << c.framesInStrip;
        EXPECT_EQ (argbAt (image, 1, 1), frameColours[c.frame].getARGB()) << "the frame fills the bounds";
    }
}

TEST (LampArt, UndecodableStripFallsBackToDrawnLight)
{
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson());
    table.add ("lamp_png", zrtest::textBytes ("not a picture"));
    zrtest::TestArt testArt (table.source());

    zr::Lamp lamp ("Lamp");
    lamp.art = &testArt.art;
    lamp.setSize (40, 20);
    lamp.setState (1);

    EXPECT_EQ (argbAt (zrtest::renderComponent (lamp), 20, 10), 0xffffc857u);
}

TEST (LampState, RepeatedStateChangesNothing)
{
    zr::Lamp lamp ("Arm");
    lamp.setSize (40, 20);
    EXPECT_EQ (lamp.getDescription(), "Arm: off");

    lamp.setVisible (true);
    auto& repaints = zrtest::RepaintCounter::install (lamp);
    lamp.setState (1);
    lamp.setState (1);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (lamp.getState(), 1);
    EXPECT_EQ (lamp.getDescription(), "Arm: off");

    lamp.setState (1, "armed");
    EXPECT_EQ (repaints.count, 2) << "a new text alone is a change";
    EXPECT_EQ (lamp.getDescription(), "Arm: armed");

    lamp.setState (0);
    EXPECT_EQ (lamp.getDescription(), "Arm: off");
    EXPECT_EQ (repaints.count, 3);
}

// Static text that offers nothing to do, and lets every click through.
TEST (LampState, ReadsAsStaticTextAndTakesNoClicks)
{
    zr::Lamp lamp ("Arm");
    lamp.setState (2, "ready");

    const auto handler = lamp.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press));
    EXPECT_EQ (handler->getTitle(), "Arm");
    EXPECT_EQ (handler->getDescription(), "Arm: ready");

    bool clicksSelf = true, clicksChildren = true;
    lamp.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);
}

} // namespace
