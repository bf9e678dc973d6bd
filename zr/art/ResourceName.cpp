/*
 * Splits a resource name from its end: the last underscore starts the extension, then a density
 * suffix is cut from what is left, and the rest is the stem.
 */
#include "zr/art/ResourceName.h"

#include <algorithm>
#include <cctype>

namespace zr
{

namespace
{
    int densityDigit (char c)
    {
        return (c >= '1' && c <= '3') ? c - '0' : 0;
    }
}

std::optional<ResourceName> parseResourceName (const char* name)
{
    if (name == nullptr)
        return std::nullopt;

    const std::string full (name);
    const auto underscore = full.rfind ('_');

    if (underscore == std::string::npos || underscore == 0)
        return std::nullopt;

    ResourceName result;
    result.extension = full.substr (underscore + 1);
    std::transform (result.extension.begin(), result.extension.end(), result.extension.begin(),
                    [] (unsigned char c) { return (char) std::tolower (c); });

    auto base = full.substr (0, underscore);
    const auto n = base.size();

    // Both spellings are covered: bell_2x_png and bell2x_png each give stem bell and density 2,
    // while bell4x_png keeps the stem bell4x at density 1.
    if (n >= 3 && base[n - 3] == '_' && densityDigit (base[n - 2]) != 0 && base[n - 1] == 'x')
    {
        result.density = densityDigit (base[n - 2]);
        base.resize (n - 3);
    }
    else if (n > 2 && densityDigit (base[n - 2]) != 0 && base[n - 1] == 'x')
    {
        result.density = densityDigit (base[n - 2]);
        base.resize (n - 2);
    }

    // A name such as _2x_png is all suffix and leaves no stem.
    if (base.empty())
        return std::nullopt;

    result.stem = std::move (base);
    return result;
}

} // namespace zr
