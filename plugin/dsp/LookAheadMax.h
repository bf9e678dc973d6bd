#pragma once

#include "plugin/dsp/LaneMax.h"

#include <vector>

namespace plim
{
// The maximum of the last `length` values pushed, per lane, in amortised
// constant time: in blocks of that length, the larger of the running maximum
// since the current block began and the maximum of the previous block from
// the same position to its end, which one backward pass per block finds.
// Values are never negative, so 0 stands for the values before a reset.
template <typename Lane>
class LookAheadMax
{
public:
    // Allocates.
    void prepare (int windowLength)
    {
        length = windowLength < 1 ? 1 : windowLength;
        block.assign (static_cast<size_t> (length), Lane {});
        suffix.assign (static_cast<size_t> (length + 1), Lane {});
        reset();
    }

    void reset() noexcept
    {
        for (auto& value : block)
            value = Lane {};
        for (auto& value : suffix)
            value = Lane {};
        prefix = Lane {};
        position = 0;
    }

    Lane push (Lane value) noexcept
    {
        const auto at = static_cast<size_t> (position);
        block[at] = value;
        prefix = laneMax (prefix, value);
        const Lane maximum = laneMax (suffix[at + 1], prefix);
        if (++position == length)
        {
            position = 0;
            prefix = Lane {};
            for (size_t j = block.size(); j-- > 0;)
                suffix[j] = laneMax (block[j], suffix[j + 1]);
        }
        return maximum;
    }

private:
    std::vector<Lane> block, suffix;
    Lane prefix {};
    int length = 1, position = 0;
};
} // namespace plim
