// The built Standalone app playing a snare loop, as a user runs it: reports the CPU share
// of its message thread (the main thread: ticks and painting) and of the whole process.
// The app plays through ALSA without a sound card: in a home of its own, ~/.asoundrc
// makes the default device read its input from a file of the demo snare and write its
// output into a FIFO that this program empties at real time, so the app's audio thread
// runs at the pace of a real device. The window opens at its first size (one and a half
// times the design canvas).
// Usage: standalone_cpu_bench [knob 0..100] [seconds] [path of the Standalone app]; run
// under a display (xvfb-run). Not a Google Benchmark: its figure is a share of a core
// over wall time, read per thread from /proc/<pid>/task/<tid>/stat.

#include <JuceHeader.h>

#include "bench/support/ProcStat.h"
#include "plugin/PlimProcessor.h"
#include "tools/demo/DemoSnare.h"

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int rate = 48000;
constexpr int bytesPerFrame = 4; // 16-bit stereo, as the device below is set up

/** CPU seconds that thread tid of process pid (or the whole process, with tid 0) has used. */
double cpuSeconds (int pid, int tid)
{
    const auto base = "/proc/" + std::to_string (pid);
    return benchsupport::cpuSecondsFromStat (tid == 0 ? base + "/stat" : base + "/task/" + std::to_string (tid) + "/stat");
}

/** The default ALSA device of the app's home: capture from a file, playback into a FIFO,
    both as 16-bit stereo at 48 kHz whatever format the app asks for. */
juce::String asoundrc (const juce::File& input, const juce::File& output)
{
    const auto side = [] (const juce::String& fileLines) {
        return "{\n    type plug\n    slave {\n        pcm {\n            type file\n            slave.pcm \"null\"\n"
               + fileLines + "            format \"raw\"\n        }\n        format S16_LE\n        rate "
               + juce::String (rate) + "\n        channels 2\n    }\n}\n";
    };

    return "pcm.!default {\n    type asym\n    playback.pcm plimPlayback\n    capture.pcm plimCapture\n}\n"
           "pcm.plimPlayback "
           + side ("            file \"" + output.getFullPathName() + "\"\n") + "pcm.plimCapture "
           + side ("            file \"/dev/null\"\n            infile \"" + input.getFullPathName() + "\"\n");
}

/** The app's settings: the input heard, and the plug-in's state with the knob at value. */
juce::String settings (float knob)
{
    PlimProcessor processor;
    auto* parameter = processor.parameters.getParameter ("plim");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (knob));
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    juce::XmlElement properties ("PROPERTIES");
    auto* mute = properties.createNewChildElement ("VALUE");
    mute->setAttribute ("name", "shouldMuteInput");
    mute->setAttribute ("val", "0");
    auto* filter = properties.createNewChildElement ("VALUE");
    filter->setAttribute ("name", "filterState");
    filter->setAttribute ("val", state.toBase64Encoding());
    return properties.toString();
}

/** Seconds of the demo snare, looped, as the raw 16-bit stereo the capture side reads. */
void writeInput (const juce::File& file, double seconds)
{
    const auto snare = plim::makeDemoSnare ((double) rate, 8.0, 2);
    const int frames = (int) (seconds * rate);
    std::vector<juce::int16> samples ((size_t) frames * 2);

    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const float x = snare.channels[(size_t) c][(size_t) (i % snare.numSamples())];
            samples[(size_t) i * 2 + (size_t) c] = (juce::int16) juce::jlimit (-32767, 32767, juce::roundToInt (x * 32767.0f));
        }

    file.replaceWithData (samples.data(), samples.size() * sizeof (juce::int16));
}

/** Empties the FIFO at the device's real rate, reopening it whenever the app closes it
    (it opens the device more than once while starting). Counts the bytes it took. */
class RealTimeReader
{
public:
    explicit RealTimeReader (const juce::File& fifo) : path (fifo.getFullPathName().toStdString())
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeReader()
    {
        running.store (false);
        // Unblocks an open() still waiting for the app to open its end.
        const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);

        if (fd >= 0)
            ::close (fd);

        thread.join();
    }

    long long bytes() const noexcept { return taken.load(); }
    /** The largest sample magnitude played so far (of 32767): shows the input was heard. */
    int peak() const noexcept { return loudest.load(); }

