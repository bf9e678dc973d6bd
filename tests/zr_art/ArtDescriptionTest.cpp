/*
 * Checks how JSON descriptions and pictures from a product's art table are read, merged and looked
 * up. The fixture builds a store from a table of good and deliberately odd values, then asks the
 * merged description for frame counts, layout rectangles and knob angles. Other tests add parsed
 * documents straight to a description, without a store. The last group feeds raw bytes to the
 * store and checks which texts it refuses before parsing, and how pictures are registered by stem
 * and density.
 */
#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "zr/art/Art.h"
#include "zr/art/ArtStore.h"
#include "zr/art/DescriptionText.h"

#include <limits>
#include <string>

namespace
{

// The product's file comes first in the table, as generated; it must still win over
// the shared defaults, which are loaded before it.
class MergedDescription : public ::testing::Test
{
protected:
    // The odd values are meant to be odd: each null, text, infinity or oversized number is picked
    // up by one of the tests below. The order of the entries matters too, since the shared
    // defaults come after the product's file.
    void SetUp() override
    {
        table.addJson ("art_json", R"({
                "design": { "width": 560, "height": 420 },
                "frames": { "toggle": 4, "selector": null, "lamp": 0, "strip": "7",
                            "huge": 1e30, "hugeNegative": -1e30, "hugeText": "1e30", "infinite": 1e999,
                            "infiniteText": "-inf", "minText": "-2147483648", "list": [5] },
                "layout": { "bell": [156, 307, 69, 69, 99], "short": [1, 2, 3], "notArray": 5,
                            "point": [190.5, 341.25, 0, 0], "infinite": [1e999, 0, 10, 10],
                            "notANumber": [0, "nan", 10, 10], "huge": [1e30, -1e30, 10, 10] },
                "knob": { "startDegrees": null } })")
            .addJson ("charset_json", R"({ "glyphs": { "order": "XYZ" } })")
            .addJson ("broken_json", "{ not json")
            .addJson ("common_json", zrtest::commonJson())
            .addJson ("art2x_json", R"({ "extra": { "answer": 42 } })"); // density does not matter for descriptions
        store = std::make_unique<zr::ArtStore> (table.source());
    }

    const zr::ArtDescription& description() const { return store->description(); }

    zrtest::FakeArtTable table;
    // Declared after the table so that it is destroyed first, because the store points into the
    // table's bytes.
    std::unique_ptr<zr::ArtStore> store;
};

