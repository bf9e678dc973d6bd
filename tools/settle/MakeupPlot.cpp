/*
 * Draws make-up traces as stacked line charts and turns traces into CSV text and back. Each panel
 * first derives one scale from the entries inside its time window, then paints grid, curves and
 * legend in that order, so later layers cover earlier ones and all share the same mapping. Drawing
 * and CSV writing place entry i at (i + 1) times the step, the end of its block. The CSV reader
 * keeps only the dB column and recovers the step from the first two times, so the rows must be
 * evenly spaced.
 */
#include "MakeupPlot.h"

#include <algorithm>
#include <cmath>

namespace plim::settle
{
namespace
{
    // A panel's plot area and its scales: seconds across, dB up.
    struct PanelScale
    {
        juce::Rectangle<float> plot;
        // scaleFor keeps span at 1 or more and high above low, so neither mapping divides by zero.
        double fromSeconds, span, low, high;

        float x (double seconds) const { return plot.getX() + static_cast<float> ((seconds - fromSeconds) / span) * plot.getWidth(); }
        // Image rows count downwards, so a higher dB value is subtracted from the bottom edge.
        float y (double db) const { return plot.getBottom() - static_cast<float> ((db - low) / (high - low)) * plot.getHeight(); }
    };

    // The make-up the series reach within the panel's time span, widened to whole
    // 2 dB steps with 1 dB to spare.
    PanelScale scaleFor (const PlotPanel& panel, juce::Rectangle<float> plot)
    {
        // The limits start crossed; if they are still crossed after the loop, no entry fell inside
        // the window and a plain 0 to 1 range is used, which the rounding widens to -1 to 3.
        double low = 1.0e9, high = -1.0e9;
        for (const auto& s : panel.series)
            for (size_t i = 0; i < s.trace.makeupDb.size(); ++i)
            {
                const double t = s.offsetSeconds + static_cast<double> (i + 1) * s.trace.step;
                if (t < panel.fromSeconds || t > panel.toSeconds)
                    continue;
                low = std::min (low, s.trace.makeupDb[i]);
                high = std::max (high, s.trace.makeupDb[i]);
            }
        if (low > high)
            low = 0.0, high = 1.0;
        // For values from 3.2 to 7.5 dB, low becomes 2 - 1 = 1 and high becomes 8 + 1 = 9. Both
        // ends are always odd, which drawGrid relies on.
        low = std::floor (low / 2.0) * 2.0 - 1.0;
        high = std::ceil (high / 2.0) * 2.0 + 1.0;
        return { plot, panel.fromSeconds, std::max (1.0, panel.toSeconds - panel.fromSeconds), low, high };
    }

    // Grid: every 2 dB and every second, labelled every 4 dB and 5 s; the mark; the frame.
    void drawGrid (juce::Graphics& g, const PlotPanel& panel, const PanelScale& scale, float labelX)
    {
        const auto& plot = scale.plot;
        g.setFont (12.0f);
        // One above the odd lower end is an even number, so a scale from 1 to 9 gets lines at 2,
        // 4, 6 and 8, each with its label.
        for (double db = scale.low + 1.0; db < scale.high; db += 2.0)
        {
            g.setColour (juce::Colour (0xffe4e4e4));
            g.drawHorizontalLine (juce::roundToInt (scale.y (db)), plot.getX(), plot.getRight());
            g.setColour (juce::Colours::dimgrey);
            g.drawText (juce::String (juce::roundToInt (db)) + " dB", juce::Rectangle<float> (labelX, scale.y (db) - 8.0f, 40.0f, 16.0f), juce::Justification::centredRight);
        }
        // Starts at the first whole second inside the window, so no line falls left of the plot.
        for (int s = static_cast<int> (std::ceil (panel.fromSeconds)); s <= static_cast<int> (panel.toSeconds); ++s)
        {
            g.setColour (juce::Colour (s % 5 == 0 ? 0xffd0d0d0 : 0xfff0f0f0));
            g.drawVerticalLine (juce::roundToInt (scale.x (s)), plot.getY(), plot.getBottom());
            if (s % 5 == 0)
            {
                g.setColour (juce::Colours::dimgrey);
                g.drawText (juce::String (s) + " s", juce::Rectangle<float> (scale.x (s) - 20.0f, plot.getBottom() + 3.0f, 40.0f, 16.0f), juce::Justification::centred);
            }
        }
        if (panel.markSeconds >= 0.0)
        {
            g.setColour (juce::Colours::darkorange);
            g.drawVerticalLine (juce::roundToInt (scale.x (panel.markSeconds)), plot.getY(), plot.getBottom());
            g.drawText (panel.markLabel, juce::Rectangle<float> (scale.x (panel.markSeconds) + 4.0f, plot.getY(), 200.0f, 16.0f), juce::Justification::centredLeft);
        }
        g.setColour (juce::Colours::grey);
        g.drawRect (plot);
    }

