#pragma once

#include <algorithm>
#include <vector>

namespace plim
{
// A delay line of `length` slots: what goes in comes out length - 1 pushes
// later. A run of up to length - 1 values goes through in one call, reading
// before writing, with the same result as pushing them one by one.
template <typename Lane>
class DelayRing
{
public:
    // Allocates.
    void prepare (int ringLength, Lane value)
    {
        length = ringLength < 2 ? 2 : ringLength;
        ring.assign (static_cast<size_t> (length), value);
        write = 0;
    }

    void fill (Lane value) noexcept { std::fill (ring.begin(), ring.end(), value); }

    bool isPrepared() const noexcept { return ! ring.empty(); }

    // Moves on as count pushes would, leaving the slots as they are.
    void skip (int count) noexcept { write = static_cast<int> ((write + static_cast<long long> (count)) % length); }

    Lane push (Lane value) noexcept
    {
        ring[static_cast<size_t> (write)] = value;
        write = next (write);
        return ring[static_cast<size_t> (write)];
    }

    // The next count values that pushes would return, without pushing.
    void readOldest (Lane* out, int count) const noexcept
    {
        const auto from = static_cast<size_t> (next (write)), n = static_cast<size_t> (count);
        const size_t first = std::min (n, ring.size() - from);
        std::copy_n (ring.data() + from, first, out);
        std::copy_n (ring.data(), n - first, out + first);
    }

    void writeNext (const Lane* in, int count) noexcept
    {
        const auto at = static_cast<size_t> (write), n = static_cast<size_t> (count);
        const size_t first = std::min (n, ring.size() - at);
        std::copy_n (in, first, ring.data() + at);
        std::copy_n (in + first, n - first, ring.data());
        write = static_cast<int> ((at + n) % ring.size());
    }

    // Pushes count values (at most length - 1), returning the delayed ones.
    void exchange (const Lane* in, Lane* out, int count) noexcept
    {
        readOldest (out, count);
        writeNext (in, count);
    }

    // Every slot, for scrubbing in place.
    std::vector<Lane>& slots() noexcept { return ring; }

private:
    int next (int at) const noexcept { return at + 1 == length ? 0 : at + 1; }

    std::vector<Lane> ring;
    int length = 2, write = 0;
};
} // namespace plim
