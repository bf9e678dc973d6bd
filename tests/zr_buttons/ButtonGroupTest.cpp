/*
 * Checks ButtonGroup, which shows a choice parameter as a set of radio buttons, in both
 * directions. A change made by the host must light the matching button without a click or a
 * gesture, and a click must reach the parameter as one complete gesture. Listeners on the
 * parameter and on the buttons count what passes between them, and litButtons reads the resulting
 * state. Further tests cover layout, the construction of the buttons, art, and the radio ids,
 * which are drawn from a counter shared by the whole process.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ChoiceProcessor.h"
#include "../zr_support/ComponentProbe.h"

#include "zr/controls/ButtonGroup.h"
#include "zr/editor/ControlParameterIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Read before any test runs: the id the first group in the process takes.
const int radioGroupIdAtLoad = zr::nextRadioGroupId.load();

// Counts value changes and gesture starts and ends on one parameter. It registers itself for its
// own lifetime, so the parameter must outlive it; the tests declare the processor first for that
// reason.
struct GestureCounter : public juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int values = 0, begins = 0, ends = 0;
};

// Counts click notifications. Unlike GestureCounter it doesn't register itself, so the test has to
// add it to the buttons and remove it.
struct ClickCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Returns one flag per button in choice order, so a single comparison shows both which button is
// lit and that no other is.
std::vector<bool> litButtons (const zr::ButtonGroup& group)
{
    std::vector<bool> lit;

    for (int i = 0; i < group.getNumButtons(); ++i)
        lit.push_back (group.getButton (i)->getToggleState());

    return lit;
}

TEST (ButtonGroupLayout, RowsAndColumns)
{
    // Widths are the gaps between edges rounded down, so no pixel is lost: 320 / 3 gives edges 0,
    // 106, 213 and 320, hence widths 106, 107 and 107. Likewise a height of 31 gives 10, 10 and
    // 11. A group taller than wide stacks its buttons even with vertical off, as 30 x 90 shows,
    // while a square one keeps the row.
    const struct
    {
        int width;
        int height;
        bool vertical;
        juce::Rectangle<int> expected[3];
    } cases[] {
        { 320, 30, false, { { 0, 0, 106, 30 }, { 106, 0, 107, 30 }, { 213, 0, 107, 30 } } },
        { 300, 30, false, { { 0, 0, 100, 30 }, { 100, 0, 100, 30 }, { 200, 0, 100, 30 } } },
        { 30, 90, false, { { 0, 0, 30, 30 }, { 0, 30, 30, 30 }, { 0, 60, 30, 30 } } },
        { 60, 60, false, { { 0, 0, 20, 60 }, { 20, 0, 20, 60 }, { 40, 0, 20, 60 } } },
        { 320, 31, true, { { 0, 0, 320, 10 }, { 0, 10, 320, 10 }, { 0, 20, 320, 11 } } },
    };

    for (const auto& c : cases)
    {
        zrtest::ChoiceProcessor processor;
        zr::ButtonGroup group (processor.parameters, "mode", "Mode");
        group.setVertical (c.vertical);
        group.setSize (c.width, c.height);
        ASSERT_EQ (group.getNumButtons(), 3);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (group.getButton (i)->getBounds(), c.expected[i]) << c.width << " x " << c.height << ", button " << i;
    }
}

TEST (ButtonGroupBuild, OneConnectedRadioButtonPerChoice)
{
    zrtest::ChoiceProcessor processor;
    zr::ButtonGroup group (processor.parameters, "mode", "Mode");

    // Inner edges are joined and outer ones left free: the first button connects on its right, the
    // last on its left, the middle one on both sides.
    const juce::String names[] { "Soft", "Medium", "Hard" };
    const int edges[] { juce::Button::ConnectedOnRight,
                        juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                        juce::Button::ConnectedOnLeft };
    ASSERT_EQ (group.getNumButtons(), 3);

    for (int i = 0; i < 3; ++i)
    {
        const auto* button = group.getButton (i);
        EXPECT_EQ (button->getButtonText(), names[i]);
        EXPECT_EQ (button->getTitle(), names[i]);
        EXPECT_EQ (button->getDescription(), "Mode: " + names[i]);
        EXPECT_EQ (button->getConnectedEdgeFlags(), edges[i]);
        EXPECT_TRUE (button->getClickingTogglesState());
        // The id is compared with the first button's and not with a number, since it depends on
        // how many groups were built earlier in the process.
        EXPECT_EQ (button->getRadioGroupId(), group.getButton (0)->getRadioGroupId());
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->getParentComponent(), &group);
    }

    EXPECT_EQ (group.getTitle(), "Mode");
    EXPECT_TRUE (group.isFocusContainer());
    // The group carries its parameter's index as a component property, so code that has just the
    // component can find the parameter.
    EXPECT_EQ ((int) group.getProperties()[zr::controlParameterIndexKey()],
               processor.parameters.getParameter ("mode")->getParameterIndex());
    EXPECT_EQ (litButtons (group), (std::vector<bool> { true, false, false })) << "lit from the start";

    group.setHelpText ("Pick one");
    EXPECT_EQ (group.getHelpText(), "Pick one");

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (group.getButton (i)->getHelpText(), "Pick one");
}

TEST (ButtonGroupBuild, MissingOrContinuousParameterGivesNoButtons)
{
    zrtest::ChoiceProcessor processor;
    // The two cases differ in what remains: an unknown id leaves no parameter index on the group,
    // while "gain" exists and leaves its index even though it offers no choices to make buttons
    // from.
    zr::ButtonGroup missing (processor.parameters, "nothing", "Missing");
    zr::ButtonGroup continuous (processor.parameters, "gain", "Gain");

    EXPECT_EQ (missing.getNumButtons(), 0);
    EXPECT_FALSE (missing.getProperties().contains (zr::controlParameterIndexKey()));
    EXPECT_EQ (continuous.getNumButtons(), 0);
    EXPECT_TRUE (continuous.getProperties().contains (zr::controlParameterIndexKey()));

    // Acting on nothing.
    for (auto* group : { &missing, &continuous })
    {
        // There is nothing to compare here; the test is that these calls get through with an empty
        // button list. The change to "gain" also notifies a group that has a parameter but no
        // button to light.
        group->setArt (nullptr);
        group->setHelpText ("x");
        group->setSize (100, 30);
        group->setVertical (true);
        processor.parameters.getParameter ("gain")->setValueNotifyingHost (0.9f);
    }
}

TEST (ButtonGroupParameter, HostChangeLightsButtonWithoutClicks)
{
    zrtest::ChoiceProcessor processor;
    auto* mode = processor.parameters.getParameter ("mode");
    // Set before the group exists, so the group has to read the current value while it is built.
    // setValueNotifyingHost takes a value from 0 to 1, so the choice index is converted first.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));

    zr::ButtonGroup group (processor.parameters, "mode", "Mode");
    EXPECT_EQ (litButtons (group), (std::vector<bool> { false, true, false })) << "the initial update";

    ClickCounter clicks;

    for (int i = 0; i < group.getNumButtons(); ++i)
        group.getButton (i)->addListener (&clicks);

    // Attached after the first change, so the counts cover the second one alone. If the group
    // answered by writing the value back, that would show as a gesture or as a second value.
    GestureCounter gestures (*mode);
    mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

    EXPECT_EQ (litButtons (group), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (clicks.clicks, 0);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.values, 1) << "only the host's own change";

    // clicks is declared after group and so is destroyed first; the buttons must not be left with
    // a pointer to it.
    for (int i = 0; i < group.getNumButtons(); ++i)
        group.getButton (i)->removeListener (&clicks);
}

TEST (ButtonGroupParameter, ClickSetsValueAsOneGesture)
{
    zrtest::ChoiceProcessor processor;
    auto* mode = processor.parameters.getParameter ("mode");
    zr::ButtonGroup group (processor.parameters, "mode", "Mode");
    group.setSize (300, 30);
    GestureCounter gestures (*mode);

    // The begin and end must match, so the host sees one finished edit: one begin, one value, one
    // end.
    zrtest::clickComponent (*group.getButton (1));

    EXPECT_FLOAT_EQ (mode->convertFrom0to1 (mode->getValue()), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.values, 1);
    EXPECT_EQ (litButtons (group), (std::vector<bool> { false, true, false }));

    zrtest::clickComponent (*group.getButton (1));

    EXPECT_EQ (gestures.begins, 1) << "already lit: nothing changes";
    EXPECT_EQ (gestures.values, 1);
    EXPECT_EQ (litButtons (group), (std::vector<bool> { false, true, false }));

    // The third click moves to another choice, so a second gesture starts; the click on the lit
    // button before it added none.
    zrtest::clickComponent (*group.getButton (0));
    EXPECT_FLOAT_EQ (mode->convertFrom0to1 (mode->getValue()), 0.0f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (litButtons (group), (std::vector<bool> { true, false, false }));
}

TEST (ButtonGroupParameter, ArtReachesEveryButton)
{
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson());
    table.add ("button_png", zrtest::bandsPng (4, 4, { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u) }));
    zrtest::TestArt testArt (table.source());

    zrtest::ChoiceProcessor processor;
    zr::ButtonGroup group (processor.parameters, "mode", "Mode");
    group.setSize (300, 30);
    group.setArt (&testArt.art);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (group.getButton (i)->art, &testArt.art);

    // The lit first button shows the on frame, the others the off frame.
    const auto image = zrtest::renderComponent (group);
    // The buttons are 300 / 3 = 100 wide, so x = 2, 102 and 202 fall just inside the first, second
    // and third.
    EXPECT_TRUE (zrtest::pixelIs (image, 2, 2, juce::Colour (0xff00ff00u), 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 102, 2, juce::Colour (0xffff0000u), 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 202, 2, juce::Colour (0xffff0000u), 0));
}

// Ids come from one counter for the whole process, across plug-in instances.
TEST (ButtonGroupRadioIds, DistinctAcrossGroupsAndInstances)
{
    // The value saved at load is checked because the live counter has moved on if other tests in
    // this run have already built groups.
    EXPECT_EQ (radioGroupIdAtLoad, 39680);

    zrtest::ChoiceProcessor first, second;
    // Read before the groups are built: a then takes next, b takes next + 1, and none leaves the
    // counter at next + 2. This relies on nothing else building groups meanwhile.
    const int next = zr::nextRadioGroupId.load();
    zr::ButtonGroup a (first.parameters, "mode", "A");
    zr::ButtonGroup b (second.parameters, "mode", "B");
    zr::ButtonGroup none (second.parameters, "nothing", "None");

    EXPECT_EQ (a.getButton (0)->getRadioGroupId(), next);
    EXPECT_EQ (b.getButton (0)->getRadioGroupId(), next + 1);
    EXPECT_EQ (zr::nextRadioGroupId.load(), next + 2) << "a group without a parameter takes no id";
}

} // namespace
