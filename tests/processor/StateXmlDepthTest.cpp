/*
 * Checks plim::xmlNestingDepth against a table of documents, each paired with the result it must
 * return. Accepted documents expect the deepest nesting of open tags, refused ones expect -1. The
 * parameterised fixture turns each row into a test of its own.
 */
#include "plugin/StateXmlDepth.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct DepthCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and a valid
    // identifier part.
    const char* name;
    std::string text;
    int depth;
};

// Googletest calls this to print a parameter; the name alone keeps the 210,000 characters of the
// deepest case out of the output.
void PrintTo (const DepthCase& c, std::ostream* os)
{
    *os << c.name;
}

// Opens every level before closing one, so nested (2) has depth 2, and nested (0) is empty.
std::string nested (int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

class StateXmlDepth : public ::testing::TestWithParam<DepthCase>
{
};
} // namespace

TEST_P (StateXmlDepth, CountsWhatTheParserWouldNest)
{
    const auto& c = GetParam();
    EXPECT_EQ (plim::xmlNestingDepth (c.text.data(), c.text.size()), c.depth) << c.text.substr (0, 200);
}

// The zero-byte case passes its length, 3 + 1 + 9 = 13; without it the string would end at the
// zero and lose the tags behind it.
INSTANTIATE_TEST_SUITE_P (
    Cases, StateXmlDepth,
    ::testing::Values (
        DepthCase { "savedState", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<STATE><PARAM id=\"plim\" value=\"30.0\"/></STATE>\n", 2 },
        DepthCase { "emptyRoot", "<STATE/>", 1 },
        DepthCase { "empty", "", 0 },
        DepthCase { "siblingsDoNotAddUp", "<r><a/><b></b><c x='1'/></r>", 2 },
        DepthCase { "commentsCdataAndInstructionsHoldNoTags", "<r><!-- <a><a> --><![CDATA[<b><b>]]><?pi <c><c>?></r>", 1 },
        DepthCase { "quotedTagsAreText", "<r x=\"<a><a>\" y='/>'><b/></r>", 2 },
        DepthCase { "strayCloseTagsBuyNoDepth", "</a></a></a><a><a></a></a>", 2 },
        DepthCase { "theFrameworksEntities", "<r x=\"&amp;&quot;&apos;&lt;&gt;&#38;&#x26;\">&lt;b&gt;</r>", 1 },
        DepthCase { "stopsAtAZeroByte", std::string ("<r>\0<a><a><a>", 13), 1 },
        DepthCase { "thirtyThousandLevels", nested (30000), 30000 },
        DepthCase { "valueLeftOpenRefused", "<r><a x=\"<b><b>", -1 },
        DepthCase { "tagLeftOpenRefused", "<r><a x=\"1\"", -1 },
        DepthCase { "documentTypeRefused", "<!DOCTYPE r [<!ENTITY e \"<a><a>\">]><r>&e;</r>", -1 },
        DepthCase { "otherEntityRefused", "<r>&e;</r>", -1 },
        DepthCase { "entityWithoutSemicolonRefused", "<r x=\"&amp\"/>;\"><a/>", -1 },
        DepthCase { "unquotedValueRefused", "<r x=1><a/></r>", -1 },
        DepthCase { "attributeWithoutValueRefused", "<r x><a/></r>", -1 },
        DepthCase { "namelessTagRefused", "<r>< a/></r>", -1 },
        DepthCase { "stringWhereANameBelongsRefused", "<r \"><a><a>\"/>", -1 }),
    [] (const auto& info) { return std::string (info.param.name); });
