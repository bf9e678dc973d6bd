// The bell dial: an invisible round slider over the bell layer, and the reduced face's
// red knob look.

#include "editor/PlimEditor.h"

void PlimEditor::RoundDial::mouseEnter (const juce::MouseEvent& e)
{
    // The flag changes before the base handler runs, so whatever reads it during that call sees
    // the new state. The other three handlers keep the same order.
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

// Accepts points inside the ellipse that fills the bounds, so clicks in the corners go to whatever
// lies beneath.
bool PlimEditor::RoundDial::hitTest (int x, int y)
{
    const auto b = getLocalBounds().toFloat();

    // An empty dial would make the divisions below divide by zero.
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return false;

    const float halfW = b.getWidth() * 0.5f;
    const float halfH = b.getHeight() * 0.5f;
    // Half a pixel moves the test to the pixel's centre. In a 100 by 100 dial, (50, 0) gives 0.01
    // and -0.99, which is inside; (0, 0) gives -0.99 twice, a sum of 1.96, which is outside.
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

    // Six pixels stay free on each side: a 112 pixel square leaves 100, so the radius is 50, the
    // thickness 7 and the arc's centre line at 46.5.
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

    // The bright arc covers the dark one up to the slider's share of the sweep, so it must be
    // drawn second.
    if (sliderPos > 0.0f)
        strokeArc (rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPos, juce::Colour (0xffe8232bu));
}
