/*
 * Drives a knob bound to the "level" parameter (0 to 100, default 30) through its two modes:
 * plain, with an editable text box, and art, where the picture and rotary range come from a fake
 * art table and a value window replaces the text box. Knob art and permission together make that
 * window active; it is visible only while the mouse is also over the knob. Layout and binding are
 * tested off screen, hover and clicks through a mouse driver.
 */
#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/MouseDriver.h"
#include "tests/zr_support/TestProcessor.h"
#include "zr/controls/Knob.h"
#include "zr/editor/ControlParameterIndex.h"

namespace
{

// Art holding a knob layer, the shared defaults, and optionally a panel or a knob range.
struct KnobArt
{
    // Null entries in artJson fall back to the shared defaults, so "{}" with withCommon set to
    // false gives art that has a knob picture but no range.
    explicit KnobArt (const std::string& artJson = "{}", bool withPanel = false, bool withCommon = true)
    {
        table.add ("knob_png", zrtest::solidPng (8, 8, juce::Colours::orange)).addJson ("art_json", artJson);

        if (withCommon)
            table.addJson ("common_json", zrtest::commonJson());

        if (withPanel)
            table.add ("panel_png", zrtest::solidPng (4, 4, juce::Colours::black));

        store = std::make_unique<zr::ArtStore> (table.source());
        art = std::make_unique<zr::Art> (*store);
    }

    // Declared in the order they are built, so destruction runs art, store, table and none
    // outlives what it was made from.
    zrtest::FakeArtTable table;
    std::unique_ptr<zr::ArtStore> store;
    std::unique_ptr<zr::Art> art;
};

class KnobTest : public ::testing::Test
{
protected:
    float parameterValue() const
    {
        auto* p = processor.parameters.getParameter ("level");
        return p->convertFrom0to1 (p->getValue());
    }

    // Changes the value as a host would: the knob hears of it through its parameter binding, not
    // through a direct call.
    void setParameter (float value)
    {
        auto* p = processor.parameters.getParameter ("level");
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Must come before the knob, which binds to its parameters while being built and is destroyed
    // first.
    zrtest::TestProcessor processor;
    zr::Knob knob { processor.parameters, "level", "Level" };
};

TEST_F (KnobTest, Layout)
{
    struct Case
    {
        int w, h;
        bool labelShown;
        juce::Rectangle<int> label, slider, window;
    };

    // The label takes up to 18 pixels off the top and the dial gets the rest. The window is placed
    // within the dial: 62 % wide, centred, 24 % high, starting 60 % down. In the first case the
    // dial is 82 high, so the window starts at 18 + 49.2, rounded to 67, and its height of 19.68
    // becomes 20. At a height of 10 the label uses everything, and dial and window shrink to zero
    // height.
    for (const auto& c : { Case { 100, 100, true, { 0, 0, 100, 18 }, { 0, 18, 100, 82 }, { 19, 67, 62, 20 } },
                           Case { 100, 10, true, { 0, 0, 100, 10 }, { 0, 10, 100, 0 }, { 19, 10, 62, 0 } },
                           Case { 100, 100, false, {}, { 0, 0, 100, 100 }, { 19, 60, 62, 24 } },
                           Case { 50, 40, false, {}, { 0, 0, 50, 40 }, { 10, 24, 31, 10 } } })
    {
        knob.setLabelVisible (c.labelShown);
        knob.setBounds (0, 0, c.w, c.h);
        knob.resized(); // also when the size did not change

        if (c.labelShown)
        {
            EXPECT_EQ (knob.getLabel().getBounds(), c.label) << c.w << " x " << c.h;
        }

        EXPECT_EQ (knob.slider.getBounds(), c.slider) << c.w << " x " << c.h << ", label " << c.labelShown;
        EXPECT_EQ (knob.getValueWindow().getBounds(), c.window) << c.w << " x " << c.h << ", label " << c.labelShown;
    }
}

TEST_F (KnobTest, PlainModeAfterConstruction)
{
    EXPECT_FALSE (knob.hasKnobArt());
    EXPECT_FALSE (knob.isValueWindowActive());
    EXPECT_TRUE (knob.getLabel().isVisible());
    EXPECT_EQ (knob.getLabel().getText(), "Level");
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    EXPECT_EQ (knob.getValueWindow().getTitle(), "Level");
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTitle(), "Level");

    // Bound to the parameter: its range, step, default and text.
    EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), 100.0);
    EXPECT_NEAR (knob.slider.getInterval(), 0.1, 1e-6);
    EXPECT_NEAR (knob.slider.getValue(), 30.0, 1e-4);
    EXPECT_EQ (knob.slider.getTextFromValue (42.4), "42");
    EXPECT_EQ ((int) knob.getProperties()[zr::controlParameterIndexKey()], 0);

    // Children bottom to top: dial, label, value window; neither of the last two takes clicks.
    ASSERT_EQ (knob.getNumChildComponents(), 3);
    EXPECT_EQ (knob.getChildComponent (0), &knob.slider);
    // The window lies over the dial, so clicks on it must fall through, or dragging there would
    // stop working.
    for (const juce::Component* c : { static_cast<const juce::Component*> (&knob.getLabel()),
                                      static_cast<const juce::Component*> (&knob.getValueWindow()) })
    {
        bool self = true, children = true;
        c->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
}

