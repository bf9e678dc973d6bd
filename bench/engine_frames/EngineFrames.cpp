// The engine on the recorded snare loop at 48 kHz, in host-sized blocks:
// prints nanoseconds per frame (the fastest of the repeats). Under callgrind
// with --repeat 1, instructions divided by the frames printed give the
// instructions per frame. --write writes the loop as a 32-bit float WAV, so
// an LV2 host can play the same audio.
#include "Materials.h"
#include "plugin/dsp/SnareEngine.h"

#include <JuceHeader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace
{
constexpr double rate = 48000.0;

// Returns two channels of seconds * rate frames in any case; with no recording to be had they are
// silent.
juce::AudioBuffer<float> loopAt48k (double seconds)
{
    double sourceRate = 0.0;
    // The extra 0.1 s gives the interpolator input to read up to the last output frame.
    const auto source = plim::settle::recordedLoop (seconds + 0.1, sourceRate);
    const int frames = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> out (2, frames);
    // A new AudioBuffer holds undefined samples, so the early return below needs this to give
    // silence.
    out.clear();
    if (source.getNumSamples() == 0)
        return out;
    for (int c = 0; c < 2; ++c)
    {
        // The interpolator remembers the last input samples, so a shared one would carry the end
        // of the left channel into the start of the right.
        juce::LagrangeInterpolator interpolator;
        // The ratio is input samples per output sample: 44100 / 48000 = 0.91875 for a 44.1 kHz
        // recording.
        interpolator.process (sourceRate / rate, source.getReadPointer (c), out.getWritePointer (c), frames);
    }
    return out;
}

bool writeWav (const juce::AudioBuffer<float>& audio, int channels, const juce::File& file)
{
    // An output stream on an existing file starts at its end, so the new WAV would be appended to
    // the old one.
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    // The writer takes over the stream only when it is created. Until the null check has passed,
    // the unique_ptr must keep it, so that a failure still frees it; after that, release()
    // prevents a double delete.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, static_cast<unsigned> (channels), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

int main (int argc, char** argv)
{
    float knob = 80.0f;
    int channels = 2, block = 512, repeats = 5;
    double seconds = 20.0;
    std::string wavPath;
    // Options are read in pairs, so a last option without a value is ignored: "--knob 30 --repeat"
    // leaves repeats at 5.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--knob")
            knob = std::stof (value);
        else if (name == "--channels")
            channels = std::clamp (std::stoi (value), 1, 2);
        else if (name == "--block")
            block = std::max (1, std::stoi (value));
        else if (name == "--seconds")
            seconds = std::max (0.1, std::stod (value));
        else if (name == "--repeat")
            repeats = std::max (1, std::stoi (value));
        else if (name == "--write")
            wavPath = value;
        else
        {
            std::fprintf (stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }

    const auto source = loopAt48k (seconds);
    // Writing replaces the timing: only --seconds and --channels shape the file, and the engine
    // never runs.
    if (! wavPath.empty())
        return writeWav (source, channels, juce::File (wavPath)) ? 0 : 1;

#if defined(__SSE__)
    // As the processor does around every block: flush denormals to zero.
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif
    // Rounded down to whole blocks: 960000 frames in blocks of 7000 give 137 blocks, 959000
    // frames.
    const int frames = source.getNumSamples() / block * block;
    std::vector<std::vector<float>> buffers (2, std::vector<float> (static_cast<size_t> (block)));
    float* pointers[2] = { buffers[0].data(), buffers[1].data() };
    double best = 1.0e30;
    for (int r = 0; r < repeats; ++r)
    {
        // A new engine for each repeat, set up before the clock starts, so that all repeats do the
        // same work from the same state.
        plim::SnareEngine engine;
        engine.prepare (rate, channels);
        engine.setKnobNow (knob);
        const auto begin = std::chrono::steady_clock::now();
        for (int start = 0; start < frames; start += block)
        {
            // process works in place, so the block is copied afresh; this copy is part of the time
            // reported.
            for (int c = 0; c < channels; ++c)
                std::memcpy (pointers[c], source.getReadPointer (c, start), sizeof (float) * static_cast<size_t> (block));
            engine.process (pointers, channels, block);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - begin;
        // Other load on the machine can only add time, so the minimum comes closest to the
        // engine's own cost.
        best = std::min (best, took.count() / frames);
    }
    std::printf ("frames %d ns_per_frame %.2f\n", frames, best);
    return 0;
}
