#pragma once

#include "SnapshotOptions.h"

/** Plays the scripted snare through a real processor, frame by frame into a face, and
    paints the face at the script's moment. Without hits the host is stopped: no audio
    reaches the processor and the face rests. */
juce::Image renderSnapshot (const SnapshotOptions& options);
