/*
 * Turns a parsed value into a finite double first and clamps that double before narrowing it, so
 * the int and float readers share one conversion and pass its empty result on.
 */
#include "zr/art/DescriptionNumbers.h"

#include <cmath>
#include <limits>

namespace zr
{

std::optional<double> descriptionNumber (const juce::var& value)
{
    double number = 0.0;

    if (value.isInt() || value.isInt64() || value.isBool())
        number = (double) (juce::int64) value;
    else if (value.isDouble())
        number = (double) value;
    else if (value.isString())
        number = value.toString().getDoubleValue(); // the framework's own text-to-int would overflow
    // Anything else (void, arrays, objects) is 0, as the framework converts it.

    if (! std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<int> descriptionInt (const juce::var& value)
{
    const auto number = descriptionNumber (value);

    if (! number.has_value())
        return std::nullopt;

    // Both int limits are exact as doubles, and clamping before the cast matters: 1e12 becomes
    // 2147483647, where a direct cast would be undefined.
    constexpr double lowest = (double) std::numeric_limits<int>::min();
    constexpr double highest = (double) std::numeric_limits<int>::max();
    return (int) juce::jlimit (lowest, highest, *number);
}

std::optional<float> descriptionFloat (const juce::var& value, float limit)
{
    const auto number = descriptionNumber (value);

    if (! number.has_value())
        return std::nullopt;

    // With a limit of 1.0e6, a value of -5e9 comes back as -1.0e6.
    return (float) juce::jlimit (-(double) limit, (double) limit, *number);
}

} // namespace zr
