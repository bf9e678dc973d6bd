#pragma once

#include "zr/art/ArtDescription.h"

#include <array>

/** The face's placements from the art description, in design pixels, read once per
    editor: the description does not change while an editor lives, and the frame tick
    and paint ask for them many times a second. A missing entry reads as an empty
    rectangle, a zero point or a zero scalar. */
struct FaceLayout
{
    static FaceLayout read (const zr::ArtDescription& description);

    juce::Rectangle<float> crowd, flashes, mic, wince, stick, blink, spray, ropesFront, clang,
        bell, bellHit, lampLit, lampRays;
    juce::Point<float> bellPivot, lampCentre, sprayFrom;
    float bellAngle = 0.0f;
    float recoilShear = 0.0f;
    float recoilPivotY = 0.0f;
    /** Whether each stick picture (by stick frame index) may blink. */
    std::array<bool, 5> blinkOK {};
};
