#pragma once

#include "zr/device/DeviceMask.h"
#include "editor/PlimEditorFrame.h"

#include <array>

/** The crowd behind the ring and its camera flashes: dissolves in with the make-up gain
    and the excitement of the hits, and out when the music stops. The scene's lowest
    layers, so the backdrop may keep them between changes. */
class PlimEditor::Crowd
{
public:
    explicit Crowd (const FaceLayout&);

    juce::Rectangle<float> update (const Frame&, const Ink&, juce::Random&);
    /** With a band (opaque RGB pixels of g's target, its row 0 on device row bandTop) the
        crowd is blended straight onto its pixels. */
    void paint (juce::Graphics&, const PlimEditor&, juce::Image* band, int bandTop) const;

    /** What the painted crowd depends on, for the backdrop's copy of it. */
    std::array<double, 4> key() const noexcept;

    float presence() const noexcept { return crowd; }
    float flashLevel() const noexcept { return flash; }
    const juce::Image& noisePicture() const noexcept { return noise; }
    /** Lets go of the copy at device size. */
    void releaseCopies() { clip.clear(); }
    size_t copyBytes() const { return clip.bytes(); }
    /** Draws a layer through a mask with this crowd's device copy, the way the crowd is drawn. */
    void drawThroughClip (juce::Graphics&, const PlimEditor&, const juce::String& stem, juce::Rectangle<float> r,
                          const juce::Image& mask, int version) const;

private:
    bool blendOnto (juce::Graphics&, const PlimEditor&, juce::Image& band, int bandTop) const;

    const FaceLayout& layout;
    float excitement = 0.0f;
    float crowd = 0.0f;
    float crowdDrawn = 0.0f;
    juce::Image noise, mask;
    int maskVersion = 0;
    mutable zr::DeviceMask clip;
    float flash = 1.0f;
    float flashDrawn = 1.0f;
    double nextFlicker = 0.0;

    JUCE_DECLARE_NON_COPYABLE (Crowd)
};
