#include "FaceFixture.h"

TEST_F (FaceTest, OneReadingOfTwelveDecibelsIsDarkAfterSixtyMilliseconds)
{
    step (-30.0f, 12.0f);
    EXPECT_FLOAT_EQ (face->heldGrDb(), 12.0f);
    EXPECT_NEAR (face->lamp().brightnessDrawn(), 0.8647f, 1e-3f);

    step (-30.0f);
    EXPECT_NEAR (face->heldGrDb(), 12.0f - 200.0f / 60.0f, 1e-3f);
    step (-30.0f);
    step (-30.0f);
    EXPECT_GT (face->lamp().brightnessDrawn(), 0.0f);
    step (-30.0f); // 66 ms: 12 dB have fallen away
    EXPECT_EQ (face->heldGrDb(), 0.0f);
    EXPECT_EQ (face->lamp().brightnessDrawn(), 0.0f);
}

TEST_F (FaceTest, ReadingsUnderTheFloorLeaveTheLampDark)
{
    hold (-30.0f, 0.5, 0.03f);
    EXPECT_EQ (face->lamp().brightnessDrawn(), 0.0f);
}

TEST_F (FaceTest, ASteadySixDecibelsGlowsAndTheRaysBreathe)
{
    float lowest = 2.0f, highest = 0.0f;

    for (int i = 0; i < 120; ++i)
    {
        step (-30.0f, 6.0f);
        lowest = std::min (lowest, face->lamp().raysSize());
        highest = std::max (highest, face->lamp().raysSize());
    }

    EXPECT_NEAR (face->lamp().brightness(), 0.632f, 1e-3f);
    EXPECT_GE (lowest, 0.9316f - 1e-4f);
    EXPECT_LE (highest, 0.9948f + 1e-4f);
    EXPECT_LT (lowest, 0.935f);
    EXPECT_GT (highest, 0.991f);
}

TEST_F (FaceTest, TheReducedFacesLedFollowsTheGainReduction)
{
    const FilteredArt art ({ "lampRays" });
    open (art.source());
    ASSERT_FALSE (editor->showsScene());
    constexpr float dt = 1.0f / 30.0f;

    for (int i = 0; i < 10; ++i)
        step (-30.0f, 6.0f, 0.0f, dt);

    EXPECT_NEAR (face->led().getLevel(), 0.435f, 1e-3f);
    // That face leaves no input or clip peak behind.
    std::int32_t seen = 0;
    const auto left = processor.meters.take (seen);
    EXPECT_EQ (left.inputPeak, 0.0f);
    EXPECT_EQ (left.clipDb, 0.0f);

    // The held value falls at 200 dB/s between readings; without blocks the light goes out
    // on the 7th frame, whatever it still holds.
    step (-30.0f, 60.0f, 0.0f, dt);
    stale (1, dt);
    EXPECT_NEAR (face->lightHeldDb(), 60.0f - 200.0f * dt, 1e-3f);

    stale (5, dt);
    EXPECT_GT (face->lightHeldDb(), 12.0f);
    EXPECT_GT (face->led().getLevel(), 0.0f);
    stale (1, dt);
    EXPECT_EQ (face->led().getLevel(), 0.0f);
    editor.reset();
}

TEST (Led, IgnoresTinyChangesButAlwaysGoesDark)
{
    PlimEditor::Led led;
    led.setLevel (0.0005f);
    EXPECT_EQ (led.getLevel(), 0.0f);

    led.setLevel (0.002f);
    EXPECT_FLOAT_EQ (led.getLevel(), 0.002f);
    led.setLevel (0.0015f);
    EXPECT_FLOAT_EQ (led.getLevel(), 0.002f);
    led.setLevel (0.0f);
    EXPECT_EQ (led.getLevel(), 0.0f);

    led.setLevel (7.0f);
    EXPECT_EQ (led.getLevel(), 1.0f);
    led.setLevel (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (led.getLevel(), 0.0f);
}

TEST (Led, DrawsBrighterWithItsLevel)
{
    PlimEditor::Led led;
    led.setSize (40, 40);

    const auto centreAt = [&led] (float level) {
        led.setLevel (level);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        led.paint (g);
        return image.getPixelAt (20, 20);
    };

    const auto dark = centreAt (0.0f);
    const auto lit = centreAt (1.0f);
    EXPECT_GT (lit.getRed(), dark.getRed() + 100);
    EXPECT_GT (lit.getGreen(), dark.getGreen() + 100);

    led.suppressed = true;
    EXPECT_EQ (centreAt (1.0f).getAlpha(), 0);
}

// The reduced face's light glows round: its halo reaches 0.9 of the light's size from the
// centre, past the light's square, and nothing of it is cut off at the square's corners
// or edges, at any size.
TEST_F (FaceTest, TheReducedFacesGlowIsRoundBeyondTheLightsCorners)
{
    const FilteredArt art ({ "bell", "panel" }); // the plain background is even, so glows compare
    open (art.source());

    for (const int width : { 560, 700, 1000 })
    {
        editor->setSize (width, width * 3 / 4);
        auto& led = face->led();
        const auto light = (led.lightArea() + led.getPosition()).toFloat();
        const auto paintAt = [&] (float level) {
            led.setLevel (level);
            juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
            return image;
        };

        const auto dark = paintAt (0.0f);
        const auto lit = paintAt (1.0f);
        const auto glowAt = [&] (juce::Point<float> p) {
            const auto q = p.roundToInt();
            return lit.getPixelAt (q.x, q.y).getRed() - dark.getPixelAt (q.x, q.y).getRed();
        };

        const auto c = light.getCentre();
        const float size = light.getWidth();

        // Just outside each corner and the middle of each edge.
        for (const auto corner : { light.getTopLeft() + juce::Point<float> (-3.0f, -3.0f),
                                   light.getTopRight() + juce::Point<float> (3.0f, -3.0f),
                                   light.getBottomLeft() + juce::Point<float> (-3.0f, 3.0f),
                                   light.getBottomRight() + juce::Point<float> (3.0f, 3.0f),
                                   juce::Point<float> (c.x, light.getY() - 3.0f),
                                   juce::Point<float> (light.getRight() + 3.0f, c.y) })
            EXPECT_GT (glowAt (corner), 8) << width << " at " << corner.toString();

        // Round: the same glow in every direction at a distance past the square.
        const float radius = 0.6f * size;
        const int ahead = glowAt ({ c.x + radius, c.y });
        EXPECT_GT (ahead, 20) << width;

        for (int i = 1; i < 8; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::pi / 4.0f;
            EXPECT_NEAR (glowAt ({ c.x + radius * std::cos (a), c.y + radius * std::sin (a) }), ahead, 4) << width << " at " << i * 45;
        }

        // And nothing beyond its reach.
        EXPECT_EQ (glowAt ({ c.x + 0.95f * size, c.y }), 0) << width;
    }

    editor.reset();
}
