/*
 * Builds a repeatable snare recording purely from filtered noise and sine waves. A pattern step
 * lists the hits by time and strength, each channel then mixes the whole list into its own buffer,
 * and one final gain sets the peak. The pattern has its own seeded generator and each channel has
 * another for its noise. Since the generators are read in sequence, adding, removing or reordering
 * a draw changes whatever is rendered after it from the same generator.
 */
#include "DemoSnare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plim
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    // Small deterministic generator: the demo must sound the same on every machine.
    class Noise
    {
    public:
        explicit Noise (std::uint32_t seed) : state (seed) {}

        float next() noexcept // uniform in -1..1
        {
            // A linear congruential step that relies on unsigned wrap-around. The new state is
            // reread as signed and divided by 2^31, so a state of 0x40000000 gives 0.5.
            state = state * 1664525u + 1013904223u;
            return static_cast<float> (static_cast<std::int32_t> (state)) * (1.0f / 2147483648.0f);
        }

    private:
        std::uint32_t state;
    };

    struct OnePole
    {
        float a = 0.0f, z = 0.0f;
        void setCutoff (double hz, double fs) { a = static_cast<float> (std::exp (-twoPi * hz / fs)); }
        float lowpass (float x) noexcept
        {
            z = x + a * (z - x);
            return z;
        }
        // Advances the same z as lowpass, so a filter must serve one signal and be called once per
        // sample, through one of the two methods.
        float highpass (float x) noexcept { return x - lowpass (x); }
    };

    struct Hit
    {
        double time; // seconds
        float strength; // 0..1
    };

    std::vector<Hit> makePattern (double seconds, Noise& random)
    {
        // 96 BPM, backbeats on 2 and 4, ghost notes on some off-beat sixteenths,
        // and a short fill at the end of every fourth bar.
        const double beat = 60.0 / 96.0;
        std::vector<Hit> hits;
        for (int bar = 0; bar * 4 * beat < seconds; ++bar)
        {
            const double start = bar * 4 * beat;
            for (int b : { 1, 3 })
                hits.push_back ({ start + b * beat, 0.82f + 0.18f * std::abs (random.next()) });

            if (bar % 2 == 1)
                hits.push_back ({ start + 2.75 * beat, 0.12f + 0.06f * std::abs (random.next()) });
            // Falls before the second backbeat already in the list, so the hits are not in time
            // order. Mixing does not need them sorted, but their order decides which noise each
            // one gets.
            hits.push_back ({ start + 1.75 * beat, 0.10f + 0.05f * std::abs (random.next()) });

            if (bar % 4 == 3)
                for (int s = 0; s < 3; ++s)
                    hits.push_back ({ start + (3.25 + 0.25 * s) * beat, 0.45f + 0.15f * s });
        }
        // Leaves each remaining hit at least half a second to ring. With 20 seconds, the last bar
        // starts at 17.5: its backbeat at 19.375 stays, while its fill, starting at about 19.53,
        // goes.
        hits.erase (std::remove_if (hits.begin(), hits.end(), [seconds] (const Hit& h) { return h.time >= seconds - 0.5; }), hits.end());
        return hits;
    }

    void addHit (std::vector<float>& out, double fs, const Hit& hit, Noise& random, float pan)
    {
        const auto first = static_cast<std::size_t> (hit.time * fs);
        // After 1.2 seconds the room, the slowest part, has decayed to about 3 percent. The loop
        // also stops at the end of the buffer.
        const auto length = static_cast<std::size_t> (1.2 * fs);
        OnePole wireTone, stickTone, roomTone;
        wireTone.setCutoff (2500.0, fs);
        stickTone.setCutoff (5000.0, fs);
        roomTone.setCutoff (1800.0, fs);

        const float s = hit.strength;
        // Phases are summed sample by sample so that the body can glide from about 225 Hz down to
        // 185 Hz without a jump in the waveform.
        double bodyPhase = 0.0, overtonePhase = 0.0;
        for (std::size_t i = 0; i < length && first + i < out.size(); ++i)
        {
            const double t = static_cast<double> (i) / fs;

            // Stick: a sharp click, hardest on the loudest hits.
            const float stick = stickTone.highpass (random.next()) * static_cast<float> (std::exp (-t / 0.0012)) * 1.6f * s * s;

            // Shell: two modes with a little pitch drop after the strike.
            bodyPhase += twoPi * (185.0 + 40.0 * std::exp (-t / 0.01)) / fs;
            overtonePhase += twoPi * 332.0 / fs;
            const float body = static_cast<float> ((0.9 * std::sin (bodyPhase) + 0.35 * std::sin (overtonePhase)) * std::exp (-t / 0.07)) * s;

            // Wires: bright noise with a longer decay, relatively stronger on soft hits.
            const float wires = wireTone.highpass (random.next()) * static_cast<float> (std::exp (-t / 0.16)) * (0.35f + 0.25f * (1.0f - s)) * s;

            // Room: darker, decorrelated between channels by the shared generator.
            const float room = roomTone.lowpass (random.next()) * static_cast<float> (std::exp (-t / 0.35) * (1.0 - std::exp (-t / 0.01))) * 0.5f * s;

            // Adds to the buffer, because hits overlap. The pan scales only the close sound; the
            // room is equally loud in both channels.
            out[first + i] += (stick + body + wires) * pan + room;
        }
    }
} // namespace

DemoAudio makeDemoSnare (double sampleRate, double seconds, int numChannels)
{
    DemoAudio audio;
    audio.sampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    numChannels = std::clamp (numChannels, 1, 2);
    const auto length = static_cast<std::size_t> (std::max (0.0, seconds) * audio.sampleRate);
    audio.channels.assign (static_cast<std::size_t> (numChannels), std::vector<float> (length, 0.0f));

    // Kept apart from the channel noise, so the rhythm does not depend on the sample rate or the
    // number of channels.
    Noise patternRandom (0x5eed1234u);
    const auto hits = makePattern (seconds, patternRandom);

    for (int c = 0; c < numChannels; ++c)
    {
        Noise random (0x0badf00du + static_cast<std::uint32_t> (c) * 7919u);
        const float pan = numChannels == 2 ? (c == 0 ? 1.0f : 0.86f) : 1.0f;
        for (const auto& hit : hits)
            addHit (audio.channels[static_cast<std::size_t> (c)], audio.sampleRate, hit, random, pan);
    }

    // Peak at -3 dBFS, like a well-gained snare-top track.
    float peak = 0.0f;
    // One peak is taken over all channels, so the shared gain keeps their balance. A silent result
    // skips the division.
    for (const auto& channel : audio.channels)
        for (float x : channel)
            peak = std::max (peak, std::abs (x));
    if (peak > 0.0f)
    {
        const float gain = 0.7079458f / peak;
        for (auto& channel : audio.channels)
            for (float& x : channel)
                x *= gain;
    }
    return audio;
}
} // namespace plim