private:
    void run()
    {
        constexpr int chunk = rate / 100 * bytesPerFrame; // 10 ms of audio
        std::vector<char> buffer ((size_t) chunk);

        while (running.load())
        {
            const int fd = ::open (path.c_str(), O_RDONLY);

            if (fd < 0)
                return;

            auto next = std::chrono::steady_clock::now();

            while (running.load())
            {
                int got = 0;

                while (got < chunk)
                {
                    const auto n = ::read (fd, buffer.data() + got, (size_t) (chunk - got));

                    if (n <= 0)
                        break;

                    got += (int) n;
                }

                if (got < chunk)
                    break; // the app closed the device

                taken.fetch_add (got);
                const auto* samples = reinterpret_cast<const juce::int16*> (buffer.data());

                for (int i = 0; i < got / 2; ++i)
                    if (std::abs ((int) samples[i]) > loudest.load (std::memory_order_relaxed))
                        loudest.store (std::abs ((int) samples[i]), std::memory_order_relaxed);

                next += std::chrono::milliseconds (10);
                std::this_thread::sleep_until (next);
            }

            ::close (fd);
        }
    }

    std::string path;
    std::atomic<bool> running { true };
    std::atomic<long long> taken { 0 };
    std::atomic<int> loudest { 0 };
    std::thread thread;
};
}

int main (int argc, char** argv)
{
    const float knob = argc > 1 ? (float) std::atof (argv[1]) : 30.0f;
    const double seconds = argc > 2 ? std::atof (argv[2]) : 10.0;
    const juce::File app (argc > 3 ? juce::String (argv[3]) : juce::String (PLIM_STANDALONE_APP));
    const juce::ScopedJuceInitialiser_GUI gui;

    if (! app.existsAsFile())
    {
        std::printf ("standalone_cpu_bench: no Standalone app at %s (build it, or give its path); skipped\n",
                     app.getFullPathName().toRawUTF8());
        return 0;
    }

    const juce::TemporaryFile homeFolder ("plim-standalone-home");
    const auto home = homeFolder.getFile();
    home.createDirectory();
    const auto input = home.getChildFile ("snare.raw");
    const auto output = home.getChildFile ("out.fifo");
    writeInput (input, seconds + 30.0);
    mkfifo (output.getFullPathName().toRawUTF8(), 0600);
    home.getChildFile (".asoundrc").replaceWithText (asoundrc (input, output));
    home.getChildFile (".config/Plim.settings").create();
    home.getChildFile (".config/Plim.settings").replaceWithText (settings (knob));

    RealTimeReader reader (output);
    // Started directly (not through juce::ChildProcess) for its process id.
    const auto homeSetting = "HOME=" + home.getFullPathName().toStdString();
    const auto appPath = app.getFullPathName().toStdString();
    const char* arguments[] = { "env", "-u", "ALSA_CONFIG_PATH", homeSetting.c_str(), appPath.c_str(), nullptr };
    pid_t pid = 0;

    if (posix_spawnp (&pid, "env", nullptr, nullptr, const_cast<char* const*> (arguments), environ) != 0)
    {
        std::printf ("standalone_cpu_bench: the app did not start\n");
        return 1;
    }

    // Settling: the window opens, the pictures decode, the device starts.
    std::this_thread::sleep_for (std::chrono::seconds (3));
    const double threadBefore = cpuSeconds (pid, pid), processBefore = cpuSeconds (pid, 0);
    const auto bytesBefore = reader.bytes();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    const double threadAfter = cpuSeconds (pid, pid), processAfter = cpuSeconds (pid, 0);
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double played = (double) (reader.bytes() - bytesBefore) / (rate * bytesPerFrame);
    const bool alive = waitpid (pid, nullptr, WNOHANG) == 0;
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);

    if (! alive || threadBefore < 0.0 || threadAfter < 0.0)
    {
        std::printf ("standalone_cpu_bench: the app stopped while it was measured\n");
        return 1;
    }

    std::printf ("knob %.0f, %.1f s (%.1f s of audio played, peak %.1f dBFS): message thread %.1f%% of a core, "
                 "whole process %.1f%%\n",
                 knob, wall, played, juce::Decibels::gainToDecibels (reader.peak() / 32767.0), 100.0 * (threadAfter - threadBefore) / wall,
                 100.0 * (processAfter - processBefore) / wall);
    // Fails when the app did not play, or played silence.
    return played > 0.5 * wall && reader.peak() > 0 ? 0 : 1;
}
