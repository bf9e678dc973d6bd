/*
 * Writes a float WAV holding one NaN and one infinity, then renders it twice. Processed, the
 * render has to succeed and report an infinite input peak; bypassed, it has to fail with an error
 * that counts the bad samples and leave no output file. The input must be complete on disk before
 * the first render, so the writer lives in an inner scope that closes it.
 */
#include "Render.h"

#include <gtest/gtest.h>

#include <unistd.h>

// The renderer never reports success for an output that holds NaN or
// infinity: bypass passes a float input's own non-finite samples on.
TEST (RendererNonFinite, RefusesToWriteANonFiniteOutput)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("plim-render-nonfinite-" + juce::String (static_cast<int> (::getpid())), "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto in = folder.getChildFile ("in.wav");
    juce::AudioBuffer<float> audio (1, 4800);
    audio.clear();
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (0, 200, std::numeric_limits<float>::infinity());
    {
        auto stream = std::make_unique<juce::FileOutputStream> (in);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream from here on. Until it is known to exist, the unique_ptr
        // keeps the stream, so a null writer leaks nothing.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    struct Case
    {
        const char* what;
        bool bypass;
        bool ok;
    };
    for (const Case c : { Case { "processed", false, true }, Case { "bypassed", true, false } })
    {
        plim::RenderOptions options;
        options.input = in;
        options.output = folder.getChildFile (juce::String (c.what) + ".wav");
        options.bypass = c.bypass;
        const auto result = plim::render (options);
        EXPECT_EQ (result.ok, c.ok) << c.what << ": " << result.error;
        EXPECT_EQ (options.output.existsAsFile(), c.ok) << c.what;
        // The NaN at 100 and the infinity at 200 make the 2.
        if (! c.ok)
            EXPECT_TRUE (result.error.contains ("2 non-finite")) << result.error;
        else
            EXPECT_TRUE (std::isinf (result.report.inputPeakDb) && result.report.inputPeakDb > 0.0f)
                << "a non-finite input is reported as such, not as silence: " << result.report.inputPeakDb;
    }
    folder.deleteRecursively();
}
