// plim-windows-reference FOLDER: writes the demo and the Linux processor's output
// for it, which the Windows smoke host then compares with the Windows VST3's.

#include "DemoSnare.h"
#include "Render.h"
#include "SmokeReference.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs ("usage: plim-windows-reference FOLDER\n", stderr);
        return 2;
    }

    // This object must live until main returns, because it sets up and later shuts down the JUCE
    // state used below.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    // JUCE resolves a relative argument against the working directory and takes an absolute path
    // as it stands.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory().wasOk())
    {
        std::fprintf (stderr, "plim-windows-reference: cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto demo = plim::makeDemoSnare (plim::smoke::sampleRate);
    juce::AudioBuffer<float> input (static_cast<int> (demo.channels.size()), demo.numSamples());
    for (int c = 0; c < input.getNumChannels(); ++c)
        input.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), demo.numSamples());

    bool ok = plim::smoke::writeWav (plim::smoke::inputFile (folder), input);
    // Each knob value gets its own render and its own file, so 30 ends in demo-plim30.wav and 80
    // in demo-plim80.wav.
    for (const float knob : plim::smoke::knobValues)
    {
        plim::RenderOptions options;
        options.knob = knob;
        options.blockSize = plim::smoke::blockSize;
        options.keepLatency = true;
        const auto processed = plim::processAudio (input, plim::smoke::sampleRate, options);
        // With the latency kept, the output must be as long as the input, so another length counts
        // as a failure. Once ok is false, the short circuit skips later writes, though the
        // remaining knob values are still rendered.
        ok = ok && processed.audio.getNumSamples() == input.getNumSamples()
             && plim::smoke::writeWav (plim::smoke::outputFile (folder, knob), processed.audio);
    }

    if (! ok)
    {
        std::fprintf (stderr, "plim-windows-reference: writing into %s failed\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
