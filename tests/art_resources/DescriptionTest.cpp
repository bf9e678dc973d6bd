/*
 * Checks the embedded art, common and charset descriptions against values written out here. Each
 * test parses a resource through artTable and looks values up by dotted path with at(). Key counts
 * and key lists guard against additions that value checks alone would miss. The glyph order is
 * shared by the common and charset tests, so the two descriptions must agree on it.
 */
#include "ArtTable.h"

#include <gtest/gtest.h>

namespace
{
// Walks one object per token, so "design.width" looks up "design" and then "width" inside it. A
// missing key or a step into something that isn't an object gives a void var, which lets the test
// fail on its own check.
juce::var at (const juce::var& document, const juce::String& dottedPath)
{
    auto value = document;
    for (const auto& token : juce::StringArray::fromTokens (dottedPath, ".", {}))
    {
        auto* object = value.getDynamicObject();
        if (object == nullptr || ! object->hasProperty (token))
            return {};
        value = object->getProperty (token);
    }
    return value;
}

// Keeps the order in which the object holds its keys, and gives an empty list for anything but an
// object.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());
    return keys;
}

// Every layout entry has four slots, whatever it describes. Rectangles use them as x, y, width and
// height; points and single values leave the rest at 0.
struct LayoutEntry
{
    const char* name;
    double values[4];
};

// Some entries depend on each other: bellHit is centred on bellPivot, as 152.144 + 76.575 / 2 =
// 190.4315 against 190.431, so moving one usually means moving both.
const LayoutEntry layoutEntries[] {
    { "content", { 0, 0, 560, 420 } },
    { "mic", { 147, 40, 140, 202 } },
    { "stick", { 224, 35, 199, 201 } },
    { "wince", { 189, 83, 45, 35 } },
    { "recoilPivotY", { 0, 251.381, 0, 0 } },
    { "recoilShear", { -0.0833, 0, 0, 0 } },
    { "spray", { 95, 47, 95, 92 } },
    { "sprayFrom", { 175.193, 105.193, 0, 0 } },
    { "blink", { 350, 78, 19, 23 } },
    { "blinkOKstickGuard", { 1, 0, 0, 0 } },
    { "blinkOKstickRMid", { 1, 0, 0, 0 } },
    { "blinkOKstickR", { 1, 0, 0, 0 } },
    { "blinkOKstickLMid", { 1, 0, 0, 0 } },
    { "blinkOKstickL", { 1, 0, 0, 0 } },
    { "ropesFront", { 76, 128, 411, 114 } },
    { "ropeBand", { 72.707, 126.077, 417.68, 116.409 } },
    { "crowd", { 0, 20, 560, 93 } },
    { "flashes", { 15, 18, 528, 96 } },
    { "bell", { 156, 307, 69, 69 } },
    { "bellPivot", { 190.431, 341.414, 0, 0 } },
    { "bellHit", { 152.144, 303.127, 76.575, 76.575 } },
    { "bellAngle", { 4.45, 0, 0, 0 } },
    { "lampLit", { 183, 276, 23, 23 } },
    { "lampCentre", { 194.144, 287.735, 0, 0 } },
    { "lampRays", { 165, 261, 57, 48 } },
    { "clang", { 110, 265, 175, 130 } },
    { "logo", { 510, 370, 44, 44 } },
};

// Ten digits and four signs fill indices 0 to 13, the space is at 14, and 26 letters bring the
// length to 41.
const juce::String glyphOrder ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST (ArtDescriptions, ProductArtHoldsTheDesignSizeAndExactlyTheLayoutEntries)
{
    const auto art = artTable::resourceJson ("art_json");
    ASSERT_TRUE (art.isObject());
    EXPECT_EQ (at (art, "design.width"), juce::var (560));
    EXPECT_EQ (at (art, "design.height"), juce::var (420));
    EXPECT_TRUE (at (art, "_comment").isArray());

    const auto layout = at (art, "layout");
    // An equal count, together with every name being found below, rules out extra entries in the
    // JSON.
    EXPECT_EQ (keysOf (layout).size(), (int) std::size (layoutEntries));

    for (const auto& entry : layoutEntries)
    {
        SCOPED_TRACE (entry.name);
        const auto value = at (layout, entry.name);
        // Also catches a missing entry, since at() then gives a void var.
        ASSERT_TRUE (value.isArray());
        ASSERT_EQ (value.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ ((double) value[i], entry.values[i]);
    }
}

TEST (ArtDescriptions, EveryPictureFillsItsLayoutRectangleExactly)
{
    const auto layout = at (artTable::resourceJson ("art_json"), "layout");
    // A copy, so adding the logo leaves the shared static list unchanged.
    auto pictures = artTable::facePictures();
    pictures.push_back (artTable::logo);

    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.stem);
        // Looked up by layout name and not by stem, so mic0 to mic100 all check against "mic". A
        // missing rectangle has size 0 and stops the test at the next line.
        const auto rect = at (layout, p.layout);
        ASSERT_EQ (rect.size(), 4);
        EXPECT_EQ ((double) rect[2], p.width);
        EXPECT_EQ ((double) rect[3], p.height);
    }
}

TEST (ArtDescriptions, CommonDefaultsHoldExactlyTheSharedValues)
{
    const auto common = artTable::resourceJson ("common_json");
    ASSERT_TRUE (common.isObject());

    // The values are vars so that one table can mix numbers with the glyph string.
    const struct
    {
        const char* path;
        juce::var value;
    } expected[] {
        { "frames.toggle", 2 },
        { "frames.button", 2 },
        { "frames.lamp", 3 },
        { "frames.selector", 3 },
        { "glyphs.order", glyphOrder },
        { "knob.startDegrees", -150 },
        { "knob.endDegrees", 150 },
    };

    for (const auto& e : expected)
        EXPECT_EQ (at (common, e.path), e.value) << e.path;

    // These two lines check the expected string itself, so an accidental edit to it can't pass
    // just because the JSON was changed to match.
    EXPECT_EQ (glyphOrder.length(), 41);
    EXPECT_EQ (glyphOrder[14], ' ');
    // The comparison is ordered, so rearranging the top-level keys in the JSON fails too.
    EXPECT_EQ (keysOf (common), juce::StringArray ("_comment", "frames", "glyphs", "knob"));
    // The table above names four frame counts; a fifth would fail here.
    EXPECT_EQ (keysOf (at (common, "frames")).size(), 4);
}

TEST (ArtDescriptions, CharsetDescribesTheGlyphSheet)
{
    const auto charset = artTable::resourceJson ("charset_json");
    const auto pieces = at (charset, "pieces");
    ASSERT_TRUE (pieces.isArray());
    ASSERT_EQ (pieces.size(), 1);

    // Relies on the size check above, which ends the test unless there is exactly one piece.
    const auto glyphs = pieces[0];
    EXPECT_EQ (at (glyphs, "name"), juce::var ("glyphs"));
    // One frame per character of glyphOrder, so the two must change together.
    EXPECT_EQ (at (glyphs, "frames"), juce::var (41));
    EXPECT_DOUBLE_EQ ((double) at (glyphs, "cellAspect"), 0.62);
    EXPECT_EQ (at (glyphs, "characters").toString(), glyphOrder);
}
