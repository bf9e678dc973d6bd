#pragma once

#include "editor/PlimEditorFrame.h"

/** Finds the snare's hits in the input level: a rise well above a fast follower, not far
    under the recent loudest hit, and not too soon after the last. */
class PlimEditor::HitDetector
{
public:
    HitDetector() = default;

    /** This frame's hit, if any; only fresh meters of an active scene can hold one. */
    Hit detect (const Frame&);

    /** The recent loudest level, falling slowly. */
    float peakDb() const noexcept { return peak; }

private:
    float envelope = -100.0f;
    float peak = -100.0f;
    double lastHitTime = -100.0;
    double lastBigHitTime = -100.0;

    JUCE_DECLARE_NON_COPYABLE (HitDetector)
};