TEST_F (KnobTest, UnknownParameterDrivesNothing)
{
    zr::Knob unbound (processor.parameters, "missing", "Missing");
    EXPECT_FALSE (unbound.getProperties().contains (zr::controlParameterIndexKey()));
    EXPECT_TRUE (unbound.getLabel().isVisible());
    EXPECT_EQ (unbound.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);

    unbound.slider.setValue (7.0);
    EXPECT_NEAR (parameterValue(), 30.0f, 1e-4f);
}

TEST_F (KnobTest, HostChangesMoveTheDial)
{
    setParameter (70.0f);
    EXPECT_NEAR (knob.slider.getValue(), 70.0, 1e-4);

    // The synchronous notification makes the binding write the parameter before the next line
    // reads it; by default the slider notifies later.
    knob.slider.setValue (12.0, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue(), 12.0f, 1e-4f);
}

TEST_F (KnobTest, ArtModeTakesTheArtsRange)
{
    KnobArt art;
    knob.setBounds (0, 0, 100, 100);
    knob.setArt (art.art.get(), "knob");

    EXPECT_TRUE (knob.hasKnobArt());
    EXPECT_EQ (knob.slider.getProperties()["zrKnobArt"].toString(), "knob");
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.getLabel().isVisible());
    EXPECT_TRUE (knob.isValueWindowActive());
    EXPECT_FALSE (knob.getValueWindow().isVisible()) << "shown from the next hover";
    EXPECT_EQ (knob.getValueWindow().art, art.art.get());

    // -150 to 150 degrees, one turn added to both.
    const auto range = knob.slider.getRotaryParameters();
    // -150 + 360 is 210 degrees, or 3.665 radians, and 150 + 360 is 510 degrees, or 8.901. The
    // added turn keeps the start from being negative, which the slider asserts against.
    EXPECT_FLOAT_EQ (range.startAngleRadians, 3.6651917f);
    EXPECT_FLOAT_EQ (range.endAngleRadians, 8.901179f);
    EXPECT_TRUE (range.stopAtEnd);

    // Back to plain mode without art.
    knob.setArt (nullptr, "knob");
    EXPECT_FALSE (knob.hasKnobArt());
    EXPECT_FALSE (knob.isValueWindowActive());
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
}

TEST_F (KnobTest, RotaryRangeFromArt)
{
    // Taken from a knob that never had art, so it is the range expected when the art's own is
    // refused.
    const auto before = knob.slider.getRotaryParameters();
    struct Case
    {
        const char* json;
        bool withCommon;
        float start, end;
    };

    // An end before the start, absurd angles or no range at all leave the slider as it was. Null
    // entries take the shared -150 to 150. A range of 0 to 90 is kept as it is, with no turn
    // added, and ends at half of pi.
    for (const auto& c : { Case { R"({ "knob": { "startDegrees": 200, "endDegrees": 100 } })", true, // empty range
                                  before.startAngleRadians, before.endAngleRadians },
                           Case { R"({ "knob": { "startDegrees": -1e30, "endDegrees": 0 } })", true, // nonsense
                                  before.startAngleRadians, before.endAngleRadians },
                           Case { R"({ "knob": { "startDegrees": null, "endDegrees": null } })", true, // falls through
                                  3.6651917f, 8.901179f },
                           Case { R"({ "knob": { "startDegrees": 0, "endDegrees": 90 } })", true,
                                  0.0f, 1.5707964f },
                           Case { "{}", false, before.startAngleRadians, before.endAngleRadians } }) // no range at all
    {
        KnobArt art (c.json, false, c.withCommon);
        // A new knob each time, so no range is left over from the case before.
        zr::Knob k (processor.parameters, "level", "Level");
        k.setArt (art.art.get(), "knob");
        ASSERT_TRUE (k.hasKnobArt());

        const auto after = k.slider.getRotaryParameters();
        EXPECT_FLOAT_EQ (after.startAngleRadians, c.start) << c.json;
        EXPECT_FLOAT_EQ (after.endAngleRadians, c.end) << c.json;
    }
}

// The label gives way only when there is both panel art and a picture for the knob's stem. The
// table has knob_png but no dial_png, so "dial" returns to plain mode and the label takes its 18
// pixels back.
TEST_F (KnobTest, PanelArtHidesTheLabelAndOtherStemsStayPlain)
{
    KnobArt withPanel ("{}", true);
    knob.setBounds (0, 0, 100, 100);
    knob.setArt (withPanel.art.get(), "knob");
    EXPECT_FALSE (knob.getLabel().isVisible());
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));

    knob.setArt (withPanel.art.get(), "dial");
    EXPECT_FALSE (knob.hasKnobArt());
    EXPECT_TRUE (knob.getLabel().isVisible());
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 18, 100, 82));
}

