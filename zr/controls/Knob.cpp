#include "zr/controls/Knob.h"

#include "zr/art/Fonts.h"
#include "zr/art/LookAndFeel.h"
#include "zr/editor/ControlParameterIndex.h"

#include <cmath>

namespace zr
{

namespace
{
    const juce::var& defaultKnobStem()
    {
        static const juce::var stem ("knob");
        return stem;
    }

    void showTextBox (juce::Slider& slider)
    {
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 18);
    }
}

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& name)
    : Knob (state.getParameter (parameterId), name, state.undoManager)
{
}

Knob::Knob (juce::RangedAudioParameter& parameter, const juce::String& name, juce::UndoManager* undoManager)
    : Knob (&parameter, name, undoManager)
{
}

Knob::Knob (juce::RangedAudioParameter* parameter, const juce::String& name, juce::UndoManager* undoManager)
    : valueWindow ("Value")
{
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, undoManager);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    showTextBox (slider);
    slider.setTitle (name);
    slider.setDescription (name);
    addAndMakeVisible (slider);

    if (parameter != nullptr && parameter->getParameterIndex() >= 0)
        getProperties().set (controlParameterIndexKey(), parameter->getParameterIndex());

    label.setText (name, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (plainFont (14.0f));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    valueWindow.setTitle (name);
    valueWindow.setText (valueWindow.getText()); // brings the spoken description in step with the title
    valueWindow.setInterceptsMouseClicks (false, false);
    addChildComponent (valueWindow);

    // Hovering the text box or anything else inside the dial counts as hovering the knob.
    slider.addMouseListener (this, true);
    slider.onValueChange = [this] { updateValueText(); };
}

Knob::~Knob()
{
    attachment.reset();
    slider.removeMouseListener (this);
}

bool Knob::hasKnobArt() const
{
    if (art == nullptr)
        return false;

    const auto stem = slider.getProperties().getWithDefault (LookAndFeel::knobArtProperty(), defaultKnobStem()).toString();
    return art->findLayer (stem) != nullptr;
}

void Knob::setArt (const Art* newArt, const juce::String& layerStem)
{
    art = newArt;
    slider.getProperties().set (LookAndFeel::knobArtProperty(), layerStem);

    valueWindow.art = newArt;
    valueWindow.repaint();

    if (hasKnobArt())
    {
        label.setVisible (art->panel == nullptr); // over a panel the name is part of the picture
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        valueWindowActive = valueWindowAllowed;
        applyRotaryRangeFromArt();
    }
    else
    {
        label.setVisible (true);
        showTextBox (slider);
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }

    resized();
    repaint();
}

void Knob::applyRotaryRangeFromArt()
{
    constexpr float fullTurn = 6.2831855f;
    const auto current = slider.getRotaryParameters();
    const float currentStart = current.startAngleRadians;
    const auto range = art->description.knobAngleRange ({ currentStart, juce::jmax (current.endAngleRadians, currentStart) });
    float start = range.first;
    float end = range.second;

    if (! std::isfinite (start) || ! std::isfinite (end))
        return;

    // The slider wants angles of 0 or more; whole turns keep the same dial. A start so far
    // below zero that a few turns do not reach it is nonsense and leaves the range alone.
    for (int turns = 0; start < 0.0f && turns < 64; ++turns)
    {
        start += fullTurn;
        end += fullTurn;
    }

    if (start >= 0.0f && end > start)
        slider.setRotaryParameters (start, end, true);
}

void Knob::setLabelVisible (bool shouldBeVisible)
{
    label.setVisible (shouldBeVisible);
    resized();
}

void Knob::setValueWindowAllowed (bool shouldBeAllowed)
{
    valueWindowAllowed = shouldBeAllowed;

    if (shouldBeAllowed && hasKnobArt())
    {
        valueWindowActive = true; // shows from the next hover on
    }
    else
    {
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }
}

void Knob::updateValueText()
{
    if (! valueWindowActive)
        return;

    valueWindow.setText (slider.getTextFromValue (slider.getValue()));
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (! valueWindowActive)
        return;

    updateValueText();
    valueWindow.setVisible (true);
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // Moving between the label and the dial stays inside the knob.
    if (! isMouseOver (true))
        valueWindow.setVisible (false);
}

void Knob::resized()
{
    auto b = getLocalBounds();

    if (label.isVisible())
        label.setBounds (b.removeFromTop (juce::jmin (b.getHeight(), 18)));

    slider.setBounds (b);

    // Centred across the dial, its centre 0.22 of the dial's height below the dial's centre.
    const auto w = (float) b.getWidth();
    const auto h = (float) b.getHeight();
    valueWindow.setBounds (juce::roundToInt ((float) b.getX() + (w - 0.62f * w) * 0.5f),
                           juce::roundToInt ((float) b.getY() + (h - 0.24f * h) * 0.5f + 0.22f * h),
                           juce::roundToInt (0.62f * w),
                           juce::roundToInt (0.24f * h));
}

} // namespace zr
