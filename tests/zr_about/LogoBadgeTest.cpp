/*
 * Renders the logo badge into an image and compares single pixels for its pressed, normal, hovered
 * and focused looks. The logo is one flat colour, so any other colour in a sampled pixel comes
 * from an overlay or from partial coverage. Most tests set the button state directly and need no
 * window. The focus test does need one, and skips itself where the display gives no keyboard
 * focus.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"
#include "../zr_support/X11Atoms.h"

#include "zr/editor/EditorBase.h"

#include <gtest/gtest.h>

namespace
{

const juce::Colour logoColour (0xff3060c0u);

// A 66 x 66 badge wired to art built from a fake table. Without the logo the art still exists but
// has no logo picture, which differs from a badge whose art pointer is null.
struct BadgeOnArt
{
    explicit BadgeOnArt (bool withLogo)
    {
        table.addJson ("common_json", zrtest::commonJson());

        // One flat colour stays the same when 22 pixels are stretched to 66, so samples inside the
        // logo can demand an exact match.
        if (withLogo)
            table.add ("logo1x_png", zrtest::solidPng (22, 22, logoColour));

        testArt = std::make_unique<zrtest::TestArt> (table.source());
        badge.art = &testArt->art;
        badge.setSize (66, 66);
    }

    zrtest::FakeArtTable table;
    std::unique_ptr<zrtest::TestArt> testArt;
    // Declared after testArt because it keeps a plain pointer to that art and so must be destroyed
    // first.
    zr::EditorBase::LogoBadge badge { "Marrow Lane" };
};

// Pressed, a 66 x 66 badge draws the logo at 2.64, 2.64, 60.72 x 60.72.
TEST (LogoBadgeDrawing, PressedLogoSinksIn)
{
    BadgeOnArt rig (true);
    rig.badge.setState (juce::Button::buttonDown);
    const auto image = zrtest::renderComponent (rig.badge);

    for (const auto& p : { juce::Point<int> (3, 33), juce::Point<int> (62, 33), juce::Point<int> (33, 3),
                           juce::Point<int> (33, 62), juce::Point<int> (33, 33), juce::Point<int> (3, 3) })
        EXPECT_TRUE (zrtest::pixelIs (image, p.x, p.y, logoColour, 0)) << "no glow while down";

    // Pixels 1 and 64 lie wholly outside the span from 2.64 to 63.36, so nothing may be drawn
    // there.
    for (const auto& p : { juce::Point<int> (1, 33), juce::Point<int> (64, 33), juce::Point<int> (33, 1),
                           juce::Point<int> (33, 64) })
        EXPECT_TRUE (zrtest::pixelIs (image, p.x, p.y, juce::Colours::transparentBlack, 0));

    // The edges at 2.64 and 63.36 are partly covered.
    EXPECT_TRUE (zrtest::pixelIs (image, 2, 33, logoColour.withAlpha (0.36f), 4));
    // Pixel 63 runs from 63 to 64 and the logo ends at 63.36, which covers 0.36 of it. On the
    // left, pixel 2 is covered from 2.64 to 3, again 0.36.
    EXPECT_TRUE (zrtest::pixelIs (image, 63, 33, logoColour.withAlpha (0.36f), 4));
}

TEST (LogoBadgeDrawing, HoverGlowsOverTheWholeLogo)
{
    BadgeOnArt rig (true);
    // White at alpha 0x14, which is 20 of 255 or about 8 percent, laid over the logo.
    const auto glow = logoColour.overlaidWith (juce::Colour (0x14ffffffu));

    rig.badge.setState (juce::Button::buttonNormal);
    auto image = zrtest::renderComponent (rig.badge);
    EXPECT_TRUE (zrtest::pixelIs (image, 33, 33, logoColour, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 0, 33, logoColour, 0)) << "the logo fills the badge";
    EXPECT_TRUE (zrtest::pixelIs (image, 64, 64, logoColour, 0));

    rig.badge.setState (juce::Button::buttonOver);
    image = zrtest::renderComponent (rig.badge);
    EXPECT_TRUE (zrtest::pixelIs (image, 33, 33, glow, 1));
    EXPECT_TRUE (zrtest::pixelIs (image, 5, 33, glow, 1));
    // The centre of this pixel is about 44.5 from the middle of the badge, beyond the half width
    // of 33, so a disc that fits the badge cannot reach it.
    EXPECT_TRUE (zrtest::pixelIs (image, 1, 1, logoColour, 0)) << "outside the disc";
}

TEST (LogoBadgeDrawing, ArtAreaAndMissingArt)
{
    BadgeOnArt rig (true);
    // The logo now spans 10 to 40 across and 20 to 50 down. The samples lie in its middle, left of
    // it and below it.
    rig.badge.artArea = { 10.0f, 20.0f, 30.0f, 30.0f };
    auto image = zrtest::renderComponent (rig.badge);
    EXPECT_TRUE (zrtest::pixelIs (image, 25, 35, logoColour, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 5, 35, juce::Colours::transparentBlack, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 25, 55, juce::Colours::transparentBlack, 0));

    BadgeOnArt noLogo (false);
    // Hovering is the state that would glow, so a blank image shows that the glow depends on the
    // logo.
    noLogo.badge.setState (juce::Button::buttonOver);
    EXPECT_TRUE (zrtest::isBlank (zrtest::renderComponent (noLogo.badge))) << "no glow without the logo";

    zr::EditorBase::LogoBadge noArt ("Marrow Lane");
    noArt.setSize (66, 66);
    noArt.setState (juce::Button::buttonOver);
    EXPECT_TRUE (zrtest::isBlank (zrtest::renderComponent (noArt)));
}

// Tabbing to the badge rings it in orange, 1.5 wide, inside its edge: the ring's
// centre line runs one pixel in, so it covers 0.25 to 1.75.
TEST (LogoBadgeDrawing, FocusRing)
{
    BadgeOnArt rig (true);
    rig.badge.setBounds (0, 0, 66, 66);
    rig.badge.setWantsKeyboardFocus (true);
    rig.badge.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.badge.setVisible (true);
    rig.badge.grabKeyboardFocus();

    // Both ways out of this test take the badge off the desktop, so no window is left behind for
    // the tests that follow.
    if (! rig.badge.hasKeyboardFocus (false))
    {
        rig.badge.removeFromDesktop();
        GTEST_SKIP() << "no keyboard focus without a focused window on this display";
    }

    // The ring covers three quarters of the pixels it runs through.
    const auto image = zrtest::renderComponent (rig.badge);
    // On the right the ring covers 64.25 to 65.75, so pixel 64 is also three quarters covered. The
    // wide tolerance below leaves room for antialiasing along the curve.
    const auto ring = logoColour.overlaidWith (juce::Colour (0xffff7a3du).withAlpha (0.75f));
    EXPECT_TRUE (zrtest::pixelIs (image, 1, 33, ring, 24));
    EXPECT_TRUE (zrtest::pixelIs (image, 64, 33, ring, 24));
    EXPECT_TRUE (zrtest::pixelIs (image, 33, 64, ring, 24));
    EXPECT_TRUE (zrtest::pixelIs (image, 0, 0, logoColour, 0)) << "the corners lie outside the ring";
    EXPECT_TRUE (zrtest::pixelIs (image, 3, 33, logoColour, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 33, 33, logoColour, 0));
    rig.badge.removeFromDesktop();
}

} // namespace
