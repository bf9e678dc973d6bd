/*
 * Builds the test audio for the settling measurements from a material's name. makeMaterial picks a
 * synthesised snare or track, or a loop mixed from two recordings, and sets the sample rate along
 * with the audio. An empty buffer is the only sign of failure, so callers check the sample count
 * before rendering. keepSparse and afterNoise derive new material from audio that is already made.
 */
#include "Materials.h"

#include "DemoSnare.h"
#include "SnareTrack.h"

#include <cstdint>
#include <memory>

namespace plim::settle
{
namespace
{
    juce::AudioBuffer<float> toBuffer (const DemoAudio& demo)
    {
        juce::AudioBuffer<float> audio (static_cast<int> (demo.channels.size()), demo.numSamples());
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), demo.numSamples());
        return audio;
    }

    // Leaves sampleRate untouched when the file cannot be read.
    juce::AudioBuffer<float> readRecording (const char* name, double& sampleRate)
    {
        const juce::File file = juce::File (PLIM_FIXTURE_DIR).getChildFile (name);
        juce::WavAudioFormat wav;
        // Release hands the stream to createReaderFor, and the true makes it delete the stream if
        // no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        sampleRate = reader->sampleRate;
        // The buffer is stereo whatever the file holds; a mono recording is copied to both sides,
        // which recordedLoop needs as it mixes two channels.
        juce::AudioBuffer<float> audio (2, static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    struct Spec
    {
        const char* name;
        double sampleRate;
        int channels;
    };
    const Spec demos[] = { { "demo_stereo", 48000.0, 2 }, { "demo_mono", 48000.0, 1 }, { "demo_44k1", 44100.0, 2 }, { "demo_96k", 96000.0, 2 } };
} // namespace

const std::vector<std::string>& materialNames()
{
    static const std::vector<std::string> names { "demo_stereo", "demo_mono", "demo_44k1", "demo_96k", "sparse_demo",
                                                  "recorded_snare", "groove", "groove_96k", "ballad_mono" };
    return names;
}

Material makeMaterial (const std::string& name, double seconds)
{
    Material m;
    m.name = name;
    // A name outside this table keeps the default rate of 48000, which sparse_demo below builds
    // on. An unknown name also passes the chain below and leaves the audio empty.
    for (const auto& d : demos)
        if (name == d.name)
        {
            m.sampleRate = d.sampleRate;
            m.audio = toBuffer (makeDemoSnare (d.sampleRate, seconds, d.channels));
        }
    if (name == "sparse_demo")
        m.audio = keepSparse (toBuffer (makeDemoSnare (m.sampleRate, seconds, 2)), m.sampleRate);
    else if (name == "recorded_snare")
        m.audio = recordedLoop (seconds, m.sampleRate);
    else if (name == "groove" || name == "groove_96k")
    {
        m.sampleRate = name == "groove" ? 48000.0 : 96000.0;
        m.audio = toBuffer (makeSnareTrack (SnareTrackStyle::groove, m.sampleRate, seconds, 2));
    }
    else if (name == "ballad_mono")
    {
        m.sampleRate = 44100.0;
        m.audio = toBuffer (makeSnareTrack (SnareTrackStyle::ballad, m.sampleRate, seconds, 1));
    }
    return m;
}

juce::AudioBuffer<float> recordedLoop (double seconds, double& sampleRate)
{
    // Both calls write sampleRate and the second one stays, so the two recordings must share one
    // rate.
    const auto shot = readRecording ("snare-opaque-normal-mic-normal_shot2.wav", sampleRate);
    const auto rim = readRecording ("snare-opaque-normal-mic-rimshot2.wav", sampleRate);
    if (shot.getNumSamples() == 0 || rim.getNumSamples() == 0)
        return {};

    // Backbeats, a rim shot now and then, softer notes between.
    struct Hit
    {
        const juce::AudioBuffer<float>* sample;
        float gain;
    };
    // Eight eighth notes, with the loudest at index 2 and 6, the second and fourth beat; the last
    // of these is the rim shot.
    const Hit bar[] = { { &shot, 0.25f }, { &shot, 0.12f }, { &shot, 1.0f }, { &shot, 0.2f }, { &shot, 0.3f }, { &shot, 0.15f }, { &rim, 0.9f }, { &shot, 0.35f } };
    const int length = static_cast<int> (seconds * sampleRate);
    const int step = static_cast<int> (0.3 * sampleRate);
    juce::AudioBuffer<float> loop (2, length);
    loop.clear();
    for (int start = 0, n = 0; start < length; start += step, ++n)
    {
        const auto& hit = bar[n % 8];
        // Cuts a hit that would run past the end of the loop. A hit longer than the 0.3 s step
        // rings on under the next, because addFrom mixes rather than replaces.
        const int count = juce::jmin (hit.sample->getNumSamples(), length - start);
        for (int c = 0; c < 2; ++c)
            loop.addFrom (c, start, *hit.sample, c, 0, count, hit.gain);
    }
    return loop;
}

juce::AudioBuffer<float> keepSparse (juce::AudioBuffer<float> audio, double sampleRate)
{
    const int period = static_cast<int> (3.0 * sampleRate), kept = static_cast<int> (0.6 * sampleRate);
    const int fade = static_cast<int> (0.01 * sampleRate);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const int at = i % period;
        // At 48 kHz the kept part is 28800 samples and the fade 480. The ratio stays above 1 and
        // is held there until the fade begins, then falls: at sample 28560 it is 240 / 480 = 0.5.
        // The fade avoids a click at the cut.
        const float gain = at < kept ? std::min (1.0f, static_cast<float> (kept - at) / static_cast<float> (fade)) : 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.setSample (c, i, audio.getSample (c, i) * gain);
    }
    return audio;
}

juce::AudioBuffer<float> afterNoise (const juce::AudioBuffer<float>& material, double sampleRate, double noiseSeconds)
{
    const int noise = static_cast<int> (noiseSeconds * sampleRate);
    juce::AudioBuffer<float> audio (material.getNumChannels(), noise + material.getNumSamples());
    std::uint32_t state = 0x1234567u;
    for (int i = 0; i < noise; ++i)
        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            // The unsigned product wraps at 32 bits by definition, and the fixed start value makes
            // each run the same. The state advances for every channel, so the channels differ.
            state = state * 1664525u + 1013904223u;
            // Read as signed, the state spans the whole 32-bit range, which the factor scales to
            // between -1 and 1.
            audio.setSample (c, i, static_cast<float> (static_cast<std::int32_t> (state)) * (1.0f / 2147483648.0f));
        }
    for (int c = 0; c < audio.getNumChannels(); ++c)
        audio.copyFrom (c, noise, material, c, 0, material.getNumSamples());
    return audio;
}
} // namespace plim::settle
