// The built plug-ins, loaded the way a host loads them.

#include <JuceHeader.h>

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String identifier;
};

std::vector<Format> formats()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, PLIM_VST3_BUNDLE },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, PLIM_LV2_URI },
    };
}

class Hosted : public ::testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite()
    {
        // Keep plug-ins the user installed out of the LV2 search: only the build's bundle.
        home = std::make_unique<juce::TemporaryFile>();
        home->getFile().createDirectory();
        ::setenv ("HOME", home->getFile().getFullPathName().toRawUTF8(), 1);
        ::setenv ("LV2_PATH", PLIM_LV2_FOLDER, 1);
    }

    static void TearDownTestSuite()
    {
        home->getFile().deleteRecursively();
        home.reset();
    }

    void SetUp() override
    {
        format = GetParam().make();
        if (auto* lv2 = dynamic_cast<juce::LV2PluginFormat*> (format.get()))
            lv2->searchPathsForPlugins (juce::FileSearchPath (PLIM_LV2_FOLDER), false, false);

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, GetParam().identifier);
        ASSERT_EQ (found.size(), 1) << GetParam().identifier;
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate() const
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (description, rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessorParameter* knob (juce::AudioPluginInstance& instance)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (100) == "Plim")
                return p;
        return nullptr;
    }

    // Hosts learn about latency and restored values from what the plug-in does
    // inside its first blocks and from messages it posts: process a little
    // silence and let the message loop deliver them.
    static void settle (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < 2; ++i)
        {
            silence.clear();
            instance.processBlock (silence, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    }

    static juce::AudioBuffer<float> demo (double seconds)
    {
        const auto audio = plim::makeDemoSnare (rate, seconds);
        juce::AudioBuffer<float> buffer (2, audio.numSamples());
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, audio.channels[static_cast<size_t> (c)].data(), audio.numSamples());
        return buffer;
    }

    static juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < input.getNumSamples(); pos += blockSize)
        {
            const int n = juce::jmin (blockSize, input.getNumSamples() - pos);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, pos, n);
            instance.processBlock (block, midi);
        }
        return output;
    }

    // What our own processor makes of the same input, through the offline renderer.
    static juce::AudioBuffer<float> reference (const juce::AudioBuffer<float>& input, float knobValue)
    {
        juce::TemporaryFile in (".wav"), out (".wav");
        {
            auto stream = std::make_unique<juce::FileOutputStream> (in.getFile());
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 32, {}, 0));
            stream.release();
            writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
        }
        juce::ChildProcess child;
        child.start (juce::StringArray { PLIM_RENDER, "--quiet", "--force", "--keep-latency", "--block", juce::String (blockSize),
                                         "--plim", juce::String (knobValue), in.getFile().getFullPathName(), out.getFile().getFullPathName() });
        const auto messages = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        EXPECT_EQ (child.getExitCode(), 0u) << messages;

        juce::AudioBuffer<float> result;
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (out.getFile().createInputStream().release(), true));
        if (reader != nullptr)
        {
            result.setSize (2, static_cast<int> (reader->lengthInSamples));
            reader->read (&result, 0, result.getNumSamples(), 0, true, true);
        }
        return result;
    }

    static float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return largest;
    }

    inline static std::unique_ptr<juce::TemporaryFile> home;
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
};
} // namespace

TEST_P (Hosted, ReportsItsIdentityParameterAndLatency)
{
    // LV2 hosts read no version and no value-to-text function: the bundle
    // carries neither, so those two checks are for VST3 only.
    const bool isVst3 = juce::String (GetParam().name) == "VST3";
    EXPECT_EQ (description.name, "Plim");
    EXPECT_EQ (description.manufacturerName, "Quorvel");
    EXPECT_FALSE (description.isInstrument);
    if (isVst3)
    {
        EXPECT_EQ (description.version, "0.1.2");
    }

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* parameter = knob (*instance);
    ASSERT_NE (parameter, nullptr);
    EXPECT_NEAR (parameter->getDefaultValue(), 0.3f, 1e-6f);
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
    {
        EXPECT_EQ (ranged->getNormalisableRange().start, 0.0f);
        EXPECT_EQ (ranged->getNormalisableRange().end, 100.0f);
    }
    if (isVst3)
    {
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), "30");
        EXPECT_EQ (parameter->getText (0.0f, 100), "0");
        EXPECT_EQ (parameter->getText (1.0f, 100), "100");
        EXPECT_EQ (parameter->getText (0.425f, 100), "42");
        EXPECT_EQ (parameter->getText (0.435f, 100), "44");
    }

    instance->prepareToPlay (rate, blockSize);
    settle (*instance);
    EXPECT_EQ (instance->getLatencySamples(), 72);
}

TEST_P (Hosted, ProcessesTheDemoLikeOurOwnProcessor)
{
    // The knob is set before prepare, as a project reload does, so the hosted
    // plug-in starts where our own processor starts and matches it bit for bit.
    const float knobs[] = { 30.0f, 80.0f };

    const auto input = demo (6.0);
    for (const float knobValue : knobs)
    {
        auto instance = instantiate();
        ASSERT_NE (instance, nullptr);
        auto* parameter = knob (*instance);
        parameter->setValueNotifyingHost (knobValue / 100.0f);
        instance->setPlayConfigDetails (2, 2, rate, blockSize);
        instance->prepareToPlay (rate, blockSize);

        const auto hosted = run (*instance, input);
        const auto ours = reference (input, knobValue);
        ASSERT_EQ (ours.getNumSamples(), hosted.getNumSamples());
        EXPECT_EQ (largestDifference (hosted, ours), 0.0f) << "knob " << knobValue;
        EXPECT_GT (hosted.getMagnitude (0, 0, hosted.getNumSamples()), 0.01f);
    }
}

TEST_P (Hosted, StateRestoresTheKnobInAFreshInstance)
{
    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    knob (*first)->setValueNotifyingHost (0.645f);
    first->prepareToPlay (rate, blockSize);
    settle (*first);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    second->prepareToPlay (rate, blockSize);
    settle (*second);
    EXPECT_NEAR (knob (*second)->getValue(), 0.645f, 0.0011f);
    EXPECT_EQ (knob (*second)->getCurrentValueAsText(), knob (*first)->getCurrentValueAsText());
}

TEST_P (Hosted, BypassKeepsTheAudioInTime)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "the wrapper provides the host's bypass";
    instance->prepareToPlay (rate, blockSize);
    bypass->setValueNotifyingHost (1.0f);
    settle (*instance);

    const auto input = demo (1.0);
    const auto output = run (*instance, input);
    const int latency = instance->getLatencySamples();
    ASSERT_EQ (latency, 72);

    // The wrapper may cross-fade into bypass over its first block; after that the
    // output is the input, delayed by exactly the reported latency.
    for (int c = 0; c < 2; ++c)
        for (int i = blockSize * 2; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i - latency)) << c << " " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, Hosted, ::testing::ValuesIn (formats()),
                          [] (const auto& info) { return std::string (info.param.name); });
