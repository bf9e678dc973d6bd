#pragma once

#include <optional>
#include <string>

namespace zr
{

/** What a binary-data resource name says about its file: "bell2x_png" is the @2x
    picture of the stem "bell". */
struct ResourceName
{
    std::string stem;
    int density = 1;
    std::string extension;
};

/** Splits a resource name into stem, density (1 to 3) and lower-case extension;
    nothing when the name has no usable extension or stem. */
std::optional<ResourceName> parseResourceName (const char* name);

} // namespace zr
