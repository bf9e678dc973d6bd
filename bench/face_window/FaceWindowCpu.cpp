// The face in a desktop window while a snare loop plays through the processor in real
// time, as in the Standalone app: reports the CPU share of the message thread (ticks,
// painting through the window's peer) and of the whole process over a stretch of playing.
// Usage: face_window_bench [knob 0..100] [seconds] [window width]; run under a display
// (xvfb-run). Not a Google Benchmark: its figure is a share of a core over wall time.

#include <JuceHeader.h>

#include "bench/support/ProcStat.h"
#include "plugin/PlimProcessor.h"
#include "tests/zr_support/X11Atoms.h"
#include "tools/demo/DemoSnare.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
/** CPU time in seconds that a thread (or, with tid 0, the process) has used so far. */
double cpuSeconds (long tid)
{
    return benchsupport::cpuSecondsFromStat (tid == 0 ? std::string ("/proc/self/stat")
                                                      : "/proc/self/task/" + std::to_string (tid) + "/stat");
}

/** Samples the CPU counters after a second of settling (first paints, pictures decoded)
    and again at the end of the measured stretch, then ends the message loop. */
class Measure : public juce::Timer
{
public:
    explicit Measure (double secondsToMeasure) : seconds (secondsToMeasure), thread ((long) syscall (SYS_gettid))
    {
        startTimer (1000);
    }

    void timerCallback() override
    {
        if (! started)
        {
            started = true;
            threadBefore = cpuSeconds (thread);
            processBefore = cpuSeconds (0);
            start = std::chrono::steady_clock::now();
            startTimer ((int) (seconds * 1000.0));
            return;
        }

        stopTimer();
        wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        threadShare = (cpuSeconds (thread) - threadBefore) / wall;
        processShare = (cpuSeconds (0) - processBefore) / wall;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    double seconds, wall = 0.0, threadShare = 0.0, processShare = 0.0;

private:
    long thread;
    bool started = false;
    double threadBefore = 0.0, processBefore = 0.0;
    std::chrono::steady_clock::time_point start;
};
}

int main (int argc, char** argv)
{
    const float knob = argc > 1 ? (float) std::atof (argv[1]) : plim::knob::defaultValue;
    const double seconds = argc > 2 ? std::atof (argv[2]) : 10.0;
    const int width = argc > 3 ? std::atoi (argv[3]) : 840;

    zrtest::createWindowManagerAtoms(); // a bare virtual display has no window manager
    const juce::ScopedJuceInitialiser_GUI gui;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    PlimProcessor processor;
    processor.knob() = knob;
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (width, width * 3 / 4);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The audio thread: the demo's snare pattern, looped, one block every 512 samples.
    const auto snare = plim::makeDemoSnare (rate, 8.0, 2);
    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;
        auto next = std::chrono::steady_clock::now();

        while (playing.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, snare.channels[(size_t) c][(size_t) ((position + i) % snare.numSamples())]);

            position = (position + blockSize) % snare.numSamples();
            processor.processBlock (buffer, midi);
            next += std::chrono::microseconds ((long long) (1.0e6 * blockSize / rate));
            std::this_thread::sleep_until (next);
        }
    });

    Measure measure (seconds);
    juce::MessageManager::getInstance()->runDispatchLoop();

    playing.store (false);
    audio.join();
    editor.reset();
    processor.releaseResources();

    std::printf ("knob %.0f, window %d x %d, %.1f s: message thread %.1f%% of a core, whole process %.1f%%\n", knob,
                 width, width * 3 / 4, measure.wall, 100.0 * measure.threadShare, 100.0 * measure.processShare);
    return 0;
}
