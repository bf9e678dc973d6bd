#pragma once

#include "zr/art/Art.h"

namespace zr
{

/** A text button drawn from the art's button strip (off, on or pressed, hover), its
    caption from the glyph sheet or one frame of a "words" strip. Without button art it
    is a stock text button drawn by the look-and-feel. */
class ArtButton : public juce::TextButton
{
public:
    explicit ArtButton (const juce::String& name);

    /** Draws that frame of the "words" strip instead of the caption; a negative frame
        brings the caption back. */
    void setWords (int frame, int frameCount);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The editor's art, not owned; null gives the stock drawing. */
    const Art* art = nullptr;

private:
    int wordsFrame = -1;
    int wordsFrameCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
};

} // namespace zr
