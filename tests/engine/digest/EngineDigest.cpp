// Prints a digest of the engine's output bits over the demo at several knob
// settings, channel counts and rates. Built once with the dispatching lane
// loops and once with the generic ones: the two must print the same.
#include "DemoSnare.h"
#include "plugin/dsp/SnareEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
void mix (std::uint64_t& hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
}
} // namespace

int main()
{
    std::uint64_t hash = 14695981039346656037ull;
    struct Case
    {
        double rate;
        int channels;
        float knob, moveTo;
    };
    const Case cases[] = { { 48000.0, 2, 0.0f, 30.0f }, { 48000.0, 2, 65.0f, 72.5f }, { 48000.0, 2, 80.0f, 100.0f }, { 48000.0, 1, 100.0f, 40.0f }, { 44100.0, 2, 90.0f, 90.0f }, { 96000.0, 2, 50.0f, 85.0f } };
    for (const auto& c : cases)
    {
        auto audio = plim::makeDemoSnare (c.rate, 6.0, c.channels).channels;
        plim::SnareEngine engine;
        engine.prepare (c.rate, c.channels);
        engine.setKnobNow (c.knob);
        const int length = static_cast<int> (audio[0].size());
        for (int start = 0; start < length; start += 500)
        {
            if (start == length / 2)
                engine.setKnobTarget (c.moveTo);
            float* block[2] = { audio[0].data() + start, audio.back().data() + start };
            engine.process (block, c.channels, std::min (500, length - start));
            mix (hash, &engine.appliedMakeupDb, sizeof (double));
            mix (hash, &engine.blockMaxGrDb, sizeof (float));
        }
        for (const auto& channel : audio)
            mix (hash, channel.data(), channel.size() * sizeof (float));
    }
#if defined(__GNUC__) && defined(__x86_64__)
    std::fprintf (stderr, "machine has AVX2: %s\n", __builtin_cpu_supports ("avx2") ? "yes" : "no");
#endif
    std::printf ("%016llx\n", static_cast<unsigned long long> (hash));
    return 0;
}