// Permission and art are separate conditions, and either may come first. Granting permission makes
// the window active but does not show it, as that waits for the mouse.
TEST_F (KnobTest, ValueWindowPermission)
{
    KnobArt art;

    knob.setValueWindowAllowed (true);
    EXPECT_FALSE (knob.isValueWindowActive()) << "no art yet";

    knob.setValueWindowAllowed (false);
    knob.setArt (art.art.get(), "knob");
    EXPECT_FALSE (knob.isValueWindowActive()) << "forbidden";

    knob.setValueWindowAllowed (true);
    EXPECT_TRUE (knob.isValueWindowActive());
    EXPECT_FALSE (knob.getValueWindow().isVisible());
}

//==============================================================================
// Hover and clicks through a real window.
class KnobOnScreen : public KnobTest
{
protected:
    void SetUp() override
    {
        window.setSize (200, 160);
        window.addAndMakeVisible (knob);
        knob.setBounds (50, 20, 100, 100);
        mouse = std::make_unique<zrtest::MouseDriver> (window);
        mouse->moveTo ({ 5, 5 });
    }

    void TearDown() override
    {
        mouse.reset();
    }

    // In the parent's coordinates, with the knob at y 20: y 28 is 8 down, within the 18-pixel
    // label, and y 60 is 40 down, on the dial and above the value window, which starts at 67.
    juce::Point<int> labelPoint() const { return { 100, 28 }; }
    juce::Point<int> dialPoint() const { return { 100, 60 }; }

    juce::Component window;
    std::unique_ptr<zrtest::MouseDriver> mouse;
};

TEST_F (KnobOnScreen, PlainModeHoverShowsNothing)
{
    for (int i = 0; i < 3; ++i)
    {
        mouse->moveTo (dialPoint());
        EXPECT_FALSE (knob.getValueWindow().isVisible());
        mouse->moveTo ({ 5, 5 });
    }
}

TEST_F (KnobOnScreen, ValueWindowShowsWhileTheMouseIsOverTheKnob)
{
    KnobArt art;
    knob.setArt (art.art.get(), "knob");

    mouse->moveTo (labelPoint());
    EXPECT_TRUE (knob.getValueWindow().isVisible());
    EXPECT_EQ (knob.getValueWindow().getText(), "30");
    EXPECT_EQ (knob.getValueWindow().getDescription(), "Level: 30");

    mouse->moveTo (dialPoint());
    EXPECT_TRUE (knob.getValueWindow().isVisible()) << "from the label onto the dial stays inside the knob";

    mouse->moveTo ({ 5, 5 });
    EXPECT_FALSE (knob.getValueWindow().isVisible());

    // Forbidding it while it shows hides it at once, and hovering no longer shows it.
    mouse->moveTo (dialPoint());
    ASSERT_TRUE (knob.getValueWindow().isVisible());
    knob.setValueWindowAllowed (false);
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    // Leaves first, so the return is a new entry and would show the window if permission did not
    // prevent it.
    mouse->moveTo ({ 5, 5 });
    mouse->moveTo (dialPoint());
    EXPECT_FALSE (knob.getValueWindow().isVisible());
}

TEST_F (KnobOnScreen, ShownTextFollowsTheHostWithoutNeedlessRepaints)
{
    KnobArt art;
    knob.setArt (art.art.get(), "knob");
    mouse->moveTo (dialPoint());
    ASSERT_TRUE (knob.getValueWindow().isVisible());

    auto& repaints = zrtest::RepaintCounter::install (knob.getValueWindow());

    setParameter (70.0f);
    EXPECT_EQ (knob.getValueWindow().getText(), "70");
    EXPECT_EQ (knob.getValueWindow().getDescription(), "Level: 70");
    const int afterChange = repaints.count;
    EXPECT_GE (afterChange, 1);

    // 70.2 still reads "70", so the dial moves while the window has nothing new to draw.
    setParameter (70.2f); // the same text
    EXPECT_NEAR (knob.slider.getValue(), 70.2, 1e-4);
    EXPECT_EQ (repaints.count, afterChange);
}

TEST_F (KnobOnScreen, DoubleClickAndAltClickReturnToTheDefault)
{
    setParameter (80.0f);
    mouse->doubleClick (dialPoint());
    EXPECT_NEAR (parameterValue(), 30.0f, 1e-4f);

    setParameter (80.0f);
    // Keeps this click apart from the ones before; close together they could count as a multiple
    // click and reach the default by the double-click path.
    mouse->pause();
    mouse->click (dialPoint(), juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (parameterValue(), 30.0f, 1e-4f);

    setParameter (80.0f);
    mouse->pause();
    mouse->click (dialPoint());
    EXPECT_NEAR (parameterValue(), 80.0f, 1e-4f) << "a plain click leaves the value";
}

} // namespace
