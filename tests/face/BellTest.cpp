/*
 * Checks the bell as a control: how much it repaints, where it accepts the mouse, how it resets
 * and how it is tied to the processor's knob parameter. Mouse handlers are called directly with
 * built events, and the last test compares a processor created as an AAX plug-in with an ordinary
 * one.
 */
#include "FaceFixture.h"

TEST_F (FaceTest, OneStepOfTheKnobRepaintsTheBellOnce)
{
    // Lets the face settle first, so that only repaints caused by the knob are recorded after the
    // clear.
    stale (5);
    repaints.clear();

    setKnob (30.1f);
    // Three frames pass, yet only the one repaint may appear.
    stale (3);

    ASSERT_EQ (repaints.size(), 1u);
    const auto& bell = face->layout().bell;
    EXPECT_EQ (repaints[0].design, juce::Rectangle<float> (bell.getX() - 2.0f, bell.getY() - 2.0f,
                                                           bell.getWidth() + 4.0f, bell.getHeight() + 4.0f));
    EXPECT_EQ (repaints[0].editor, juce::Rectangle<int> (152, 303, 77, 77));
}

TEST_F (FaceTest, TheDialTakesOnlyClicksInsideTheBellsCircle)
{
    auto& dial = face->dial();
    EXPECT_TRUE (dial.hitTest (38, 38));
    // The dial is 77 pixels wide, so its circle has a radius of 38.5. The left edge at mid-height
    // is inside, while (10, 10) is about 40 from the centre and outside.
    EXPECT_TRUE (dial.hitTest (0, 38));
    EXPECT_FALSE (dial.hitTest (0, 0));
    EXPECT_FALSE (dial.hitTest (76, 76));
    EXPECT_FALSE (dial.hitTest (10, 10));

    // The editor finds the dial only inside the circle.
    editor->setVisible (true);
    EXPECT_EQ (editor->getComponentAt (190, 341), &dial);
    EXPECT_NE (editor->getComponentAt (153, 304), &dial);
}

namespace
{
// Builds an event at the component's centre with press and current time equal and no drag, so it
// reads as a plain click.
juce::MouseEvent mouseOn (juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, centre, now, clicks, false };
}
}

TEST_F (FaceTest, DoubleClickAndAltClickReturnTheBellToThirty)
{
    auto& dial = face->dial();
    const auto value = [this] { return processor.knob().get(); };

    setKnob (80.0f);
    dial.mouseDoubleClick (mouseOn (dial, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (value(), 30.0f);

    setKnob (5.0f);
    const auto altClick = mouseOn (dial, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), 1);
    dial.mouseDown (altClick);
    dial.mouseUp (altClick);
    EXPECT_FLOAT_EQ (value(), 30.0f);
}

TEST_F (FaceTest, TheDialMovesTheParameterBothWays)
{
    auto& dial = face->dial();
    EXPECT_DOUBLE_EQ (dial.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (dial.getMaximum(), 100.0);
    EXPECT_NEAR (dial.getInterval(), 0.1, 1e-6);

    dial.setValue (64.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.knob().get(), 64.0f);
}

TEST (BellUnderAax, TheHostFindsTheParameterUnderTheDial)
{
    // The type is picked up when a processor is constructed, so it must be set before the first
    // one and put back before the second.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PlimProcessor aaxProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    PlimProcessor plainProcessor;

    const int index = aaxProcessor.knob().getParameterIndex();
    ASSERT_GE (index, 0);

    {
        PlimEditor aaxEditor (aaxProcessor);
        PlimEditorTestAccess aax (aaxEditor);
        EXPECT_EQ (aaxEditor.getControlParameterIndex (aax.dial()), index);
        EXPECT_EQ (aaxEditor.getControlParameterIndex (aax.led()), -1);
    }

    PlimEditor plainEditor (plainProcessor);
    PlimEditorTestAccess plain (plainEditor);
    EXPECT_EQ (plainEditor.getControlParameterIndex (plain.dial()), -1);
}
