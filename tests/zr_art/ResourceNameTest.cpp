/*
 * Checks how parseResourceName splits a resource name into stem, density and extension, or rejects
 * it. A table of names with their expected parts drives one parameterised test, and caseName turns
 * each row into a test name. The null pointer has a test of its own because PrintTo and caseName
 * read through the name.
 */
#include <gtest/gtest.h>

#include "zr/art/ResourceName.h"

#include <cctype>
#include <ostream>
#include <string>

namespace
{

struct NameCase
{
    const char* name;
    bool parses;
    const char* stem;
    int density;
    const char* extension;
};

void PrintTo (const NameCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

/** The resource name as a test name: letters and digits kept, anything else spelt out. */
std::string caseName (const ::testing::TestParamInfo<NameCase>& info)
{
    std::string name;

    // Test names must be unique, and two rows that differ in punctuation alone would collide here:
    // "a-b" and "a_b" both give "Name_a_b". The cast is needed because isalnum takes values of
    // unsigned char, while a plain char may be negative.
    for (const char* p = info.param.name; *p != 0; ++p)
        name += std::isalnum ((unsigned char) *p) != 0 ? std::string (1, *p) : std::string ("_");

    return name.empty() ? "Empty" : "Name_" + name;
}

class ResourceNameParsing : public ::testing::TestWithParam<NameCase>
{};

TEST_P (ResourceNameParsing, SplitsStemDensityAndExtension)
{
    const auto& c = GetParam();
    const auto parsed = zr::parseResourceName (c.name);

    // ASSERT ends the test on a mismatch, so an empty result is not dereferenced below.
    ASSERT_EQ (parsed.has_value(), c.parses) << c.name;

    if (! c.parses)
        return;

    EXPECT_EQ (parsed->stem, c.stem) << c.name;
    EXPECT_EQ (parsed->density, c.density) << c.name;
    EXPECT_EQ (parsed->extension, c.extension) << c.name;
}

// The density is a single digit before the x, so "mic1001x" is "mic100" at 1 and not "mic" at
// 1001. A stem without a density counts as 1.
INSTANTIATE_TEST_SUITE_P (Table, ResourceNameParsing, ::testing::Values (NameCase { "bell2x_png", true, "bell", 2, "png" }, NameCase { "mic1001x_png", true, "mic100", 1, "png" }, NameCase { "art_json", true, "art", 1, "json" }, NameCase { "logo_3x_png", true, "logo", 3, "png" }, NameCase { "glyphs_png", true, "glyphs", 1, "png" }, NameCase { "2x_png", true, "2x", 1, "png" }, // too short to carry a density
                                                                         NameCase { "mic4x_png", true, "mic4x", 1, "png" }, // 4 is no density
                                                                         NameCase { "panel3x_PNG", true, "panel", 3, "png" }, // the extension is lower-cased
                                                                         NameCase { "a_b_json", true, "a_b", 1, "json" }, // only the last underscore splits
                                                                         NameCase { "stick0x_png", true, "stick0x", 1, "png" }, NameCase { "_png", false, "", 0, "" }, // underscore first
                                                                         NameCase { "noextension", false, "", 0, "" }, NameCase { "_2x_png", false, "", 0, "" }, // nothing left of the stem
                                                                         NameCase { "", false, "", 0, "" }),
                          caseName);

TEST (ResourceNameParsing, NullNameIsIgnored)
{
    EXPECT_FALSE (zr::parseResourceName (nullptr).has_value());
}

} // namespace
