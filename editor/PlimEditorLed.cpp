// The gain-reduction light component.

#include "editor/PlimEditor.h"

#include "zr/art/Palette.h"

#include <cmath>

PlimEditor::Led::Led()
{
    setTitle ("Gain reduction light");
    setDescription ("Glows brighter the harder the snare is being held down.");
    setHelpText ("Lights with each hit Plim holds down, brighter the more it takes off. "
                 "Dark means the snare is passing untouched.");
    // The component is larger than the visible light because of the halo's room, so the mouse
    // passes through to what it overlaps.
    setInterceptsMouseClicks (false, false);
}

void PlimEditor::Led::setLevel (float v)
{
    // A level that is not finite counts as dark, infinity included; a NaN would otherwise slip
    // through the clamp.
    v = juce::jlimit (0.0f, 1.0f, std::isfinite (v) ? v : 0.0f);

    // Tiny changes are not worth a repaint, but going dark always lands.
    if (std::abs (v - level) > 0.001f || (v == 0.0f && level != 0.0f))
    {
        level = v;

        // While suppressed, the level is still kept, so it is current when painting resumes.
        if (! suppressed)
            repaint();
    }
}

namespace
{
// The body's radius and the halo's reach at full brightness, as shares of the light's size.
constexpr float bodyRadius = 0.36f;
constexpr float haloAtRest = 1.2f;
constexpr float haloPerLevel = 1.3f;
}

int PlimEditor::Led::haloRoom (int lightSize) noexcept
{
    // The glow's edge lies (haloAtRest + haloPerLevel) bodyRadius from the centre; one
    // pixel more keeps its smoothed rim.
    const float reach = (haloAtRest + haloPerLevel) * bodyRadius - 0.5f;
    // The 0.5 taken off above is the light's own half, which the room need not repeat. A light of
    // 64 pixels needs 0.4 * 64 = 25.6, so 26, and 27 with the rim's pixel.
    return (int) std::ceil (reach * (float) juce::jmax (0, lightSize)) + 1;
}

void PlimEditor::Led::setLightBounds (juce::Rectangle<int> light)
{
    // Stored first, because lightArea takes the same room off again to find the light. A 64 pixel
    // light at (100, 50) gives a component of 118 pixels at (73, 23).
    room = haloRoom (juce::jmin (light.getWidth(), light.getHeight()));
    setBounds (light.expanded (room));
}

juce::Rectangle<int> PlimEditor::Led::lightArea() const
{
    return getLocalBounds().reduced (room);
}

void PlimEditor::Led::paint (juce::Graphics& g)
{
    if (suppressed)
        return;

    const auto b = lightArea().toFloat();
    const float cx = b.getCentreX();
    const float cy = b.getCentreY();
    const float r = juce::jmin (b.getWidth(), b.getHeight()) * bodyRadius;
    const float a = level;

    const juce::Colour red (0xffff2a2au);
    const auto circle = [cx, cy] (float radius) {
        return juce::Rectangle<float> (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    };

    if (a > 0.0f)
    {
        // The halo grows from 1.2 to 2.5 body radii with the level; for a 64 pixel light that is
        // at most 57.6 pixels, within the 59 from the centre to the component's edge.
        const float halo = (a * haloPerLevel + haloAtRest) * r;
        g.setGradientFill (juce::ColourGradient (red.withAlpha (a * 0.55f), cx, cy,
                                                 red.withAlpha (0.0f), cx + halo, cy, true));
        g.fillEllipse (circle (halo));
    }

    // Drawn after the halo and before the body, so that a rim three pixels wide stays visible
    // between them.
    g.setColour (zr::Palette::outline);
    g.fillEllipse (circle (r + 3.0f));

    const auto base = juce::Colour (0xff3a1012u).interpolatedWith (red, a);
    // The squared level keeps the centre red until the light is strong: the pale share is 0.175 at
    // half level and 0.7 at full.
    const auto inner = base.interpolatedWith (juce::Colour (0xffffe6dcu), 0.7f * a * a);
    g.setGradientFill (juce::ColourGradient (inner, cx, cy, base.darker (0.5f), cx + r, cy, true));
    g.fillEllipse (circle (r));

    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The highlight is the same at each level. Its centre lies 0.35 r left of the light's and 0.45
    // r above it.
    g.fillEllipse (cx - 0.35f * r - 0.275f * r, cy - 0.45f * r - 0.175f * r, 0.55f * r, 0.35f * r);
}
