#pragma once

#include <atomic>
#include <cstdint>

namespace plim
{
// One look at the meter feed from the message thread. The values are raw: shaping
// them for display is the reader's business.
struct MeterTake
{
    bool moved = false; // blocks ran since the previous look
    float grDb = 0.0f; // the largest gain reduction since the previous take, dB
    float clipDb = 0.0f; // the largest overdrive past the clip stage's knee, dB
    float inputPeak = 0.0f; // the largest input magnitude, linear (1 is 0 dBFS)
};

// What the audio thread tells the face, once per block, in lock-free atomics: three
// peaks that the reader takes (each exchanged with 0, so a hit is reported once and
// none is missed between two looks), the latest make-up gain, and a block counter
// that tells whether audio flows. One writer, one reader.
class MeterFeed
{
public:
    // Audio thread, at the end of a block: never locks, waits or allocates.
    void publish (float grDb, float clipDb, float inputPeak, float makeupDb) noexcept
    {
        raiseToMax (grPeakDb, grDb);
        raiseToMax (clipPeakDb, clipDb);
        raiseToMax (inputPeakLevel, inputPeak);
        latestMakeupDb.store (makeupDb);
        ++blockCounter;
    }

    // A bypassed block reduces nothing; the other values stand.
    void publishBypassed() noexcept
    {
        grPeakDb.store (0.0f);
        ++blockCounter;
    }

    // Message thread. The counter now, for a reader's first look.
    std::int32_t blockCount() const noexcept { return blockCounter.load(); }

    // When blocks ran since lastSeen (which then moves on), takes the three peaks.
    // Otherwise touches nothing: the peaks wait for the next look.
    MeterTake take (std::int32_t& lastSeen) noexcept
    {
        MeterTake result;
        const auto counter = blockCounter.load();
        result.moved = counter != lastSeen;
        lastSeen = counter;

        if (result.moved)
        {
            result.grDb = grPeakDb.exchange (0.0f);
            result.inputPeak = inputPeakLevel.exchange (0.0f);
            result.clipDb = clipPeakDb.exchange (0.0f);
        }

        return result;
    }

    // For a reader that shows the gain reduction alone: takes it at every look, moved
    // or not, and drops the other two peaks so they cannot pile up. A peak published
    // at that moment may be dropped with them; such a reader does not show them.
    MeterTake takeGainReduction (std::int32_t& lastSeen) noexcept
    {
        MeterTake result;
        result.grDb = grPeakDb.exchange (0.0f);
        inputPeakLevel.store (0.0f);
        clipPeakDb.store (0.0f);

        const auto counter = blockCounter.load();
        result.moved = counter != lastSeen;
        lastSeen = counter;
        return result;
    }

    float makeupDb() const noexcept { return latestMakeupDb.load(); }

private:
    // A reader that exchanges the peak with 0 between our load and our swap makes the
    // swap fail, so we retry against 0 and no peak is ever lost.
    static void raiseToMax (std::atomic<float>& peak, float value) noexcept
    {
        float current = peak.load();
        while (value > current && ! peak.compare_exchange_weak (current, value))
        {
        }
    }

    std::atomic<float> grPeakDb { 0.0f };
    std::atomic<float> clipPeakDb { 0.0f };
    std::atomic<float> inputPeakLevel { 0.0f };
    std::atomic<float> latestMakeupDb { 0.0f };
    std::atomic<std::int32_t> blockCounter { 0 };

    static_assert (std::atomic<float>::is_always_lock_free, "meter values must be lock-free");
    static_assert (std::atomic<std::int32_t>::is_always_lock_free, "the block counter must be lock-free");
};
} // namespace plim
