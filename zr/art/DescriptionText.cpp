#include "zr/art/DescriptionText.h"

namespace zr
{

namespace
{
    bool isDigit (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }
}

bool descriptionTextIsWithinLimits (const char* bytes, size_t size) noexcept
{
    int depth = 0;
    int digits = 0;
    bool inExponent = false;
    char quote = 0; // the quote that opened the current string, or 0 outside strings
    char previous = 0; // the last byte outside strings before the current digit run

    for (size_t i = 0; i < size; ++i)
    {
        const char c = bytes[i];

        if (quote != 0)
        {
            if (c == '\\')
                ++i; // the escaped character never ends the string
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (isDigit (c))
        {
            if (digits == 0)
                inExponent = previous == 'e' || previous == 'E'
                             || ((previous == '+' || previous == '-') && i >= 2
                                 && (bytes[i - 2] == 'e' || bytes[i - 2] == 'E'));

            if (++digits > (inExponent ? maxDescriptionExponentDigits : maxDescriptionDigits))
                return false;

            continue;
        }

        digits = 0;
        previous = c;

        if (c == '"' || c == '\'')
            quote = c;
        else if ((c == '{' || c == '[') && ++depth > maxDescriptionDepth)
            return false;
        else if (c == '}' || c == ']')
            --depth; // unbalanced text is the parser's to reject
    }

    return true;
}

juce::var parseDescriptionText (const char* bytes, size_t size)
{
    if (bytes == nullptr)
        return {};

    // Editors save UTF-8 with a byte-order mark now and then; it is not part of the JSON.
    if (size >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb
        && (unsigned char) bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size)
        || ! descriptionTextIsWithinLimits (bytes, size))
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (bytes, (int) size));
}

} // namespace zr
