/*
 * Keeps a set of radio buttons and one parameter in step. A click sends the button's index to the
 * parameter through the attachment; a parameter change comes back through the same attachment and
 * sets the toggles silently, so the two paths do not feed each other. The constructor builds the
 * buttons before the attachment, because the first update already needs them.
 */
#include "zr/controls/ButtonGroup.h"

#include "zr/editor/ControlParameterIndex.h"

namespace zr
{

std::atomic<int> nextRadioGroupId { 39680 };

ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& name)
{
    setTitle (name);
    setDescription (name);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    parameter = state.getParameter (parameterId);

    // An unknown id leaves a group with no buttons and no attachment; the other methods then loop
    // over nothing.
    if (parameter == nullptr)
        return;

    if (parameter->getParameterIndex() >= 0)
        getProperties().set (controlParameterIndexKey(), parameter->getParameterIndex());

    const auto values = parameter->getAllValueStrings();
    const int radioGroupId = nextRadioGroupId.fetch_add (1);

    for (int i = 0; i < values.size(); ++i)
    {
        auto* button = buttons.add (std::make_unique<ArtButton> (values[i]));
        button->setButtonText (values[i]);
        button->setTitle (values[i]);
        button->setDescription (name + ": " + values[i]);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroupId, juce::dontSendNotification);

        // With three values the first button joins on the right, the middle one on both sides, the
        // last on the left.
        int edges = 0;

        if (i < values.size() - 1)
            edges |= juce::Button::ConnectedOnRight;

        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;

        button->setConnectedEdges (edges);

        // A button switched off by its neighbour must not write its own index, hence the toggle
        // check.
        button->onClick = [this, button, i] {
            if (attachment != nullptr && button->getToggleState())
                attachment->setValueAsCompleteGesture ((float) i);
        };

        addAndMakeVisible (button);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter,
        [this] (float v) { parameterChanged (v); },
        state.undoManager);
    attachment->sendInitialUpdate();
}

// The attachment goes first, so no parameter callback reaches a button being destroyed.
ButtonGroup::~ButtonGroup()
{
    attachment.reset();
}

void ButtonGroup::parameterChanged (float newValue)
{
    // The value is taken as a button index: 1.0 lights button 1, and a value past the last button
    // lights none.
    const int index = juce::roundToInt (newValue);

    // No notification: a host change must not run click actions or echo back to the host.
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setToggleState (i == index, juce::dontSendNotification);
}

void ButtonGroup::setArt (const Art* newArt)
{
    for (auto* button : buttons)
    {
        button->art = newArt;
        button->repaint();
    }
}

void ButtonGroup::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    resized();
}

void ButtonGroup::setHelpText (const juce::String& text)
{
    // The qualified call is needed: a plain one would call this method again without end.
    juce::Component::setHelpText (text);

    for (auto* button : buttons)
        button->setHelpText (text);
}

void ButtonGroup::resized()
{
    const int n = buttons.size();

    if (n == 0)
        return;

    const bool column = vertical || getHeight() > getWidth();
    auto remaining = getLocalBounds();

    // Integer shares; later buttons absorb the remainder.
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons.getUnchecked (i);

        // Three buttons in a width of 100 get 33, then 67 / 2 = 33, then the remaining 34.
        if (column)
            button->setBounds (remaining.removeFromTop (juce::jmin (remaining.getHeight(), remaining.getHeight() / (n - i))));
        else
            button->setBounds (remaining.removeFromLeft (juce::jmin (remaining.getWidth(), remaining.getWidth() / (n - i))));
    }
}

} // namespace zr
