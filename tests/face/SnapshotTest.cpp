/*
 * Checks the snapshot script from its command line to the finished picture. The picture tests
 * parse two scripts that differ in one thing, render both and compare areas by the share of pixels
 * that changed. Where that share must be exactly 0, the test relies on unchanged parts coming out
 * the same to the pixel in separate renders.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "SnapshotOptions.h"
#include "SnapshotScript.h"

namespace
{
SnapshotOptions parse (const juce::String& commandLine)
{
    SnapshotOptions options;
    juce::String error;
    // An EXPECT does not stop the test, so after a failed parse the options still go back to the
    // caller.
    EXPECT_TRUE (parseSnapshotOptions (juce::StringArray::fromTokens (commandLine, " ", ""), options, error)) << error;
    return options;
}

/** Share of sampled pixels that differ between two pictures inside an area. */
double changed (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0, total = 0;

    // Takes every second pixel both ways, about a quarter of the area, and counts them in the
    // inner loop's step. An empty area gives 0, which reads as no change.
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2, ++total)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return total > 0 ? (double) differing / total : 0.0;
}
}

TEST (Snapshot, ReadsItsScript)
{
    const auto options = parse ("--size 700x525 --scale 2 --knob 70 --hits -1:0.5:0,0.3 --hit-level -12 --at 0.05 out.png");
    EXPECT_EQ (options.width, 700);
    EXPECT_EQ (options.height, 525);
    EXPECT_EQ (options.pixelScale, 2.0f);
    EXPECT_EQ (options.knob, 70.0f);
    // A range is start:step:end with the end included, so -1:0.5:0 gives three hits and the comma
    // adds a single one.
    EXPECT_EQ (options.hits, (std::vector<double> { -1.0, -0.5, 0.0, 0.3 }));
    EXPECT_EQ (options.hitDbfs, -12.0f);
    EXPECT_DOUBLE_EQ (options.at, 0.05);
    EXPECT_EQ (options.output.getFileName(), "out.png");
    EXPECT_FALSE (options.reduced);
    EXPECT_EQ (parse ("--plim 42.5 out.png").knob, 42.5f) << "--plim as in plim-render, --knob its alias";
    EXPECT_FALSE (options.dragging);
    EXPECT_TRUE (parse ("--knob 54 --drag b.png").dragging);
}

TEST (Snapshot, RejectsBadScripts)
{
    // Among these are an empty line, which names no output, a range whose step of 0 would never
    // reach its end, and 1-2, which must not pass as the 1 it begins with.
    const char* const bad[] = { "", "--knob 101 a.png", "--knob a.png", "--size 300x200 a.png", "--size 900 a.png", "--size 20001x420 a.png",
                                "--hits 0:0:1 a.png", "--hits x a.png", "--scale 9 a.png", "--frobnicate a.png",
                                "a.png b.png", "--at", "--plim 1-2 a.png", "--scale 1-2 a.png" };

    for (const char* commandLine : bad)
    {
        SnapshotOptions options;
        juce::String error;
        EXPECT_FALSE (parseSnapshotOptions (juce::StringArray::fromTokens (commandLine, " ", ""), options, error)) << commandLine;
        EXPECT_TRUE (error.isNotEmpty()) << commandLine;
    }
}

TEST (Snapshot, AHitMovesTheStickAndTheMicrophoneAndNothingFarAway)
{
    // The first picture is taken 0.2 s before the hit, the second 0.05 s after it.
    const auto rest = renderSnapshot (parse ("--size 560x420 --hits 0 --at -0.2 a.png"));
    const auto hit = renderSnapshot (parse ("--size 560x420 --hits 0 --at 0.05 a.png"));
    ASSERT_EQ (rest.getWidth(), 560);
    ASSERT_EQ (hit.getHeight(), 420);

    EXPECT_GT (changed (rest, hit, { 260, 40, 150, 190 }), 0.05); // the stick
    EXPECT_GT (changed (rest, hit, { 150, 40, 130, 200 }), 0.05); // the microphone
    EXPECT_EQ (changed (rest, hit, { 400, 300, 100, 110 }), 0.0); // the stool stays put
}

TEST (Snapshot, ADragShowsTheValueTagBesideTheBell)
{
    const auto held = renderSnapshot (parse ("--size 560x420 --knob 54 --drag a.png"));
    const auto free = renderSnapshot (parse ("--size 560x420 --knob 54 a.png"));
    // An area of 40 by 20 gives 200 samples, so more than 100 must differ.
    EXPECT_GT (changed (held, free, { 231, 331, 40, 20 }), 0.5); // the tag
    EXPECT_EQ (changed (held, free, { 0, 0, 560, 300 }), 0.0); // and nothing else
}

TEST (Snapshot, RendersAtThePixelScaleAndTheReducedFace)
{
    const auto scene = renderSnapshot (parse ("--size 560x420 --scale 2 a.png"));
    // The size is multiplied by the scale: 560 * 2 = 1120 pixels across.
    EXPECT_EQ (scene.getWidth(), 1120);
    EXPECT_EQ (scene.getHeight(), 840);

    const auto reduced = renderSnapshot (parse ("--size 560x420 --reduced a.png"));
    const auto plain = renderSnapshot (parse ("--size 560x420 a.png"));
    // The reduced face's knob covers the middle of the canvas, where the scene shows the ring.
    EXPECT_GT (changed (reduced, plain, { 200, 170, 160, 160 }), 0.5);
}
