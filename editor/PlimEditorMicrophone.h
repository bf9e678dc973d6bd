#pragma once

#include "zr/device/DeviceMask.h"
#include "editor/PlimEditorFrame.h"

/** The microphone: one picture per range of the knob, dissolving from one to the next,
    knocked over by each hit and wincing in its default picture. Its two steps run apart
    in the frame, the stick's between them. */
class PlimEditor::Microphone
{
public:
    Microphone (const FaceLayout&, float knob);

    /** The picture for the knob, and its dissolve. */
    juce::Rectangle<float> updatePicture (const Frame&);
    /** The knock and the wince of a hit. */
    juce::Rectangle<float> updateKnock (const Frame&);
    void paint (juce::Graphics&, const PlimEditor&) const;

    /** The picture for a knob value, with hysteresis around the previous one. */
    static int frameFor (float value, int previous);
    /** The lean of a knock of that amount: a shear about the microphone's foot. */
    juce::AffineTransform lean (float amount) const;
    /** All the microphone covers when leaning by that amount. */
    juce::Rectangle<float> bounds (float amount) const;

    int picture() const noexcept { return frame; }
    int previousPicture() const noexcept { return previousFrame; }
    float fade() const noexcept { return fadeProgress; }
    float knockPeak() const noexcept { return recoilPeak; }
    bool winces() const noexcept { return winceShown; }
    /** Lets go of the copy at device size. */
    void releaseCopies() { clip.clear(); }
    size_t copyBytes() const { return clip.bytes(); }

private:
    const FaceLayout& layout;
    int target = 1, frame = 1, previousFrame = 1;
    float fadeProgress = 1.0f;
    juce::Image noise, mask;
    int maskVersion = 0;
    mutable zr::DeviceMask clip; // painting's copy of the mask at device resolution
    float recoil = 0.0f;
    float recoilDrawn = 0.0f;
    float recoilPeak = 0.0f;
    float recoilTime = 1.0f;
    bool winceShown = false;
    double winceEnd = -1.0;

    JUCE_DECLARE_NON_COPYABLE (Microphone)
};
