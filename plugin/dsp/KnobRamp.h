#pragma once

namespace plim
{
// A straight ramp to a target over a given number of steps, ending exactly on
// it; a new target starts a fresh ramp from wherever the value stands.
template <typename Lane>
class KnobRamp
{
public:
    void setNow (Lane value) noexcept
    {
        current = target = value;
        remaining = 0;
    }

    void setTarget (Lane value, int steps) noexcept
    {
        target = value;
        remaining = steps < 1 ? 1 : steps;
        step = (target - current) / static_cast<Lane> (remaining);
    }

    Lane next() noexcept
    {
        if (remaining > 0)
        {
            --remaining;
            current = remaining == 0 ? target : current + step;
        }
        return current;
    }

    Lane getCurrent() const noexcept { return current; }
    Lane getTarget() const noexcept { return target; }
    bool isRunning() const noexcept { return remaining > 0; }

private:
    Lane current {}, target {}, step {};
    int remaining = 0;
};
} // namespace plim
