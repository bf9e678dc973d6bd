#include "FaceFixture.h"
#include "tests/zr_support/Pixels.h"

namespace
{
juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, at, now, 1, false };
}

class ValueTagTest : public FaceTest
{
protected:
    /** Frames of the scene at rest, and how many of them asked to repaint the tag. */
    int frames (int count)
    {
        int tagRepaints = 0;

        for (int i = 0; i < count; ++i)
        {
            repaints.clear();
            stale (1);

            for (const auto& r : repaints)
                tagRepaints += r.design == face->valueTag().bounds() ? 1 : 0;
        }

        return tagRepaints;
    }

    juce::Image painted()
    {
        juce::Image image (juce::Image::ARGB, 560, 420, true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    juce::Point<float> centre() { return face->dial().getLocalBounds().getCentre().toFloat(); }

    /** The first pixel under the tag's rectangle where two pictures differ, if any. */
    ::testing::AssertionResult sameUnderTheTag (const juce::Image& a, const juce::Image& b)
    {
        const auto area = face->valueTag().bounds().getSmallestIntegerContainer();

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y;

        return ::testing::AssertionSuccess();
    }
};
}

// Hovering the bell brings the tag up within a few frames, showing the parameter's text;
// leaving it keeps the tag for 0.6 s and then fades it out over a quarter of a second.
// Every step of its opacity is one repaint of its rectangle, and a steady tag costs none.
TEST_F (ValueTagTest, HoverShowsTheValueAndLeavingFadesItOut)
{
    setKnob (54.0f);
    frames (5);
    ASSERT_EQ (face->valueTag().opacityDrawn(), 0.0f);

    auto& dial = face->dial();
    dial.mouseEnter (mouseOn (dial, centre()));
    EXPECT_EQ (frames (1), 1);
    EXPECT_GT (face->valueTag().opacityDrawn(), 0.0f);
    EXPECT_LT (face->valueTag().opacityDrawn(), 1.0f);
    EXPECT_EQ (face->valueTag().textDrawn(), "54");

    frames (4);
    EXPECT_EQ (face->valueTag().opacityDrawn(), 1.0f); // 0.08 s
    EXPECT_EQ (frames (30), 0);

    dial.mouseExit (mouseOn (dial, { -5.0f, -5.0f }));
    EXPECT_EQ (frames (35), 0); // lingers 0.6 s
    EXPECT_EQ (face->valueTag().opacityDrawn(), 1.0f);

    int fading = 0;

    for (int i = 0; i < 30 && face->valueTag().opacityDrawn() > 0.0f; ++i)
    {
        const float before = face->valueTag().opacityDrawn();
        const int asked = frames (1);
        EXPECT_EQ (asked, before == face->valueTag().opacityDrawn() ? 0 : 1);
        EXPECT_LE (face->valueTag().opacityDrawn(), before);
        ++fading;
    }

    EXPECT_EQ (face->valueTag().opacityDrawn(), 0.0f);
    EXPECT_GE (fading, 14); // about 0.25 s
    EXPECT_LE (fading, 18);
    EXPECT_EQ (frames (20), 0);
}

// A drag on the bell shows the value as it changes, one repaint per new text, and the
// tag goes once the button is up.
TEST_F (ValueTagTest, DraggingShowsEachNewValue)
{
    auto& dial = face->dial();
    const auto start = centre();
    dial.mouseEnter (mouseOn (dial, start));
    dial.mouseDown (mouseOn (dial, start, juce::ModifierKeys::leftButtonModifier));
    frames (6);
    EXPECT_EQ (face->valueTag().textDrawn(), "30");

    // Up by 60 pixels: a quarter of the 250-pixel sweep.
    dial.mouseDrag (mouseOn (dial, start.translated (0.0f, -60.0f), juce::ModifierKeys::leftButtonModifier));
    const auto shown = juce::String (juce::roundToInt (processor.knob().get()));
    EXPECT_NE (shown, "30");
    EXPECT_EQ (frames (1), 1);
    EXPECT_EQ (face->valueTag().textDrawn(), shown);
    EXPECT_EQ (frames (5), 0);

    // The pointer has left the bell during the drag; the tag stays while the button is down.
    dial.mouseExit (mouseOn (dial, start.translated (0.0f, -60.0f), juce::ModifierKeys::leftButtonModifier));
    frames (60);
    EXPECT_EQ (face->valueTag().opacityDrawn(), 1.0f);

    dial.mouseUp (mouseOn (dial, start.translated (0.0f, -60.0f)));
    frames (60);
    EXPECT_EQ (face->valueTag().opacityDrawn(), 0.0f);
}

// The host, automation or the keyboard move the bell, never the tag.
TEST_F (ValueTagTest, ChangesFromElsewhereDoNotShowIt)
{
    const auto rest = painted();

    for (const float v : { 10.0f, 64.0f, 99.0f })
    {
        setKnob (v);
        EXPECT_EQ (frames (3), 0) << v;
    }

    face->dial().setValue (42.0, juce::sendNotificationSync); // as the arrow keys do
    EXPECT_EQ (frames (40), 0);
    EXPECT_EQ (face->valueTag().opacityDrawn(), 0.0f);

    // Nothing drawn beside the bell but the scene.
    setKnob (30.0f);
    frames (3);
    EXPECT_TRUE (sameUnderTheTag (painted(), rest));
}

// The tag is a dark plate with the value in light text, drawn over the scene and gone
// without a trace; the dial keeps its accessible title and description.
TEST_F (ValueTagTest, ItsPlateAndTextAndNothingForScreenReaders)
{
    auto& dial = face->dial();
    const auto title = dial.getTitle();
    const auto description = dial.getDescription();
    const auto children = editor->getNumChildComponents();
    const auto rest = painted();

    setKnob (88.0f);
    frames (2);
    dial.mouseEnter (mouseOn (dial, centre()));
    frames (10);
    const auto shown = painted();

    const auto plate = face->valueTag().plate().reduced (3.0f).getSmallestIntegerContainer();
    int dark = 0, light = 0;

    for (int y = plate.getY(); y < plate.getBottom(); ++y)
        for (int x = plate.getX(); x < plate.getRight(); ++x)
        {
            const auto p = shown.getPixelAt (x, y);
            dark += p.getBrightness() < 0.15f ? 1 : 0;
            light += p.getBrightness() > 0.8f ? 1 : 0;
        }

    const int total = plate.getWidth() * plate.getHeight();
    EXPECT_GT (dark, total / 2);
    EXPECT_GT (light, total / 20); // the two digits
    EXPECT_EQ (face->valueTag().textDrawn(), "88");

    EXPECT_EQ (dial.getTitle(), title);
    EXPECT_EQ (dial.getDescription(), description);
    EXPECT_EQ (editor->getNumChildComponents(), children);

    dial.mouseExit (mouseOn (dial, { -5.0f, -5.0f }));
    setKnob (30.0f);
    frames (60);
    EXPECT_TRUE (sameUnderTheTag (painted(), rest));
}

// The tag is one piece of brass: its rim runs round the point and the plate together,
// never across the join between them, and the plate hides whatever lies behind it.
TEST_F (ValueTagTest, OneOutlineOfBrassRoundAnOpaquePlate)
{
    auto& dial = face->dial();
    setKnob (88.0f);
    dial.mouseEnter (mouseOn (dial, centre()));
    frames (10);
    ASSERT_EQ (face->valueTag().opacityDrawn(), 1.0f);

    const auto plate = face->valueTag().plate();
    const juce::Colour brass (0xffd8a93eu);

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto over = [&] (juce::Colour behind) {
            juce::Image image (juce::Image::ARGB, (int) (560 * scale), (int) (420 * scale), true);
            juce::Graphics g (image);
            g.fillAll (behind);
            g.addTransform (juce::AffineTransform::scale (scale));
            face->valueTag().paint (g, *editor);
            return image;
        };
        const auto onBlack = over (juce::Colours::black), onWhite = over (juce::Colours::white);
        const auto device = [scale] (juce::Rectangle<float> r) { return (r * scale).getSmallestIntegerContainer(); };

        const auto inside = device (plate.reduced (2.0f));
        int seeThrough = 0;

        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                seeThrough += onBlack.getPixelAt (x, y) != onWhite.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (seeThrough, 0) << "plate pixels that show the background, at scale " << scale;

        // Where the point meets the plate there is only plate.
        const auto join = device ({ plate.getX() - 1.0f, plate.getCentreY() - 1.5f, 2.0f, 3.0f });

        for (int y = join.getY(); y < join.getBottom(); ++y)
            for (int x = join.getX(); x < join.getRight(); ++x)
                EXPECT_EQ (onBlack.getPixelAt (x, y).getARGB(), 0xff161413u) << x << ", " << y << " at scale " << scale;

        // The rim does run along the point's edges, up to its tip.
        const auto point = device ({ plate.getX() - 5.5f, plate.getCentreY() - 5.5f, 5.0f, 11.0f });
        int rim = 0;

        for (int y = point.getY(); y < point.getBottom(); ++y)
            for (int x = point.getX(); x < point.getRight(); ++x)
                rim += zrtest::colourNear (onBlack.getPixelAt (x, y), brass, 40) ? 1 : 0;

        EXPECT_GT (rim, (int) (8 * scale)) << "brass along the point at scale " << scale;
    }
}
