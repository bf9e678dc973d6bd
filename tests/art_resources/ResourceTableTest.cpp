/*
 * Holds the embedded binary data to the expected table: the same names in the same order, each
 * name parsing back to its parts, each resource non-empty and the sum of their sizes below 6 MiB.
 */
#include "ArtTable.h"

#include "zr/art/ResourceName.h"

#include <gtest/gtest.h>

TEST (ArtResourceTable, ListsEveryResourceInTableOrder)
{
    const auto expected = artTable::expectedEntries();
    // Both counts are asserted first because the loop uses the resource list's index on the
    // expected entries; a shorter table would be read past its end.
    ASSERT_EQ (expected.size(), 72u);
    ASSERT_EQ (PlimArt::namedResourceListSize, 72);

    for (int i = 0; i < PlimArt::namedResourceListSize; ++i)
        EXPECT_EQ (std::string (PlimArt::namedResourceList[i]), expected[(size_t) i].name) << "entry " << i;
}

TEST (ArtResourceTable, NamesParseToStemDensityAndExtension)
{
    for (const auto& entry : artTable::expectedEntries())
    {
        SCOPED_TRACE (entry.name);
        const auto parsed = zr::parseResourceName (entry.name.c_str());
        ASSERT_TRUE (parsed.has_value());
        EXPECT_EQ (parsed->stem, entry.stem);
        EXPECT_EQ (parsed->density, entry.density);
        EXPECT_EQ (parsed->extension, entry.extension);
    }
}

TEST (ArtResourceTable, EveryResourceHasBytesAndTheWholeStaysUnderBudget)
{
    juce::int64 total = 0;

    for (int i = 0; i < PlimArt::namedResourceListSize; ++i)
    {
        int size = 0;
        // The lookup also fills size, so it has to come before the size check and the sum.
        EXPECT_NE (PlimArt::getNamedResource (PlimArt::namedResourceList[i], size), nullptr);
        EXPECT_GT (size, 0) << PlimArt::namedResourceList[i];
        total += size;
    }

    EXPECT_LT (total, 6 * 1024 * 1024);
}
