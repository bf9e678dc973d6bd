// The value tag: a small plate beside the bell that shows the knob's value while the
// pointer is over the bell or drags it, and fades away shortly after.

#include "editor/PlimEditorValueTag.h"

#include "editor/FaceMath.h"
#include "zr/art/Fonts.h"
#include "zr/art/Palette.h"

namespace
{
constexpr float tagFadeInSeconds = 0.08f;
constexpr float tagLingerSeconds = 0.6f; // after the pointer leaves or the drag ends
constexpr float tagFadeOutSeconds = 0.25f;
constexpr float tagOpacityStep = 0.04f; // smaller changes of opacity are not repainted

// The plate, in design pixels: right of the bell, level with its pivot.
constexpr float tagGap = 6.0f; // from the bell's picture
constexpr float tagWidth = 38.0f;
constexpr float tagHeight = 20.0f;
constexpr float tagNotch = 5.0f; // the point towards the bell
constexpr float tagCorner = 5.0f;
constexpr float tagRim = 1.2f;
constexpr float tagTextHeight = 14.0f;

const juce::Colour tagPlate { 0xff161413u }; // opaque: nothing of the scene behind the number
const juce::Colour tagBrass { 0xffd8a93eu }; // the bell's rim
}

PlimEditor::ValueTag::ValueTag (const FaceLayout& l, const juce::RangedAudioParameter* p)
    : layout (l), parameter (p)
{
}

juce::Rectangle<float> PlimEditor::ValueTag::plate() const
{
    const auto& bell = layout.bell;
    return { bell.getRight() + tagGap + tagNotch, layout.bellPivot.y - tagHeight * 0.5f, tagWidth, tagHeight };
}

juce::Rectangle<float> PlimEditor::ValueTag::bounds() const
{
    const auto p = plate();
    return facemath::grownBy (p.withLeft (p.getX() - tagNotch), tagRim);
}

juce::Rectangle<float> PlimEditor::ValueTag::update (const Frame& f, bool engaged)
{
    if (engaged)
    {
        idle = 0.0f;
        opacity = juce::jmin (1.0f, opacity + f.dt / tagFadeInSeconds);
    }
    else
    {
        idle += f.dt;

        if (idle > tagLingerSeconds)
            opacity = juce::jmax (0.0f, opacity - f.dt / tagFadeOutSeconds);
    }

    // The text is the parameter's own, made only when the value moved while the tag shows.
    bool textChanged = false;

    if (opacity > 0.0f && parameter != nullptr)
    {
        if (f.knob != textValue)
        {
            textValue = f.knob;
            text = parameter->getCurrentValueAsText();
        }

        textChanged = text != drawnText;
    }

    const bool landed = opacity != drawn && (opacity == 0.0f || opacity == 1.0f);

    if (! (textChanged || landed || std::abs (opacity - drawn) >= tagOpacityStep))
        return {};

    drawn = opacity;
    drawnText = text;
    return bounds();
}

juce::Path PlimEditor::ValueTag::outline (juce::Rectangle<float> plate)
{
    // One outline round point and plate, so the rim runs along the point's two edges into
    // the plate's and never across the join. Corners as a rounded rectangle draws them.
    const float l = plate.getX(), t = plate.getY(), r = plate.getRight(), b = plate.getBottom();
    const float cy = plate.getCentreY();
    const float c = juce::jmin (tagCorner, plate.getWidth() * 0.5f, plate.getHeight() * 0.5f);
    const float k = c * 0.45f; // control points this far from each corner, as the framework has them
    const float notchTop = juce::jmax (cy - tagNotch, t + c), notchBottom = juce::jmin (cy + tagNotch, b - c);

    juce::Path p;
    p.startNewSubPath (l - tagNotch, cy);
    p.lineTo (l, notchTop);
    p.lineTo (l, t + c);
    p.cubicTo (l, t + k, l + k, t, l + c, t);
    p.lineTo (r - c, t);
    p.cubicTo (r - k, t, r, t + k, r, t + c);
    p.lineTo (r, b - c);
    p.cubicTo (r, b - k, r - k, b, r - c, b);
    p.lineTo (l + c, b);
    p.cubicTo (l + k, b, l, b - k, l, b - c);
    p.lineTo (l, notchBottom);
    p.closeSubPath();
    return p;
}

void PlimEditor::ValueTag::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    if (drawn <= 0.0f || drawnText.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (editor.designTransform());

    const auto p = plate();
    const auto shape = outline (p);

    const float a = drawn;
    g.setColour (tagPlate.withMultipliedAlpha (a));
    g.fillPath (shape);
    g.setColour (tagBrass.withMultipliedAlpha (a));
    g.strokePath (shape, juce::PathStrokeType (tagRim, juce::PathStrokeType::curved));

    g.setColour (zr::Palette::text.withMultipliedAlpha (a));
    g.setFont (zr::boldFont (tagTextHeight));
    g.drawText (drawnText, p, juce::Justification::centred, false);
}
