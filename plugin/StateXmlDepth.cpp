#include "StateXmlDepth.h"

#include <cstring>
#include <initializer_list>

namespace plim
{
namespace
{
    // The parser's identifier characters, ASCII only: a byte outside them ends a
    // name here, and the scan refuses what follows rather than guess.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    const char* endOf (const char* text, std::size_t size) noexcept
    {
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
        return zero != nullptr ? zero : text + size;
    }

    class Scanner
    {
    public:
        Scanner (const char* text, std::size_t size) noexcept
            : pos (text), end (endOf (text, size))
        {
        }

        int depth() noexcept
        {
            int current = 0, deepest = 0;
            for (;;)
            {
                if (! skipTextTo ('<'))
                    return pos == end ? deepest : -1;

                if (startsWith ("<!--"))
                    skipPast ("-->");
                else if (startsWith ("<![CDATA["))
                    skipPast ("]]>");
                else if (startsWith ("<?"))
                    skipPast ("?>");
                else if (startsWith ("</"))
                {
                    // Never below the root: a stray close tag must not buy extra depth later.
                    current = current > 0 ? current - 1 : 0;
                    skipPast (">");
                }
                else if (startsWith ("<!"))
                    return -1;
                else
                {
                    ++pos;
                    const auto tag = readTag();
                    if (tag == Tag::malformed)
                        return -1;
                    // An element counts where it stands; one with content also holds what follows.
                    deepest = current + 1 > deepest ? current + 1 : deepest;
                    if (tag == Tag::opened)
                        ++current;
                }
            }
        }

    private:
        enum class Tag
        {
            opened,
            closedEmpty,
            malformed
        };

        // After '<': the name, then name="value" pairs up to '>' or "/>".
        Tag readTag() noexcept
        {
            if (! skipName())
                return Tag::malformed;

            for (;;)
            {
                skipSpaces();
                if (pos == end)
                    return Tag::malformed; // a tag left open: a cut-off text
                if (startsWith ("/>"))
                {
                    pos += 2;
                    return Tag::closedEmpty;
                }
                if (*pos == '>')
                {
                    ++pos;
                    return Tag::opened;
                }
                if (! skipName())
                    return Tag::malformed;
                skipSpaces();
                if (pos == end || *pos != '=')
                    return Tag::malformed;
                ++pos;
                skipSpaces();
                if (pos == end || (*pos != '"' && *pos != '\''))
                    return Tag::malformed;
                const char quote = *pos++;
                if (! skipTextTo (quote))
                    return Tag::malformed; // a quote left open, or an entity not ours
                ++pos;
            }
        }

        bool skipName() noexcept
        {
            const auto* start = pos;
            while (pos != end && isNameChar (*pos))
                ++pos;
            return pos != start;
        }

        void skipSpaces() noexcept
        {
            while (pos != end && isSpace (*pos))
                ++pos;
        }

        // Text and attribute values up to c. The parser's entity reader skips to the
        // next ';' wherever it is, across quotes and tags, so only the entities the
        // framework writes are followed; at any other '&' this stops early and
        // returns false with pos before the end.
        bool skipTextTo (char c) noexcept
        {
            while (pos != end && *pos != c)
            {
                if (*pos == '&' && ! skipEntity())
                    return false;
                ++pos;
            }
            return pos != end;
        }

        // At '&': moves to the entity's ';' if it is one the framework writes.
        bool skipEntity() noexcept
        {
            for (const char* named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
                if (startsWith (named))
                {
                    pos += std::strlen (named) - 1;
                    return true;
                }

            const char* p = pos + 1;
            if (p == end || *p != '#')
                return false;
            ++p;
            const bool hex = p != end && (*p == 'x' || *p == 'X');
            if (hex)
                ++p;
            const auto* digits = p;
            while (p != end && p - digits <= 8
                   && ((*p >= '0' && *p <= '9') || (hex && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')))))
                ++p;
            if (p == digits || p == end || *p != ';' || p - digits > 8)
                return false;
            pos = p;
            return true;
        }

        bool startsWith (const char* s) const noexcept
        {
            const auto n = std::strlen (s);
            return static_cast<std::size_t> (end - pos) >= n && std::memcmp (pos, s, n) == 0;
        }

        void skipPast (const char* s) noexcept
        {
            const auto n = std::strlen (s);
            for (; pos != end; ++pos)
                if (startsWith (s))
                {
                    pos += n;
                    return;
                }
        }

        const char* pos;
        const char* const end;
    };
} // namespace

int xmlNestingDepth (const char* text, std::size_t size) noexcept
{
    return text == nullptr ? 0 : Scanner (text, size).depth();
}
} // namespace plim
