#include "SavedStateCheck.h"

#include "StateXmlDepth.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plim
{
namespace
{
    constexpr std::uint32_t magicXmlNumber = 0x21324356;

    std::uint32_t readLittleEndian32 (const unsigned char* p) noexcept
    {
        return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
               | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
    }

    // What the framework writes, and the line breaks of its XML header. A text
    // may end in zero bytes (the terminator, counted in the length or not), but
    // nothing may follow a zero byte.
    bool isPlainText (const unsigned char* text, std::size_t length) noexcept
    {
        std::size_t end = length;
        while (end > 0 && text[end - 1] == 0)
            --end;
        for (std::size_t i = 0; i < end; ++i)
        {
            const auto c = text[i];
            if (c >= 0x7f || (c < 0x20 && c != '\n' && c != '\r' && c != '\t'))
                return false;
        }
        return true;
    }
} // namespace

bool couldBeOurSavedState (const void* data, int sizeInBytes, int maxDepth) noexcept
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    if (readLittleEndian32 (bytes) != magicXmlNumber)
        return false;

    const auto declared = static_cast<std::size_t> (readLittleEndian32 (bytes + 4));
    const auto available = static_cast<std::size_t> (sizeInBytes) - 8;
    const auto length = declared < available ? declared : available;
    const auto* text = bytes + 8;
    if (length == 0 || ! isPlainText (text, length))
        return false;

    const auto depth = xmlNestingDepth (reinterpret_cast<const char*> (text), length);
    return depth >= 1 && depth <= maxDepth;
}
} // namespace plim
