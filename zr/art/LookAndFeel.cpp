/*
 * Paints buttons, toggles and knobs in two tiers: a picture from the art is tried first, and
 * vector shapes in the palette colours follow when the art, the layer or the draw call cannot
 * supply one. A rotary slider goes through knobGeometry to drawKnobArt and, when that returns
 * false, to drawVectorKnob, both working from the same measures and angle. A toggle without its
 * own picture falls back to drawButtonBackground, so it may still get button art. The art pointer
 * is tested at each paint and never deleted here.
 */
#include "zr/art/LookAndFeel.h"

#include "zr/art/Fonts.h"
#include "zr/art/GlyphText.h"
#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    // The key is built on the first paint that needs it and reused by later ones.
    const ArtKey& buttonFramesKey()
    {
        static const ArtKey key = ArtKey::frames ("button");
        return key;
    }

    const ArtKey& toggleFramesKey()
    {
        static const ArtKey key = ArtKey::frames ("toggle");
        return key;
    }

    const juce::var& defaultKnobStem()
    {
        static const juce::var stem ("knob");
        return stem;
    }

    const juce::Colour disabledArtOverlay { 0x8c1f1d1bu }; // background at alpha 0.55
    const juce::Colour hoverGlow { 0x14f2e9dcu }; // text at alpha 0.08
}

const juce::Identifier& LookAndFeel::knobArtProperty()
{
    static const juce::Identifier id ("zrKnobArt");
    return id;
}

const juce::Identifier& LookAndFeel::knobMarginProperty()
{
    static const juce::Identifier id ("zrKnobMargin");
    return id;
}

// Sets the defaults for stock components that look their colours up by id. The button backgrounds
// and knobs drawn below read Palette directly, so changing an id later does not recolour them.
LookAndFeel::LookAndFeel()
{
    const juce::Colour transparent (0x00000000u);

    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, Palette::accentDeep);
    setColour (juce::Slider::thumbColourId, Palette::text);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::TextButton::buttonColourId, Palette::surface);
    setColour (juce::TextButton::buttonOnColourId, Palette::accent);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::background);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::accent);
    setColour (juce::ComboBox::backgroundColourId, Palette::surface);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::PopupMenu::backgroundColourId, Palette::surface);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::background);
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // The inset of one pixel keeps the outline, which is stroked half outside its rectangle,
    // within the button. A button narrower than 2 pixels gets a width of 0, not a negative one.
    const juce::Rectangle<float> area (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                       juce::jmax (0.0f, bounds.getWidth() - 2.0f),
                                       juce::jmax (0.0f, bounds.getHeight() - 2.0f));

    if (art != nullptr && art->button != nullptr)
    {
        const int frames = art->description.frameCount (buttonFramesKey(), 2);
        int index = 0;

        // Frame 0 is the resting state, 1 is pressed or switched on, and 2 is hover, used only
        // when the strip has more than two frames. Pressed and on win over hover.
        if (shouldDrawButtonAsDown || button.getToggleState())
            index = 1;
        else if (frames > 2 && shouldDrawButtonAsHighlighted)
            index = 2;

        // The clamp serves strips with one frame: a pressed button asks for min(1, 0) = 0 and
        // keeps its resting picture. A false result falls through to the vector button.
        if (art->button->drawFrame (g, area, art->pixelScale (g), juce::jmin (index, frames - 1), frames))
            return;
    }

    auto colour = button.getToggleState() ? Palette::accent : Palette::surface;

    // The press or hover shade is applied to the on or off colour chosen above, so the toggle
    // state still shows during a press.
    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.08f);

    g.setColour (colour);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = button.getLocalBounds().toFloat();

    if (art != nullptr && art->toggle != nullptr)
    {
        const int frames = art->description.frameCount (toggleFramesKey(), 2);
        const int index = juce::jmin (button.getToggleState() ? 1 : 0, frames - 1);
        const float scale = art->pixelScale (g);

        if (art->toggle->drawFrame (g, area, scale, index, frames))
        {
            // Hover has no frame of its own for toggles, so a faint wash goes over the picture
            // instead, and not while the button is held down.
            if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
            {
                g.setColour (hoverGlow);
                g.fillRoundedRectangle (area, 4.0f);
            }

            if (art->panel != nullptr)
                return; // the caption is part of the panel picture

            // The caption band is the middle 40 percent of the height: on a toggle 50 high it
            // starts 15 down and is 20 high, which is also the height of its glyphs.
            const juce::Rectangle<float> caption (area.getX() + 2.0f, area.getY() + 0.3f * area.getHeight(),
                                                  juce::jmax (0.0f, area.getWidth() - 4.0f), 0.4f * area.getHeight());
            drawGlyphText (g, *art, button.getButtonText(), caption, juce::Justification::centred, scale, Palette::text);
            return;
        }
    }

    // The colour passed here is not used by drawButtonBackground, which picks its own from the
    // toggle state. The text colour below follows the same state, dark on the accent fill.
    drawButtonBackground (g, button, juce::Colours::transparentBlack, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.getToggleState() ? Palette::background : Palette::text);
    g.setFont (plainFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // A parent set by the caller wins. Otherwise the editor around the target becomes the parent,
    // which makes the menu a child component inside it and not a desktop window.
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
    {
        // The search below starts at the target's parent, so a target that is itself the editor
        // has to be tested first.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (target))
            return editor;

        if (auto* editor = target->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
    }

    return juce::LookAndFeel_V2::getParentComponentForMenuOptions (options);
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label);
    const auto* editor = box.findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (editor == nullptr)
        return options;

    const int itemHeight = juce::jmax (1, label.getHeight());
    // An estimate from the label height: 10 items of 24 with a border of 2 need 240 + 8 + 4 = 252,
    // which fits an editor at least 284 high.
    const int needed = box.getNumItems() * itemHeight + 8 + 2 * getPopupMenuBorderSizeWithOptions (options);

    // When the whole list fits, open it beside the box rather than aligned on the selection.
    if (needed <= editor->getHeight() - 32)
        options = options.withItemThatMustBeVisible (0);

    return options;
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                    juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    const float margin = (float) slider.getProperties().getWithDefault (knobMarginProperty(), 6.0);
    const auto k = knobGeometry (bounds, margin);
    // Linear between the end angles: from 1 to 5 radians, a position of 0.25 gives 2.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // The null test has to come first, because drawKnobArt uses art without checking it.
    if (art != nullptr && drawKnobArt (g, slider, k.inner, k.radius, sliderPosProportional, angle))
        return;

    drawVectorKnob (g, slider, k, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, angle);
}

