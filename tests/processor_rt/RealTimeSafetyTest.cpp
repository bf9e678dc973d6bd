/*
 * Runs PlimProcessor under rt::ScopedCount and expects no allocation and no lock while blocks pass
 * through it, bypassed or not, and after a knob move. The first test shows that the counter does
 * see both events, without which the zeros would mean nothing. Construction and prepareToPlay stay
 * outside the counted scopes, since setup may allocate.
 */
#include "AllocationCounter.h"
#include "RtSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

TEST (RealTimeSafety, CounterSeesAllocationsAndLocks)
{
    if (! rt::ScopedCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator here";
    std::mutex mutex;
    rt::ScopedCount count;
    auto* block = new std::vector<int> (100);
    delete block;
    mutex.lock();
    mutex.unlock();
    EXPECT_GE (count.counts().allocations, 2);
    EXPECT_EQ (count.counts().locks, 1);
}

TEST (RealTimeSafety, ProcessingNeitherAllocatesNorLocksAtAnyBlockSize)
{
    if (! rt::ScopedCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator here";

    auto audio = rt::demo (3.0);
    juce::Random random (99);
    for (const int size : { 1, 7, 64, 512, 4096, 0 })
    {
        PlimProcessor processor;
        rt::setKnob (processor, 90.0f);
        processor.prepareToPlay (48000.0, 512);
        // A size of 0 stands for random blocks of 1 to 5000 samples, so some can exceed the 512
        // given to prepareToPlay.
        const std::function<int()> blocks = [size, &random] { return size > 0 ? size : 1 + random.nextInt (5000); };

        // One processor goes into bypass and out again, so both switches are counted too.
        for (const bool bypassed : { false, true, false })
        {
            rt::ScopedCount count;
            rt::processInPlace (processor, audio, blocks, bypassed);
            EXPECT_EQ (count.counts().allocations, 0) << "block size " << size << (bypassed ? " bypassed" : "");
            EXPECT_EQ (count.counts().locks, 0) << "block size " << size << (bypassed ? " bypassed" : "");
        }

        // A knob move arrives from the message thread; the next blocks ramp to it.
        rt::setKnob (processor, 40.0f);
        rt::ScopedCount count;
        rt::processInPlace (processor, audio, blocks);
        EXPECT_EQ (count.counts().allocations, 0) << "block size " << size << " after a knob move";
        EXPECT_EQ (count.counts().locks, 0) << "block size " << size << " after a knob move";
    }
}
