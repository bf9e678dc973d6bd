/*
 * Renders a played snare track in one of two styles, repeatably from fixed seeds. A pattern
 * function lists the notes, and each note then gets one set of drawn sound details, which all
 * channels share. Snare notes are mixed by one function, and kicks, hats and cross-sticks by
 * another, each with noise seeded per note and channel. A single gain finally sets the peak for
 * the style. Pattern and strike draws come from separate generators, so a change to the strike
 * draws leaves the rhythm alone.
 */
#include "SnareTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plim
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    class Random
    {
    public:
        explicit Random (std::uint32_t seed) : state (seed) {}

        double uniform() noexcept // 0..1
        {
            state = state * 1664525u + 1013904223u;
            // Drops the low 8 bits, which repeat quickly in a generator of this kind, and scales
            // the other 24. The result can be 0 but stays just below 1.
            return static_cast<double> (state >> 8) * (1.0 / 16777216.0);
        }
        float noise() noexcept { return static_cast<float> (2.0 * uniform() - 1.0); }
        // Takes one draw and returns a value within spread either side of centre: around (188, 6)
        // lies between 182 and 194.
        double around (double centre, double spread) noexcept { return centre + spread * (2.0 * uniform() - 1.0); }

    private:
        std::uint32_t state;
    };

    struct OnePole
    {
        float a = 0.0f, z = 0.0f;
        // The cutoff is held below 0.45 of the sample rate. At 8000 Hz, a stick tone of 8500 Hz
        // would be set to 3600 Hz.
        void setCutoff (double hz, double fs) { a = static_cast<float> (std::exp (-twoPi * std::min (hz, 0.45 * fs) / fs)); }
        float lowpass (float x) noexcept
        {
            z = x + a * (z - x);
            return z;
        }
        // Moves the same state as lowpass, so filtering in both directions takes two instances, as
        // the wires do.
        float highpass (float x) noexcept { return x - lowpass (x); }
    };

    enum class Kind
    {
        snare,
        crossStick,
        kick,
        hat,
    };

    struct Note
    {
        double time;
        float strength;
        Kind kind;
    };

    // The drawn details of one snare note, the same for every channel.
    struct Strike
    {
        // The pitch is in Hz and stickTone is a cutoff in Hz; overtone is a ratio to the pitch.
        // The decays are time constants in seconds, the time to fall to about 37 percent, and must
        // stay above zero because they are divided by.
        double pitch, overtone, bodyDecay, wireDecay, wireDelay, roomDecay, stickDecay, stickTone;
    };

    // Takes eight draws in a fixed order whatever the strength. Adding or moving one changes the
    // sound of this note and of those drawn after it.
    Strike drawStrike (float s, double roomSeconds, Random& random)
    {
        Strike k {};
        k.pitch = random.around (188.0, 6.0) * (1.0 + 0.03 * s); // harder hits bend the head sharper
        k.overtone = random.around (1.61, 0.04);
        k.bodyDecay = random.around (0.075, 0.015);
        // Harder hits get a shorter wire decay: the factor is 0.8 at full strength and about 1.06
        // for a ghost note of 0.14.
        k.wireDecay = random.around (0.17, 0.04) * (1.1 - 0.3 * s);
        k.wireDelay = random.around (0.0015, 0.0008);
        k.roomDecay = random.around (roomSeconds, 0.1 * roomSeconds);
        k.stickDecay = random.around (0.0011, 0.0004);
        // Strength also moves the stick's cutoff, from about 3340 Hz at 0.14 to about 8500 Hz at
        // 1.0, before the random spread.
        k.stickTone = 2500.0 + 6000.0 * s * random.around (1.0, 0.15);
        return k;
    }

    void addSnare (std::vector<float>& out, double fs, const Note& note, const Strike& k, float closeGain, Random& noise)
    {
        // A note on the first beat can be drawn slightly early and so have a negative time; it
        // then starts at sample 0.
        const auto first = static_cast<std::size_t> (std::max (0.0, note.time) * fs);
        // Five room time constants bring the room below 1 percent, and 0.2 seconds are added. A
        // room of 0.28 gives 1.6 seconds, one of 0.7 gives 3.7.
        const auto length = static_cast<std::size_t> ((k.roomDecay * 5.0 + 0.2) * fs);
        OnePole stickFilter, wireFilter, wireBody, roomFilter;
        stickFilter.setCutoff (k.stickTone, fs);
        wireFilter.setCutoff (1800.0, fs);
        wireBody.setCutoff (7000.0, fs);
        roomFilter.setCutoff (1500.0, fs);
        const float s = note.strength;
        double phase1 = 0.0, phase2 = 0.0, phase3 = 0.0;
        for (std::size_t i = 0; i < length && first + i < out.size(); ++i)
        {
            const double t = static_cast<double> (i) / fs;
            // The stick grows with strength to the power 1.5, faster than the shell. A hit at 0.25
            // gets an eighth of the full stick but a quarter of the shell.
            const float stick = stickFilter.highpass (noise.noise()) * static_cast<float> (std::exp (-t / k.stickDecay)) * 1.8f * s * std::sqrt (s);
            // The lowest mode starts up to 25 percent sharp and settles within a few hundredths of
            // a second. The two upper modes keep a steady pitch.
            const double bend = 1.0 + 0.25 * s * std::exp (-t / 0.008);
            phase1 += twoPi * k.pitch * bend / fs;
            phase2 += twoPi * k.pitch * k.overtone / fs;
            phase3 += twoPi * k.pitch * 2.14 / fs;
            const double shell = (0.85 * std::sin (phase1) + 0.3 * (0.5 + s) * std::sin (phase2) + 0.12 * s * std::sin (phase3)) * std::exp (-t / k.bodyDecay);
            // The wires stay silent until their delay has passed. Their noise is still drawn and
            // filtered meanwhile, so the number of draws per sample stays at three.
            const double wireEnvelope = t < k.wireDelay ? 0.0 : std::exp (-(t - k.wireDelay) / k.wireDecay);
            // A high-pass and then a low-pass leave a band between roughly 1800 and 7000 Hz. Soft
            // hits get relatively more of it.
            const float wires = wireBody.lowpass (wireFilter.highpass (noise.noise())) * static_cast<float> (wireEnvelope) * (0.45f + 0.3f * (1.0f - s));
            const float room = roomFilter.lowpass (noise.noise()) * static_cast<float> (std::exp (-t / k.roomDecay) * (1.0 - std::exp (-t / 0.012))) * 0.45f;
            // The close gain leaves the room out, so the second channel is quieter in close sound
            // only.
            out[first + i] += (stick + static_cast<float> (shell) * s + wires * s) * closeGain + room * s;
        }
    }

    // The last branch takes whatever is neither kick nor hat, so the caller must send snare notes
    // to addSnare.
    void addOther (std::vector<float>& out, double fs, const Note& note, Random& noise)
    {
        const auto first = static_cast<std::size_t> (std::max (0.0, note.time) * fs);
        const double seconds = note.kind == Kind::kick ? 0.35 : note.kind == Kind::hat ? 0.08
                                                                                       : 0.25;
        const auto length = static_cast<std::size_t> (seconds * fs);
        OnePole tone;
        tone.setCutoff (note.kind == Kind::hat ? 7000.0 : 3000.0, fs);
        double phase = 0.0;
        for (std::size_t i = 0; i < length && first + i < out.size(); ++i)
        {
            const double t = static_cast<double> (i) / fs;
            float x = 0.0f;
            if (note.kind == Kind::kick) // through the snare mic: a dull thump
            {
                // The kick glides from about 112 Hz to 52 Hz. It draws no noise, so it is
                // identical in both channels.
                phase += twoPi * (52.0 + 60.0 * std::exp (-t / 0.02)) / fs;
                x = static_cast<float> (std::sin (phase) * std::exp (-t / 0.09)) * 0.09f;
            }
            else if (note.kind == Kind::hat)
                x = tone.highpass (noise.noise()) * static_cast<float> (std::exp (-t / 0.025)) * 0.05f;
            else // cross-stick: the stick on the rim, a woody knock
            {
                phase += twoPi * 610.0 / fs;
                x = static_cast<float> (std::sin (phase) * std::exp (-t / 0.035)) * 0.6f
                    + tone.highpass (noise.noise()) * static_cast<float> (std::exp (-t / 0.002)) * 0.9f;
            }
            out[first + i] += x * note.strength;
        }
    }

    std::vector<Note> groovePattern (double seconds, Random& random)
    {
        const double beat = 60.0 / 98.0, sixteenth = beat / 4.0;
        std::vector<Note> notes;
        // Timing error of up to 7 ms either way. In the braced note lists below, this draw comes
        // before the strength draw, because braces fix the order from left to right.
        const auto late = [&random] { return random.around (0.0, 0.007); };
        for (int bar = 0; bar * 4 * beat < seconds; ++bar)
        {
            const double start = bar * 4 * beat;
            for (int e = 0; e < 8; ++e) // hi-hat eighths, kick on 1 and 3
                notes.push_back ({ start + e * 2 * sixteenth + late(), static_cast<float> (random.around (e % 2 == 0 ? 0.9 : 0.6, 0.15)), Kind::hat });
            for (int b : { 0, 2 })
                notes.push_back ({ start + b * beat + late(), static_cast<float> (random.around (0.9, 0.1)), Kind::kick });
            const bool fill = bar % 4 == 3;
            if (fill) // the last beat of every fourth bar: a short roll of 32nds, growing
                for (int n = 0; n < 8; ++n)
                    notes.push_back ({ start + 3 * beat + n * sixteenth / 2.0 + late() * 0.5, static_cast<float> (0.3 + 0.07 * n) * static_cast<float> (random.around (1.0, 0.08)), Kind::snare });
            for (int b : { 1, 3 })
            {
                // The roll already fills this beat, so the backbeat is left out.
                if (fill && b == 3)
                    continue;
                const double at = start + b * beat + late();
                // Drawn before the flam test, so the order of these two lines is part of the
                // pattern.
                const bool accent = random.uniform() < 0.15;
                if (random.uniform() < 0.12) // flam: a soft grace note just before
                    notes.push_back ({ at - random.around (0.028, 0.006), static_cast<float> (random.around (0.3, 0.08)), Kind::snare });
                notes.push_back ({ at, static_cast<float> (accent ? random.around (0.97, 0.03) : random.around (0.78, 0.09)), Kind::snare });
            }
            // The draw comes before the fill test, so each bar uses twelve draws here, even where
            // the roll suppresses the ghosts of the last beat.
            for (int n = 0; n < 16; ++n) // ghosts on some of the off sixteenths
                if (n % 4 != 0 && random.uniform() < 0.32 && ! (fill && n >= 12))
                    notes.push_back ({ start + n * sixteenth + late(), static_cast<float> (random.around (0.14, 0.06)), Kind::snare });
        }
        return notes;
    }

    std::vector<Note> balladPattern (double seconds, Random& random)
    {
        const double beat = 60.0 / 68.0;
        std::vector<Note> notes;
        for (int bar = 0; bar * 4 * beat < seconds; ++bar)
        {
            const double start = bar * 4 * beat;
            for (int b : { 1, 3 })
            {
                const double at = start + b * beat + random.around (0.0, 0.012);
                if (random.uniform() < 0.25) // now and then the stick on the rim instead
                    notes.push_back ({ at, static_cast<float> (random.around (0.8, 0.15)), Kind::crossStick });
                else
                    notes.push_back ({ at, static_cast<float> (random.around (0.75, 0.2)), Kind::snare });
            }
            // A soft note on the last off-beat in about half of the bars, with a strength between
            // 0.12 and 0.28.
            if (random.uniform() < 0.5)
                notes.push_back ({ start + 3.5 * beat + random.around (0.0, 0.01), static_cast<float> (random.around (0.2, 0.08)), Kind::snare });
            notes.push_back ({ start + random.around (0.0, 0.01), static_cast<float> (random.around (0.8, 0.1)), Kind::kick });
        }
        return notes;
    }
} // namespace

