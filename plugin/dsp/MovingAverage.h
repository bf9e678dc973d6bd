#pragma once

#include <vector>

namespace plim
{
// The running sum of the last `length` values pushed, per lane, kept in Sum
// (a wider type where the caller wants one). The sum is rebuilt from the ring
// once per lap, so rounding cannot drift; the caller scales it to a mean.
template <typename Lane, typename Sum = Lane>
class MovingAverage
{
public:
    // Allocates.
    void prepare (int ringLength)
    {
        length = ringLength < 1 ? 1 : ringLength;
        ring.assign (static_cast<size_t> (length), Lane {});
        reset();
    }

    void reset() noexcept
    {
        for (auto& value : ring)
            value = Lane {};
        sum = Sum {};
        position = 0;
    }

    Sum push (Lane value) noexcept
    {
        auto& oldest = ring[static_cast<size_t> (position)];
        sum = sum + (static_cast<Sum> (value) - static_cast<Sum> (oldest));
        oldest = value;
        if (++position == length)
        {
            position = 0;
            sum = static_cast<Sum> (ring[0]);
            for (size_t j = 1; j < ring.size(); ++j)
                sum = sum + static_cast<Sum> (ring[j]);
        }
        return sum;
    }

    int getLength() const noexcept { return length; }

private:
    std::vector<Lane> ring;
    Sum sum {};
    int length = 1, position = 0;
};
} // namespace plim
