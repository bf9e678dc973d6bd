/*
 * Paints a button in layers, with a fallback at each step. Without a button strip, or when its
 * plate fails to draw, the stock text button is painted instead. A drawn plate gets the frame
 * chosen through setWords or, failing that, the caption as glyph text.
 */
#include "zr/controls/ArtButton.h"

#include "zr/art/GlyphText.h"
#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    const ArtKey& buttonFramesKey()
    {
        static const ArtKey key = ArtKey::frames ("button");
        return key;
    }

    const juce::String& wordsStem()
    {
        static const juce::String stem ("words");
        return stem;
    }
}

ArtButton::ArtButton (const juce::String& name)
    : juce::TextButton (name)
{
    setTitle (name);
    setDescription (name);
}

void ArtButton::setWords (int frame, int frameCount)
{
    wordsFrame = frame;
    wordsFrameCount = frameCount;
    repaint();
}

void ArtButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (art == nullptr || art->button == nullptr)
    {
        juce::TextButton::paintButton (g, highlighted, down);
        return;
    }

    const auto b = getLocalBounds().toFloat();
    const float scale = art->pixelScale (g);
    const int frames = art->description.frameCount (buttonFramesKey(), 2);

    // Frames run off, on or pressed, hover.
    int frame = (down || getToggleState()) ? 1 : 0;

    // On or pressed wins over hover, and a two-frame strip has no hover picture. The clamp below
    // also lets a one-frame strip serve every state with frame 0.
    if (frames > 2 && highlighted && frame == 0)
        frame = 2;

    // A plate that cannot be drawn (a strip narrower than its frame count) is the stock button.
    if (! art->button->drawFrame (g, b, scale, juce::jmin (frames - 1, frame), frames))
    {
        juce::TextButton::paintButton (g, highlighted, down);
        return;
    }

    // A missing strip or a frame that cannot be drawn falls through to the caption, so the button
    // keeps a label.
    if (wordsFrame >= 0 && wordsFrameCount > 0)
        if (const auto* words = art->findLayer (wordsStem()))
            if (words->drawFrame (g, b, scale, wordsFrame, wordsFrameCount))
                return;

    // A 100 x 40 button gives an 80 x 16 caption box at 10, 12.
    const juce::Rectangle<float> captionArea (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.3f * b.getHeight(),
                                              juce::jmax (0.8f * b.getWidth(), 0.0f),
                                              juce::jmax (0.4f * b.getHeight(), 0.0f));
    drawGlyphText (g, *art, getButtonText(), captionArea, juce::Justification::centred, scale,
                   getToggleState() ? Palette::background : Palette::text);
}

} // namespace zr
