#include "RtSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

// One thread processes blocks, each with its own distinct input peak; another
// takes the peaks at random moments, reading the block counter before the take's
// exchange and after it. Blocks finished before the first read must be in this or an earlier
// exchange; blocks begun after the second read in a later one. That is enough to
// see a lost peak, a peak reported twice, or a value no block produced.
TEST (MeterFeedThreaded, NoPeakIsLostOrReportedTwice)
{
    constexpr int numBlocks = 20000;
    constexpr int blockSize = 32;
    constexpr float unit = 1.0f / 1048576.0f; // peaks are exact multiples of 2^-20

    std::vector<int> order (numBlocks);
    std::iota (order.begin(), order.end(), 1);
    std::shuffle (order.begin(), order.end(), std::mt19937 (7));
    const auto peakOf = [&] (int block) { return static_cast<float> (order[static_cast<size_t> (block)]) * unit; };

    PlimProcessor processor;
    rt::setKnob (processor, 80.0f);
    processor.prepareToPlay (48000.0, blockSize);

    struct Read
    {
        std::int32_t before;
        float peak;
        std::int32_t after;
    };
    std::vector<Read> reads;
    reads.reserve (numBlocks + 1);
    std::atomic<bool> done { false };
    std::atomic<int> readsDone { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            // On a busy machine the reader may not get a core for a long stretch:
            // now and then wait briefly for one read, so the two really interleave.
            if (b % 128 == 0)
            {
                const int seen = readsDone.load();
                const auto start = std::chrono::steady_clock::now();
                while (readsDone.load() == seen && std::chrono::steady_clock::now() - start < std::chrono::milliseconds (5))
                    std::this_thread::yield();
            }
            buffer.clear();
            buffer.setSample (b % 2, b % blockSize, (b % 3 == 0 ? -1.0f : 1.0f) * peakOf (b));
            processor.processBlock (buffer, midi);
        }
        done = true;
    });

    std::mt19937 random (11);
    std::int32_t seen = 0;
    const auto readOnce = [&] {
        const float peak = processor.meters.take (seen).inputPeak; // seen: the counter before the exchange
        reads.push_back ({ seen, peak, processor.meters.blockCount() });
        ++readsDone;
    };
    while (! done)
    {
        for (volatile int spin = static_cast<int> (random() % 20000); spin > 0; --spin)
        {}
        readOnce();
    }
    audio.join();
    readOnce();
    ASSERT_EQ (reads.back().before, numBlocks);

    std::vector<int> blockOfPeak (numBlocks + 1, -1);
    for (int b = 0; b < numBlocks; ++b)
        blockOfPeak[static_cast<size_t> (order[static_cast<size_t> (b)])] = b;

    int lastReported = -1;
    int nonZeroReads = 0;
    for (size_t j = 0; j < reads.size(); ++j)
    {
        const auto& r = reads[j];
        const int previousBefore = j == 0 ? 0 : reads[j - 1].before;

        if (r.peak != 0.0f)
        {
            ++nonZeroReads;
            const float scaled = r.peak / unit;
            ASSERT_TRUE (scaled == std::floor (scaled) && scaled >= 1.0f && scaled <= numBlocks) << "read " << j << " is no block's peak";
            const int block = blockOfPeak[static_cast<size_t> (scaled)];
            ASSERT_GT (block, lastReported) << "read " << j << " repeats or reorders a block";
            ASSERT_LE (block, r.after) << "read " << j;
            ASSERT_GE (block, previousBefore) << "read " << j << " reports a block an earlier read must have taken";
            lastReported = block;
        }
    }

    // Block b went to the first exchange after it: not one whose second counter
    // read is below b, at the latest the first whose first read is above b.
    size_t first = 0, last = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        while (reads[first].after < b)
            ++first;
        while (reads[last].before <= b)
            ++last;
        float largest = 0.0f;
        for (size_t j = first; j <= last; ++j)
            largest = std::max (largest, reads[j].peak);
        ASSERT_LE (peakOf (b), largest) << "block " << b << " lost between reads " << first << " and " << last;
    }
    EXPECT_GT (nonZeroReads, 100) << "the reads must interleave with the blocks for this to mean anything";
}
