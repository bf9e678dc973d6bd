#pragma once

#include "editor/PlimEditorFrame.h"

/** The one reader of the processor's meter feed and knob for the face: each frame takes
    the meters once, keeps the clock, the activity and the held light, and hands the
    scene a Frame. */
class PlimEditor::FrameInput
{
public:
    explicit FrameInput (PlimProcessor&);

    /** The scene's next frame, dt seconds on, kept here until the next call; its hit is
        left for the caller to fill in from the detector. */
    Frame& next (float dt);
    /** The reduced face's frame: the light's level 0..1. It takes the meters too, so
        that they never pile up. */
    float nextReducedLight (float dt);

    /** The knob's value now; the default when it is missing or not finite. */
    float knob() const;
    /** The frame next made last, with the hit the caller gave it. */
    const Frame& last() const noexcept { return frame; }
    /** The reduced face's held gain reduction. */
    float reducedHeldDb() const noexcept { return lightHeldDb; }
    /** Frames since the last block, up to a cap. */
    int framesWithoutBlock() const noexcept { return staleTicks; }

private:
    bool takeMeters();

    PlimProcessor& processor;
    Frame frame;
    double lastLoudTime = -100.0;
    std::int32_t lastBlockCounter = 0;
    int staleTicks = 1000;
    float lightHeldDb = 0.0f;
    int lightStaleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE (FrameInput)
};
