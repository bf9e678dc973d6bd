#pragma once

#include "Settling.h"

#include <JuceHeader.h>

#include <vector>

namespace plim::settle
{
struct PlotSeries
{
    juce::String label;
    juce::Colour colour;
    bool dashed = false;
    MakeupTrace trace;
    double offsetSeconds = 0.0; // where the trace's time 0 lies on the panel
};

struct PlotPanel
{
    juce::String title;
    std::vector<PlotSeries> series;
    double fromSeconds = 0.0, toSeconds = 20.0;
    double markSeconds = -1.0; // a vertical line, where something happens; none when negative
    juce::String markLabel;
};

// Make-up over time, one panel under the other, dB against seconds.
juce::Image drawMakeupPlot (const std::vector<PlotPanel>& panels, int width, int panelHeight);

// A trace as lines of "seconds,dB" and back; an empty trace when unreadable.
juce::String traceToCsv (const MakeupTrace& trace);
MakeupTrace traceFromCsv (const juce::String& text);
} // namespace plim::settle
