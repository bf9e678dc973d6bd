/*
 * Times two engines over the same demo snare at three knob settings, so that their costs can be
 * read side by side. One template serves both, and an engine type needs just a default
 * constructor, prepare, setKnobNow and process, called in that order. Blocks are copied from
 * shared source audio into scratch buffers and processed there in place, so the source stays
 * intact for later passes and for the other engine.
 */
#include "DemoSnare.h"
#include "ReferenceEngine.h"
#include "plugin/dsp/SnareEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

const plim::DemoAudio& demo()
{
    // Built on the first call and kept for the whole program, before the timed loop begins.
    static const plim::DemoAudio audio = plim::makeDemoSnare (rate, 20.0, 2);
    return audio;
}

// Stereo 48 kHz in host-sized blocks over the whole demo. Reports nanoseconds
// per stereo frame and the real-time factor (audio seconds per CPU second).
template <typename Engine>
void runEngine (benchmark::State& state)
{
    const float knob = static_cast<float> (state.range (0));
    const auto& source = demo();
    const int length = source.numSamples();

#if defined(__SSE__)
    // As the processor does around every block: flush denormals to zero.
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif

    Engine engine;
    engine.prepare (rate, 2);
    engine.setKnobNow (knob);

    std::vector<float> left (blockSize), right (blockSize);
    float* channels[2] = { left.data(), right.data() };
    // The engine is not reset between iterations: its state runs on from the end of one pass into
    // the start of the next.
    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= length; start += blockSize)
        {
            std::copy_n (source.channels[0].begin() + start, blockSize, left.begin());
            std::copy_n (source.channels[1].begin() + start, blockSize, right.begin());
            engine.process (channels, 2, blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
    }

    // Counts whole blocks, as the loop above does: 1000 samples would give 512 frames, with the
    // last 488 neither processed nor counted.
    const double frames = static_cast<double> (length / blockSize * blockSize);
    // The rate is frames * 1e-9 * iterations / seconds; kInvert turns it over into nanoseconds per
    // frame.
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void knobs (benchmark::internal::Benchmark* b)
{
    b->ArgName ("knob")->Arg (30)->Arg (80)->Arg (100)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (runEngine<plim::SnareEngine>)->Name ("SnareEngine")->Apply (knobs);
BENCHMARK (runEngine<ReferenceEngine>)->Name ("PlainFormulas")->Apply (knobs);
