/*
 * Renders zr::Lane into images and checks the pixels of its track, bar, markers and plate, then
 * drives its setters directly to check stored values, repaint counts and the description. Each
 * drawing test sets size and state first and renders afterwards, because the image is a snapshot.
 * The expected edges follow from an inset of 0.22 of the lane's height: 4.4 at height 20, 6.6 at
 * height 30. Pixels that a bar or marker edge cuts through are skipped, so the others can be
 * compared exactly.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"

#include "zr/controls/Lane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zrtest::argbAt;

constexpr juce::uint32 bar = 0xff00ff00u;
constexpr juce::uint32 plate = 0xff161413u;
constexpr juce::uint32 outline = 0xff4a453fu;

/** Column by column along a row: pixels wholly inside [start, end) are the colour, pixels
    wholly outside are not; the two edge pixels are antialiased and left alone. */
void expectSpanInRow (const juce::Image& image, int y, float start, float end, juce::uint32 colour)
{
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const float left = (float) x, right = (float) x + 1.0f;

        // With start 4.4 and end 52.2, columns 5 to 51 must match, 0 to 3 and 53 onwards must not,
        // and 4 and 52 go unchecked. An empty span at 100 admits no column here, so the whole row
        // must differ from the colour.
        if (left >= start && right <= end)
        {
            EXPECT_EQ (argbAt (image, x, y), colour) << "x " << x << " y " << y;
        }
        else if (right <= start || left >= end)
        {
            EXPECT_NE (argbAt (image, x, y), colour) << "x " << x << " y " << y;
        }
    }
}

void setUpLane200 (zr::Lane& lane, float value, bool centred)
{
    lane.setSize (200, 20);
    lane.barColour = juce::Colour (bar);
    lane.centred = centred;
    lane.setValue (value);
}

// 200 x 20: the track is inset 4.4 on every side, 191.2 x 11.2.
TEST (LaneDrawing, BarFromLeftAndFromMiddle)
{
    // A bar from the left is value x 191.2 wide. A centred one runs between the middle, 100, and
    // the value's own position: 0.25 lies at 4.4 + 47.8 = 52.2, so the bar spans 52.2 to 100.
    const struct
    {
        float value;
        bool centred;
        float start;
        float width;
    } cases[] {
        { 0.25f, false, 4.4f, 47.8f },
        { 0.25f, true, 52.2f, 47.8f },
        { 0.75f, true, 100.0f, 47.8f },
        { 0.5f, true, 100.0f, 0.0f },
        { 1.0f, false, 4.4f, 191.2f },
        { 0.0f, false, 4.4f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + (c.centred ? " centred" : ""));
        zr::Lane lane ("Level");
        setUpLane200 (lane, c.value, c.centred);
        const auto image = zrtest::renderComponent (lane);

        // The track covers y 4.4 to 15.6, so rows 5 to 14 lie wholly inside it; rows 4 and 15 are
        // blended and not sampled.
        for (int y : { 5, 10, 14 })
            expectSpanInRow (image, y, c.start, c.start + c.width, bar);

        // Above and below the track there is only plate.
        for (int y : { 2, 3, 16, 17 })
            expectSpanInRow (image, y, 0.0f, 0.0f, bar);
    }
}

TEST (LaneDrawing, PlainPlateWithOutline)
{
    zr::Lane lane ("Level");
    lane.setSize (200, 20);
    const auto image = zrtest::renderComponent (lane);

    // Column 2 lies between the outline and the track's start at 4.4, where no bar can reach.
    EXPECT_EQ (argbAt (image, 2, 10), plate);
    EXPECT_EQ (argbAt (image, 100, 10), plate) << "value 0: no bar";
    for (const auto& p : { juce::Point<int> (0, 10), juce::Point<int> (199, 10),
                           juce::Point<int> (100, 0), juce::Point<int> (100, 19) })
        EXPECT_TRUE (zrtest::pixelIs (image, p.x, p.y, juce::Colour (outline), 3));
}

TEST (LaneDrawing, MarkerSpansFullHeightOverTheBar)
{
    zr::Lane lane ("Level");
    setUpLane200 (lane, 1.0f, false);
    // Of the columns this marker touches only 195 is fully covered; 194 and 196 are blended and
    // left out. Rows 0 and 19 are checked too, so it must paint over the outline.
    lane.setMarker (2, 1.0f, juce::Colour (0xffff00ffu), "peak");
    const auto image = zrtest::renderComponent (lane);

    // 4.4 + 191.2 - 1 = 194.6 to 196.6.
    for (int y = 0; y < 20; ++y)
    {
        EXPECT_EQ (argbAt (image, 195, y), 0xffff00ffu) << y;
        EXPECT_NE (argbAt (image, 197, y), 0xffff00ffu) << y;
        EXPECT_NE (argbAt (image, 193, y), 0xffff00ffu) << y;
    }

    EXPECT_EQ (lane.getMarkers()[2].label, "peak");
}

TEST (LaneDrawing, NarrowLaneDrawsOnlyThePlate)
{
    zr::Lane lane ("Level");
    lane.setSize (10, 30); // inset 6.6 a side leaves a negative track width
    lane.barColour = juce::Colour (bar);
    lane.setValue (1.0f);
    // The track width is 10 - 13.2 = -3.2, so a marker drawn regardless would be centred at 6.6 -
    // 1.6 = 5, inside the lane, and the loop below would find it.
    lane.setMarker (0, 0.5f, juce::Colour (0xffff00ffu), {});
    const auto image = zrtest::renderComponent (lane);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
        {
            EXPECT_NE (argbAt (image, x, y), bar);
            EXPECT_NE (argbAt (image, x, y), 0xffff00ffu);
        }

    EXPECT_EQ (argbAt (image, 5, 15), plate);
}

