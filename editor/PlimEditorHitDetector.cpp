/*
 * Compares the input level with two followers that jump up at once and fall slowly: the envelope
 * by 60 dB a second, the peak by 2. detect belongs in each frame, once, because the envelope falls
 * by that frame's dt even when no block arrived.
 */
#include "editor/PlimEditorHitDetector.h"

namespace
{
constexpr float silentDb = -100.0f;
constexpr float envelopeFallDbPerSecond = 60.0f;
constexpr float peakFallDbPerSecond = 2.0f;
constexpr float hitFloorDb = -45.0f;
constexpr float hitRiseDb = 4.0f; // above the fast follower
constexpr float hitRangeDb = 12.0f; // under the recent loudest hit
constexpr double hitSpacingSeconds = 0.07;
constexpr float weakestHit = 0.35f;
constexpr float bigHitWithinDb = 1.5f;
constexpr double bigHitSpacingSeconds = 3.0;
}

PlimEditor::Hit PlimEditor::HitDetector::detect (const Frame& f)
{
    Hit h;
    const float level = f.inputDb;

    if (! (f.fresh && f.active))
    {
        envelope -= envelopeFallDbPerSecond * f.dt;

        if (! f.active)
            envelope = peak = silentDb;

        return h;
    }

    peak = juce::jmax (peak - peakFallDbPerSecond * f.dt, level);

    // The envelope here is still the one from before this level; raised first, it would hide every
    // rise.
    if (level > hitFloorDb && level > envelope + hitRiseDb && level > peak - hitRangeDb
        && f.clock - lastHitTime >= hitSpacingSeconds)
    {
        h.found = true;
        lastHitTime = f.clock;
        // A level 6 dB under the peak gives 0.5; from 7.8 dB under it, the strength stays at 0.35.
        h.strength = juce::jlimit (weakestHit, 1.0f, 1.0f - (peak - level) / hitRangeDb);
        h.big = level >= peak - bigHitWithinDb && f.clock - lastBigHitTime >= bigHitSpacingSeconds;

        if (h.big)
            lastBigHitTime = f.clock;
    }

    envelope = juce::jmax (envelope - envelopeFallDbPerSecond * f.dt, level);
    return h;
}