DemoAudio makeSnareTrack (SnareTrackStyle style, double sampleRate, double seconds, int numChannels)
{
    DemoAudio audio;
    audio.sampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    numChannels = std::clamp (numChannels, 1, 2);
    const auto length = static_cast<std::size_t> (std::max (0.0, seconds) * audio.sampleRate);
    audio.channels.assign (static_cast<std::size_t> (numChannels), std::vector<float> (length, 0.0f));

    // A style other than groove takes the ballad path in every choice below, so a new style needs
    // its own case in each.
    const bool groove = style == SnareTrackStyle::groove;
    Random pattern (groove ? 0x67a00f3u : 0xba11adu);
    auto notes = groove ? groovePattern (seconds, pattern) : balladPattern (seconds, pattern);
    // Removes notes that would start in the last half second. A track of half a second or less
    // therefore comes out silent.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [seconds] (const Note& n) { return n.time >= seconds - 0.5; }), notes.end());

    Random strikes (groove ? 0x5742u : 0x9e11u);
    const double roomSeconds = groove ? 0.28 : 0.7;
    for (const auto& note : notes)
    {
        // Drawn once per note, outside the channel loop, so both channels hear the same drum.
        // Other kinds ignore the result, but skipping their draws would change the snares that
        // follow.
        const Strike strike = drawStrike (note.strength, roomSeconds, strikes);
        for (int c = 0; c < numChannels; ++c)
        {
            // Each channel hears its own room and its own share of the close sound.
            Random noise (static_cast<std::uint32_t> (note.time * 1.0e4) * 2654435761u + static_cast<std::uint32_t> (c) * 97u);
            auto& out = audio.channels[static_cast<std::size_t> (c)];
            if (note.kind == Kind::snare)
                addSnare (out, audio.sampleRate, note, strike, c == 0 ? 1.0f : 0.88f, noise);
            else
                addOther (out, audio.sampleRate, note, noise);
        }
    }

    // The peak is measured after mixing, since overlapping notes add up. One gain for all channels
    // preserves their balance, and a silent track is left as it is.
    float peak = 0.0f;
    for (const auto& channel : audio.channels)
        for (const float x : channel)
            peak = std::max (peak, std::abs (x));
    if (peak > 0.0f)
    {
        const float gain = (groove ? 0.89f : 0.1f) / peak; // -1 dBFS, -20 dBFS
        for (auto& channel : audio.channels)
            for (float& x : channel)
                x *= gain;
    }
    return audio;
}
} // namespace plim
