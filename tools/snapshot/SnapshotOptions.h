#pragma once

#include <JuceHeader.h>

#include "plugin/dsp/KnobParameter.h"

#include <vector>

/** What plim-snapshot renders: the window, the face, and the input played before it. */
struct SnapshotOptions
{
    juce::File output;
    int width = 840;
    int height = 630;
    float pixelScale = 1.0f;
    float knob = plim::knob::defaultValue;
    bool reduced = false;
    /** The pointer holds the bell from the start, as in a drag. */
    bool dragging = false;
    /** Snare hits in seconds; negative times play before the snapshot's time origin. */
    std::vector<double> hits;
    float hitDbfs = -6.0f;
    /** The moment of the picture, in seconds. */
    double at = 0.0;
};

/** Reads the command line; on failure returns false with a message. */
bool parseSnapshotOptions (const juce::StringArray& args, SnapshotOptions& options, juce::String& error);

juce::String snapshotUsage();
