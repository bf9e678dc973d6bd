#pragma once

#include "zr/JuceModules.h"

#include <cstddef>

namespace zr
{

/** Deepest nesting of objects and arrays an art description may have. Real ones nest
    four or five deep; the framework's parser recurses once per level, so a limit keeps
    a hostile file from overflowing the stack long before any thread's stack runs out. */
constexpr int maxDescriptionDepth = 64;

/** Longest run of digits a number in an art description may have. The framework's
    parser adds up a number's leading digits in a 64-bit integer without an overflow
    check, which 18 digits can never overflow. */
constexpr int maxDescriptionDigits = 18;

/** Longest exponent a number may have, which also keeps exponents of any framework's
    own number reader well within an int. */
constexpr int maxDescriptionExponentDigits = 4;

/** Parses embedded description bytes as JSON: a leading UTF-8 byte-order mark is
    skipped; text that is not UTF-8, nests deeper than maxDescriptionDepth or has a
    number longer than the limits above is rejected before the parser sees it. Returns
    a void value for anything rejected or unparsable. */
juce::var parseDescriptionText (const char* bytes, size_t size);

/** Whether the text stays within the nesting and number limits, counted on the bytes
    outside strings without parsing. */
bool descriptionTextIsWithinLimits (const char* bytes, size_t size) noexcept;

} // namespace zr
