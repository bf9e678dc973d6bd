#pragma once

#include <JuceHeader.h>

#include <array>

/** The stems of the face's picture layers, made once so that painting builds no strings. */
struct FaceNames
{
    /** The knob values the microphone pictures stand for, lowest first. */
    static constexpr std::array<int, 6> micLevels { 0, 30, 50, 65, 80, 100 };

    /** "mic0" to "mic100", by microphone frame. */
    std::array<juce::String, 6> mic;
    /** By stick frame: guard, right mid, right, left mid, left. */
    std::array<juce::String, 5> stick { "stickGuard", "stickRMid", "stickR", "stickLMid", "stickL" };

    juce::String crowd { "crowd" }, flashes { "flashes" }, wince { "wince" }, blink { "blink" },
        spray { "spray" }, ropesFront { "ropesFront" }, clang { "clang" }, bell { "bell" },
        lampLit { "lampLit" }, lampRays { "lampRays" };

    /** The 21 layers the scene cannot do without (the panel comes on top of these). */
    std::array<const juce::String*, 21> sceneLayers() const noexcept;

    /** A stick frame's stem; indices outside the five frames are clamped into them. */
    const juce::String& stickName (int frame) const noexcept;
    /** A microphone frame's stem, clamped likewise. */
    const juce::String& micName (int frame) const noexcept;

private:
    FaceNames();
    friend const FaceNames& faceNames();
};

const FaceNames& faceNames();