    // Builds the path from the whole trace, including entries outside the time window; the clip
    // region set by drawPanel hides those.
    void drawSeries (juce::Graphics& g, const PlotSeries& s, const PanelScale& scale)
    {
        juce::Path path;
        for (size_t i = 0; i < s.trace.makeupDb.size(); ++i)
        {
            const auto point = juce::Point<float> (scale.x (s.offsetSeconds + static_cast<double> (i + 1) * s.trace.step), scale.y (s.trace.makeupDb[i]));
            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
        g.setColour (s.colour);
        const juce::PathStrokeType stroke (2.0f);
        if (s.dashed)
        {
            const float dashes[] = { 6.0f, 4.0f };
            juce::Path dashed;
            // The dashed result is already the outline of each dash, 6 long with gaps of 4, so it
            // is filled rather than stroked again.
            stroke.createDashedStroke (dashed, path, dashes, 2);
            g.fillPath (dashed);
        }
        else
            g.strokePath (path, stroke);
    }

    // The series' names and colours at the bottom right of the plot.
    void drawLegend (juce::Graphics& g, const PlotPanel& panel, juce::Rectangle<float> plot)
    {
        // Each series takes a row of 18 pixels, so three rows start 62 pixels above the bottom
        // edge of the plot. The row rectangle then moves down by one row per series.
        auto legend = juce::Rectangle<float> (plot.getRight() - 250.0f, plot.getBottom() - 8.0f - 18.0f * static_cast<float> (panel.series.size()), 244.0f, 18.0f);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRect (legend.withHeight (18.0f * static_cast<float> (panel.series.size())).expanded (4.0f, 2.0f));
        for (const auto& s : panel.series)
        {
            g.setColour (s.colour);
            g.fillRect (legend.getX(), legend.getCentreY() - 1.5f, 22.0f, 3.0f);
            g.setColour (juce::Colours::black);
            g.drawText (s.label, legend.withTrimmedLeft (28.0f), juce::Justification::centredLeft);
            legend.translate (0.0f, 18.0f);
        }
    }

    // Removing the title strip shrinks area, so everything after it is laid out below the title.
    // The left margin of 44 holds the 40 pixel dB labels, and the 22 below hold the seconds.
    void drawPanel (juce::Graphics& g, const PlotPanel& panel, juce::Rectangle<float> area)
    {
        g.setColour (juce::Colours::black);
        g.setFont (15.0f);
        g.drawText (panel.title, area.removeFromTop (24.0f), juce::Justification::centredLeft);
        const auto scale = scaleFor (panel, area.withTrimmedLeft (44.0f).withTrimmedBottom (22.0f).withTrimmedRight (8.0f));
        drawGrid (g, panel, scale, area.getX());

        // The clip applies to the curves only; the grid labels lie outside the plot and are drawn
        // before it is set.
        g.saveState();
        g.reduceClipRegion (scale.plot.toNearestInt());
        for (const auto& s : panel.series)
            drawSeries (g, s, scale);
        g.restoreState();
        drawLegend (g, panel, scale.plot);
    }
} // namespace

// Each panel gets a band of panelHeight, so two panels of 330 make an image 660 pixels high.
juce::Image drawMakeupPlot (const std::vector<PlotPanel>& panels, int width, int panelHeight)
{
    juce::Image image (juce::Image::RGB, width, panelHeight * static_cast<int> (panels.size()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    for (size_t i = 0; i < panels.size(); ++i)
        drawPanel (g, panels[i], juce::Rectangle<float> (0.0f, static_cast<float> (i) * panelHeight, static_cast<float> (width), static_cast<float> (panelHeight)).reduced (10.0f, 6.0f));
    return image;
}

juce::String traceToCsv (const MakeupTrace& trace)
{
    juce::String text;
    for (size_t i = 0; i < trace.makeupDb.size(); ++i)
        text << juce::String (static_cast<double> (i + 1) * trace.step, 4) << "," << juce::String (trace.makeupDb[i], 5) << "\n";
    return text;
}

MakeupTrace traceFromCsv (const juce::String& text)
{
    MakeupTrace trace;
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();
    for (const auto& line : lines)
    {
        const auto comma = line.indexOfChar (',');
        // A line without a comma, or with nothing before it, rejects the whole text, so a caller
        // never gets a trace with entries missing in the middle.
        if (comma <= 0)
            return {};
        trace.makeupDb.push_back (line.substring (comma + 1).getDoubleValue());
    }
    if (lines.size() >= 2)
    {
        const double first = lines[0].upToFirstOccurrenceOf (",", false, false).getDoubleValue();
        const double second = lines[1].upToFirstOccurrenceOf (",", false, false).getDoubleValue();
        // Times of 0.0100 and 0.0200 give a step of 0.01. Times that do not increase fall back to
        // 0.01, and a single line keeps the trace's default.
        trace.step = second - first > 0.0 ? second - first : 0.01;
    }
    return trace;
}
} // namespace plim::settle