TEST_F (MergedDescription, LoadsCommonThenArtDocumentsOnly)
{
    EXPECT_EQ (description().getNumDocuments(), 3); // common, art, art2x; never charset
    EXPECT_EQ ((int) description().lookup ("extra.answer"), 42);
    // The charset document carries the order XYZ, so getting the common order back shows that it
    // was not merged.
    EXPECT_EQ (description().glyphOrder ("?"), "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F (MergedDescription, ProductValuesWinPathByPath)
{
    struct Case
    {
        const char* layer;
        int fallback;
        int expected;
    };

    // A value that is null or absent moves on to the next document and finally to the fallback,
    // and the fallback is returned untouched, even 0. A number that is found is limited to the
    // range from 1 to the largest int: 1e30 gives 2147483647 and -1e30 gives 1. Infinity is
    // treated as no value at all.
    for (const auto& c : { Case { "toggle", 9, 4 }, // the product's value
                           Case { "button", 9, 2 }, // only in common
                           Case { "selector", 9, 3 }, // product null falls through
                           Case { "lamp", 9, 1 }, // 0 is raised to 1, not the fallback
                           Case { "strip", 9, 7 }, // converted as var converts
                           Case { "knob", 9, 9 }, // absent
                           Case { "knob", 0, 0 },
                           Case { "huge", 9, std::numeric_limits<int>::max() }, // saturates, no undefined cast
                           Case { "hugeNegative", 9, 1 },
                           Case { "hugeText", 9, std::numeric_limits<int>::max() },
                           Case { "infinite", 9, 9 }, // not a count: the fallback
                           Case { "infiniteText", 9, 9 },
                           Case { "minText", 9, 1 },
                           Case { "list", 9, 1 } }) // not a number: 0, raised to 1
        EXPECT_EQ (description().frameCount (c.layer, c.fallback), c.expected) << c.layer;
}

TEST_F (MergedDescription, LayoutEntriesNeedFourElements)
{
    const juce::Rectangle<float> fallback (1, 2, 3, 4);

    // The entry has a fifth element, 99, which is ignored: four is the minimum and not an exact
    // count.
    EXPECT_EQ (description().layoutRect ("bell", fallback), juce::Rectangle<float> (156, 307, 69, 69));
    EXPECT_EQ (description().layoutRect ("point", fallback), juce::Rectangle<float> (190.5f, 341.25f, 0, 0));
    EXPECT_TRUE (description().hasLayout ("bell"));

    // Saturated to a million design pixels, so later pixel arithmetic stays in range.
    EXPECT_EQ (description().layoutRect ("huge", fallback), juce::Rectangle<float> (1.0e6f, -1.0e6f, 10, 10));

    // Too few elements, a value that is no array and a coordinate that is not finite all count as
    // no layout. One bad coordinate rejects the whole rectangle, and hasLayout has to agree with
    // layoutRect on this.
    for (const auto* name : { "short", "notArray", "missing", "infinite", "notANumber" })
    {
        EXPECT_EQ (description().layoutRect (name, fallback), fallback) << name;
        EXPECT_FALSE (description().hasLayout (name)) << name;
    }

    // A key prepared in advance must find the same rectangle as the plain name.
    const auto prepared = zr::ArtKey::layout ("bell");
    EXPECT_EQ (description().layoutRect (prepared, fallback), juce::Rectangle<float> (156, 307, 69, 69));
}

TEST_F (MergedDescription, PathsThatNoObjectAnswer)
{
    // Empty steps, steps that go on past a number or an array, and names in the wrong case give
    // void rather than the nearest match.
    for (const auto* path : { "", "layout..bell", ".layout", "layout.bell.", "layout.bell.x",
                              "design.width.deeper", "Layout.bell", "_comment.0" })
        EXPECT_TRUE (description().lookup (path).isVoid()) << path;

    EXPECT_TRUE (description().lookup ("layout").isObject());
    EXPECT_EQ ((int) description().lookup ("design.width"), 560);
}

TEST_F (MergedDescription, KnobRangeFallsThroughANullToCommon)
{
    // The product sets startDegrees to null and gives no endDegrees, so both come from the common
    // file: -150 and 150 degrees, or 2.6179938 radians either way. The fallback differs from both,
    // so it cannot pass for them.
    const auto range = description().knobAngleRange ({ 0.5f, 1.0f });
    EXPECT_FLOAT_EQ (range.first, -2.6179938f);
    EXPECT_FLOAT_EQ (range.second, 2.6179938f);
}

TEST (ArtDescription, KnobAngleRange)
{
    struct Case
    {
        const char* json;
        float start;
        float end;
    };

    // Degrees become radians, so -90 gives -1.5707964. An end below the start is raised to it: 200
    // and 100 both give 3.4906583. If either angle is missing or infinite, the whole fallback pair
    // is used, never one half of it. Huge angles are limited to a million degrees, which is
    // 17453.293 radians.
    for (const auto& c : { Case { R"({ "knob": { "startDegrees": -90, "endDegrees": 90 } })", -1.5707964f, 1.5707964f },
                           Case { R"({ "knob": { "startDegrees": 200, "endDegrees": 100 } })", 3.4906583f, 3.4906583f },
                           Case { R"({ "knob": { "startDegrees": 10 } })", 0.25f, 0.75f },
                           Case { R"({ "knob": { "endDegrees": 10 } })", 0.25f, 0.75f },
                           Case { R"({ "knob": { "startDegrees": 1e999, "endDegrees": 10 } })", 0.25f, 0.75f },
                           Case { R"({ "knob": { "startDegrees": -10, "endDegrees": "inf" } })", 0.25f, 0.75f },
                           Case { R"({ "knob": { "startDegrees": -1e30, "endDegrees": 1e30 } })", -17453.293f, 17453.293f },
                           Case { R"({})", 0.25f, 0.75f } })
    {
        zr::ArtDescription description;
        description.addDocument (juce::JSON::parse (c.json));
        const auto range = description.knobAngleRange ({ 0.25f, 0.75f });
        EXPECT_FLOAT_EQ (range.first, c.start) << c.json;
        EXPECT_FLOAT_EQ (range.second, c.end) << c.json;
    }
}

TEST (ArtDescription, IgnoresDocumentsThatAreNotObjects)
{
    zr::ArtDescription description;

    // The last text does not parse, and the others are valid JSON without an object at the top.
    // None of them may be counted or disturb a lookup.
    for (const auto* text : { "[1, 2]", "42", "\"text\"", "null", "{ broken" })
        description.addDocument (juce::JSON::parse (text));

    EXPECT_EQ (description.getNumDocuments(), 0);
    EXPECT_TRUE (description.lookup ("anything").isVoid());
    EXPECT_EQ (description.glyphOrder ("fallback"), "fallback");
}

TEST (ArtDescription, CopiesShareTheDocuments)
{
    zr::ArtDescription original;
    original.addDocument (juce::JSON::parse (R"({ "frames": { "lamp": 3 } })"));
    const auto copy = original;
    EXPECT_EQ (copy.frameCount ("lamp", 1), 3);
}

//==============================================================================
// Description bytes as a product's table might hold them, read through the store.
TEST (ArtStoreBuild, HostileDescriptionTexts)
{
    // The outer object counts as one level and the brackets supply the rest, so depth 3 around 1
    // gives { "a": [[1]] }.
    const auto nested = [] (int depth, const std::string& inner) {
        return "{ \"a\": " + std::string ((size_t) depth - 1, '[') + inner + std::string ((size_t) depth - 1, ']') + " }";
    };

    struct Case
    {
        const char* name;
        std::string text;
        // Whether the store should keep the text as a document. Refused texts leave the
        // description empty.
        bool accepted;
    };

    // The accepted and refused texts come in near pairs that mark the limits. Brackets count
    // towards the depth only outside strings, with either kind of quote. A run of eighteen digits
    // always fits an int64, while nineteen may not, as 9999999999999999999 shows. Digits after the
    // point are not held to the same overflow rule at this length.
    const Case cases[] {
        { "plain", R"({ "frames": { "lamp": 5 } })", true },
        { "byte-order mark", "\xef\xbb\xbf"
                             R"({ "frames": { "lamp": 5 } })",
          true },
        { "mark only", "\xef\xbb\xbf", false },
        { "nested to the limit", nested (zr::maxDescriptionDepth, "1"), true },
        { "nested one deeper", nested (zr::maxDescriptionDepth + 1, "1"), false },
        { "nested 100000 deep", nested (100000, "1"), false }, // would overflow the parser's stack
        { "brackets inside strings", R"({ "s": "[[[[{{{{\"[[[[", "frames": { "lamp": 5 } })", true },
        { "brackets inside single quotes", "{ \"s\": '" + std::string (200, '[') + "', \"frames\": { \"lamp\": 5 } }", true },
        { "eighteen digits", R"({ "x": 123456789012345678, "frames": { "lamp": 5 } })", true },
        { "nineteen digits", R"({ "frames": { "lamp": 9999999999999999999 } })", false }, // the parser's int64 overflows
        { "long digits before a point", R"({ "x": 99999999999999999999.5 })", false },
        { "long fraction", R"({ "x": 0.5, "frames": { "lamp": 5 }, "y": 1.123456789012345678 })", true },
        { "infinite exponent", R"({ "x": 1e999, "frames": { "lamp": 5 } })", true }, // rejected where read
        { "exponent of five digits", R"({ "x": 1e99999 })", false },
        { "signed exponent of five digits", R"({ "x": 1e-99999 })", false },
        { "not UTF-8", "{ \"s\": \"\xff\xfe\", \"frames\": { \"lamp\": 5 } }", false },
        { "truncated", R"({ "frames": { "lamp": 5 )", false },
    };

    for (const auto& c : cases)
    {
        zrtest::FakeArtTable table;
        table.addJson ("art_json", c.text);
        const zr::ArtStore store (table.source());
        EXPECT_EQ (store.description().getNumDocuments(), c.accepted ? 1 : 0) << c.name;

        // The frame count shows that the text was really parsed past its odd part. The file says 5
        // and the fallback is 1, so a lost value would be noticed.
        if (c.accepted && c.text.find ("lamp") != std::string::npos)
        {
            EXPECT_EQ (store.description().frameCount ("lamp", 1), 5) << c.name;
        }
    }
}

TEST (ArtStoreBuild, RegistersPicturesByStemAndDensity)
{
    // Two colours tell the pictures apart: red for the entry that must be replaced and blue for
    // the one that replaces it.
    const juce::Colour first (0xffff0000u), later (0xff0000ffu);
    zrtest::FakeArtTable table;
    table.add ("bell_png", zrtest::solidPng (3, 3, first))
        .add ("bell1x_png", zrtest::solidPng (3, 3, later)) // same stem and density: the later wins
        .add ("bell3x_png", zrtest::solidPng (9, 9, later))
        .addMissing ("gone_png")
        .add ("empty_png", {})
        .add ("notes_txt", zrtest::textBytes ("ignored"))
        .add ("lamp_jpg", zrtest::solidPng (3, 3, first))
        .add ("_png", zrtest::solidPng (3, 3, first));

    const zr::ArtStore store (table.source());
    const auto* bell = store.findLayer ("bell");
    // Ends the test if the layer is missing, since the checks below read through the pointer.
    ASSERT_NE (bell, nullptr);
    EXPECT_EQ (bell->maxScale, 3);
    // Variants are indexed by density less one, so this is the 2x slot. It stays empty although 1x
    // and 3x are filled.
    EXPECT_EQ (bell->variants[1].data, nullptr);
    EXPECT_EQ (bell->imageFor (1.0f).getPixelAt (1, 1), later);

    // In turn: an entry without data, one with no bytes, one that is not a picture, one with the
    // wrong suffix although its bytes are a PNG, and one whose name has no stem.
    for (const auto* stem : { "gone", "empty", "notes", "lamp", "" })
        EXPECT_EQ (store.findLayer (stem), nullptr) << stem;

    EXPECT_EQ (store.description().getNumDocuments(), 0);
}

TEST (ArtStoreBuild, PointsIntoTheTableWithoutCopying)
{
    zrtest::FakeArtTable table;
    table.add ("dial_png", zrtest::solidPng (2, 2, juce::Colours::red));
    const auto& source = table.source();

    int size = 0;
    // Fetch returns the address and writes the byte count into size. Comparing addresses and not
    // contents is what shows that the store made no copy, so the table's bytes must stay alive as
    // long as the store is used.
    const char* bytes = source.fetch ("dial_png", size);
    const zr::ArtStore store (source);

    EXPECT_EQ (store.findLayer ("dial")->variants[0].data, bytes);
    EXPECT_EQ (store.findLayer ("dial")->variants[0].size, size);
}

TEST (ArtStoreBuild, AnEmptyTableGivesAnEmptyStore)
{
    // A default source has no entries. Lookups then return null or an empty description, and
    // building the store must not fail.
    const zr::ArtStore store (zr::ArtSource {});
    EXPECT_EQ (store.findLayer ("panel"), nullptr);
    EXPECT_EQ (store.description().getNumDocuments(), 0);

    // Art built on an empty store is still usable: its layer pointers such as panel are null and
    // the zoom is 1, so code that draws has to check a layer before using it.
    const zr::Art art (store);
    EXPECT_EQ (art.panel, nullptr);
    EXPECT_FLOAT_EQ (art.zoom, 1.0f);
}

} // namespace