const ArtKey& LookAndFeel::framesKeyFor (const juce::String& stem)
{
    // Holds one entry, so knobs with different stems painted in turn rebuild the key each time.
    // The isUsable test matters for an empty stem, which equals the initial lastKnobStem before
    // any key was built. The returned reference is to the member, and a call with another stem
    // overwrites it.
    if (stem != lastKnobStem || ! lastKnobFramesKey.isUsable())
    {
        lastKnobStem = stem;
        lastKnobFramesKey = ArtKey::frames (stem);
    }

    return lastKnobFramesKey;
}

bool LookAndFeel::drawKnobArt (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> inner, float radius,
                               float position, float angle)
{
    const auto stem = slider.getProperties().getWithDefault (knobArtProperty(), defaultKnobStem()).toString();
    const auto* layer = art->findLayer (stem);

    if (layer == nullptr)
        return false;

    const int frames = art->description.frameCount (framesKeyFor (stem), 0);
    const float scale = art->pixelScale (g);
    juce::Rectangle<float> drawn;

    // Several frames show the knob at successive positions, so one is picked and angle is not
    // needed. With one frame or none described, the whole picture is turned by angle instead.
    if (frames > 1)
    {
        // Picks the nearest frame: with 101 frames, position 0.25 gives frame 25 and 1.0 gives
        // 100, the last one.
        if (! layer->drawFrame (g, inner, scale, juce::roundToInt ((float) (frames - 1) * position), frames))
            return false;

        drawn = inner;
    }
    else
    {
        const float side = 2.0f * radius;
        const auto& image = layer->imageFor (scale);

        // These tests keep the division by w below valid and return before anything is painted, so
        // the vector knob starts on an untouched background.
        if (side <= 0.0f || ! image.isValid() || image.getWidth() < 1)
            return false;

        drawn = juce::Rectangle<float> (side, side).withCentre (inner.getCentre());
        const auto w = (float) image.getWidth();
        const auto h = (float) image.getHeight();

        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The order matters: the picture's middle goes to the origin first, so that scaling and
        // turning act around it, and only then moves to the knob's centre. One factor serves both
        // axes: a picture 200 wide on a side of 100 is halved in height too.
        g.drawImageTransformed (image,
                                juce::AffineTransform::translation (-0.5f * w, -0.5f * h)
                                    .scaled (side / w)
                                    .rotated (angle)
                                    .translated (drawn.getCentre()),
                                false);
    }

    // The overlay covers the unrotated rectangle that was filled: the whole inner area for frames,
    // the centred square for a turned picture.
    if (! slider.isEnabled())
    {
        g.setColour (disabledArtOverlay);
        g.fillRect (drawn);
    }

    return true;
}

void LookAndFeel::drawVectorKnob (juce::Graphics& g, juce::Slider& slider, const KnobGeometry& k,
                                  float position, float startAngle, float endAngle, float angle) const
{
    const bool enabled = slider.isEnabled();
    const juce::PathStrokeType strokeType (k.stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    // Arc angles are in radians, clockwise from twelve o'clock, the same convention as the
    // slider's, so they pass through unchanged.
    track.addCentredArc (k.centre.x, k.centre.y, k.arcRadius, k.arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (enabled ? Palette::accentDeep : Palette::outline);
    g.strokePath (track, strokeType);

    // At position 0 the value arc has no length, so it is skipped and not stroked with rounded
    // ends.
    if (position > 0.0f)
    {
        juce::Path value;
        value.addCentredArc (k.centre.x, k.centre.y, k.arcRadius, k.arcRadius, 0.0f, startAngle, angle, true);
        g.setColour (enabled ? Palette::accent : Palette::textDim);
        g.strokePath (value, strokeType);
    }

    const auto body = juce::Rectangle<float> (2.0f * k.bodyRadius, 2.0f * k.bodyRadius).withCentre (k.centre);
    g.setColour (Palette::surface);
    g.fillEllipse (body);
    g.setColour (Palette::outline);
    g.drawEllipse (body, 1.5f);

    juce::Path pointer;
    // Built around the origin pointing up, since y grows downwards. With a bodyRadius of 36.7 it
    // runs from 32.7 to about 16.2 above the centre.
    pointer.addRoundedRectangle (-0.5f * k.pointerThickness, -k.pointerTop, k.pointerThickness, k.pointerLength,
                                 0.5f * k.pointerThickness);
    g.setColour (Palette::text);
    // Turning comes before moving; the other way round, the pointer would swing about the
    // component's corner.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (k.centre));
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // getLabelFont returns the label's own font, so the size set here is the one drawn. The slider
    // takes ownership of the returned label.
    label->setFont (plainFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}

} // namespace zr