TEST (LaneDrawing, PlateFromArt)
{
    // Each source's fetch captures its table by pointer and lane.art is a raw pointer, so tables,
    // arts and lane are declared in that order and destroyed in reverse. Both pictures are the
    // same blue; one per table tells which was used.
    zrtest::FakeArtTable withBezel, withPanel;
    withBezel.add ("bezel_png", zrtest::solidPng (4, 4, juce::Colour (0xff0000ffu)));
    withPanel.add ("panel_png", zrtest::solidPng (4, 4, juce::Colour (0xff0000ffu)));
    zrtest::TestArt bezelArt (withBezel.source()), panelArt (withPanel.source());

    zr::Lane lane ("Level");
    lane.setSize (200, 20);

    lane.art = &bezelArt.art;
    auto image = zrtest::renderComponent (lane);
    EXPECT_EQ (argbAt (image, 0, 0), 0xff0000ffu) << "the bezel is stretched over the lane";
    EXPECT_EQ (argbAt (image, 100, 10), 0xff0000ffu);

    lane.art = &panelArt.art;
    image = zrtest::renderComponent (lane);
    // The rendered image starts transparent, so 0 means the lane painted neither plate nor outline
    // here.
    EXPECT_EQ (argbAt (image, 2, 10), 0u) << "a face with a panel carries the plate itself";
    EXPECT_EQ (argbAt (image, 0, 10), 0u);
}

TEST (LaneDrawing, BarAtPixelScaleTwo)
{
    zr::Lane lane ("Level");
    setUpLane200 (lane, 0.25f, false);
    const auto image = zrtest::renderComponent (lane, 2.0f);

    // Row 20 is row 10 at scale 2, and both bar edges double, to 8.8 and 104.4, so columns 9 to
    // 103 must be solid.
    expectSpanInRow (image, 20, 8.8f, 8.8f + 95.6f, bar);
}

TEST (LaneValue, ClampsAndIgnoresNoise)
{
    // Small steps are dropped: 0.0019 is ignored, 0.003 is stored. A changed text lets even 0.0001
    // through. Clamping comes before the comparison, so -3 after 0 is no change and causes no
    // repaint; NaN ends up as 0.
    const struct
    {
        float first;
        float second;
        const char* text;
        float stored;
        bool repaints;
    } cases[] {
        { 0.5f, 0.5001f, "", 0.5f, false },
        { 0.5f, 0.5019f, "", 0.5f, false },
        { 0.5f, 0.503f, "", 0.503f, true },
        { 0.5f, 0.5001f, "50 %", 0.5001f, true },
        { 0.5f, 0.5f, "50 %", 0.5f, true },
        { 0.5f, 1.7f, "", 1.0f, true },
        { 0.5f, -3.0f, "", 0.0f, true },
        { 0.5f, std::nanf (""), "", 0.0f, true },
        { 0.0f, -3.0f, "", 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + " then " + juce::String (c.second) + " '" + c.text + "'");
        zr::Lane lane ("Level");
        lane.setSize (200, 20);
        lane.setValue (c.first);

        // JUCE ignores repaint() on an invisible component, and showing one repaints it, so the
        // lane is made visible before the counter goes on. Only the second setValue is counted.
        lane.setVisible (true);
        auto& repaints = zrtest::RepaintCounter::install (lane);
        lane.setValue (c.second, c.text);

        EXPECT_FLOAT_EQ (lane.getValue(), c.stored);
        EXPECT_EQ (repaints.count, c.repaints ? 1 : 0);
        EXPECT_EQ (lane.getDescription(), juce::String (c.text).isEmpty() ? juce::String() : "Level: " + juce::String (c.text));
    }
}

TEST (LaneMarkers, BadIndicesIgnoredPositionsClampedClearResets)
{
    zr::Lane lane ("Level");
    lane.setSize (200, 20);

    lane.setVisible (true);
    auto& repaints = zrtest::RepaintCounter::install (lane);
    // Valid indices are 0 to 3; 4 and -1 are the nearest ones outside.
    lane.setMarker (4, 0.5f, juce::Colours::red, "x");
    lane.setMarker (-1, 0.5f, juce::Colours::red, "x");
    EXPECT_EQ (repaints.count, 0);

    for (const auto& m : lane.getMarkers())
        EXPECT_FALSE (m.visible);

    lane.setMarker (0, 1.5f, juce::Colours::red, "a");
    lane.setMarker (3, -0.5f, juce::Colours::blue, "b");
    EXPECT_EQ (repaints.count, 2);
    EXPECT_FLOAT_EQ (lane.getMarkers()[0].position, 1.0f);
    EXPECT_FLOAT_EQ (lane.getMarkers()[3].position, 0.0f);
    EXPECT_TRUE (lane.getMarkers()[3].visible);

    lane.clearMarkers();

    // Marker 0 held position 1 and label "a", so clearing has to restore the defaults, not just
    // hide the markers.
    for (const auto& m : lane.getMarkers())
    {
        EXPECT_FALSE (m.visible);
        EXPECT_EQ (m.colour.getARGB(), 0u);
        EXPECT_TRUE (m.label.isEmpty());
        EXPECT_EQ (m.position, 0.0f);
    }
}

} // namespace
