#pragma once

#include <atomic>

namespace plim
{
// Raises a published peak to value if it is larger. A reader that exchanges the
// peak with 0 between our load and our swap makes the swap fail, so we retry
// against 0 and no peak is ever lost.
inline void raiseToMax (std::atomic<float>& peak, float value) noexcept
{
    float current = peak.load();
    while (value > current && ! peak.compare_exchange_weak (current, value))
    {
    }
}
} // namespace plim
