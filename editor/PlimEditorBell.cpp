// The bell dial: an invisible round slider over the bell layer, and the reduced face's
// red knob look.

#include "editor/PlimEditor.h"

#include "zr/editor/ControlParameterIndex.h"

namespace
{
const char* const bellHelpText =
    " On the face it is the brass ring bell on the drum: drag up or down. The microphone takes "
    "more of a beating as it goes up.";
}

void PlimEditor::setUpDial()
{
    dial.setLookAndFeel (&blank);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    dial.setTitle ("Plim");
    dial.setDescription (knob.slider.getDescription());
    dial.setHelpText (knob.slider.getHelpText() + bellHelpText);
    dial.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    juce::RangedAudioParameter* parameter = &processor.knob();

    knobParameter = parameter;

    if (parameter != nullptr)
    {
        dialAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, dial, nullptr);

        if (parameter->getParameterIndex() >= 0)
            dial.getProperties().set (zr::controlParameterIndexKey(), parameter->getParameterIndex());

        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        dial.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
    }

    addAndMakeVisible (dial);

    led.suppressed = true;

    micTarget = micFrame = micPrevFrame = micFrameFor (knobValue(), 1);
    bellAngleDrawn = bellAngle();

    // The dissolve pictures are half the design size of their layers.
    const auto halfSize = [] (juce::Rectangle<float> r) {
        return juce::Point<int> (juce::jmax (8, juce::roundToInt (r.getWidth() * 0.5f)),
                                 juce::jmax (8, juce::roundToInt (r.getHeight() * 0.5f)));
    };

    const auto micSize = halfSize (layout.mic);
    makeRankNoise (micNoise, micSize.x, micSize.y, 0x4E4F4953, 3, 2);
    micMask = juce::Image (juce::Image::SingleChannel, micSize.x, micSize.y, true, juce::SoftwareImageType());

    const auto crowdSize = halfSize (layout.crowd);
    makeRankNoise (crowdNoise, crowdSize.x, crowdSize.y, 0x524F4152, 5, 3);
    crowdMask = juce::Image (juce::Image::SingleChannel, crowdSize.x, crowdSize.y, true, juce::SoftwareImageType());
}

float PlimEditor::bellAngle() const
{
    // 2 degrees per unit; the picture shows the default, 30, unrotated.
    return (knobValue() - plim::knob::defaultValue) * 2.0f + layout.bellAngle;
}

void PlimEditor::RoundDial::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::Slider::mouseEnter (e);
}

void PlimEditor::RoundDial::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Slider::mouseExit (e);
}

void PlimEditor::RoundDial::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    juce::Slider::mouseDown (e);
}

void PlimEditor::RoundDial::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
}

bool PlimEditor::RoundDial::hitTest (int x, int y)
{
    const auto b = getLocalBounds().toFloat();

    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return false;

    const float halfW = b.getWidth() * 0.5f;
    const float halfH = b.getHeight() * 0.5f;
    const float dx = (((float) x + 0.5f) - (b.getX() + halfW)) / halfW;
    const float dy = (((float) y + 0.5f) - (b.getY() + halfH)) / halfH;
    return dx * dx + dy * dy <= 1.0f;
}

void PlimEditor::RedKnobLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                juce::Slider& slider)
{
    zr::LookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);

    if (! slider.isEnabled())
        return;

    const float w = (float) juce::jmax (width - 12, 0);
    const float h = (float) juce::jmax (height - 12, 0);
    const float radius = juce::jmin (w, h) * 0.5f;
    const float thickness = juce::jmax (radius * 0.14f, 3.0f);
    const float cx = (float) x + 6.0f + w * 0.5f;
    const float cy = (float) y + 6.0f + h * 0.5f;
    const float arcRadius = radius - thickness * 0.5f;
    const juce::PathStrokeType stroke (thickness + 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const auto strokeArc = [&] (float to, juce::Colour colour) {
        juce::Path arc;
        arc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, to, true);
        g.setColour (colour);
        g.strokePath (arc, stroke);
    };

    strokeArc (rotaryEndAngle, juce::Colour (0xff5c1a1cu));

    if (sliderPos > 0.0f)
        strokeArc (rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPos, juce::Colour (0xffe8232bu));
}
