#pragma once

// Counts heap allocations and mutex locks made by the calling thread while a
// ScopedCount is alive. The counting replaces the global operator new, malloc
// and friends, and pthread_mutex_lock, for this test program only; under a
// sanitizer (which owns those functions) it is off and available() says so.
namespace rt
{
struct AudioThreadCounts
{
    long allocations = 0;
    long locks = 0;
};

class ScopedCount
{
public:
    ScopedCount() noexcept;
    ~ScopedCount();
    AudioThreadCounts counts() const noexcept;

    static bool available() noexcept;

private:
    AudioThreadCounts start;
};
} // namespace rt
