// The built plug-ins, loaded the way a host loads them.

#include <JuceHeader.h>

#include "DemoSnare.h"
#include "HostStateCodec.h"
#include "PackedState.h"
#include "RawVst3.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String identifier;
    StateCodec state;
};

void PrintTo (const Format& format, std::ostream* os)
{
    *os << format.name;
}

std::vector<Format> formats()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, PLIM_VST3_BUNDLE, vst3StateCodec() },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, PLIM_LV2_URI, lv2StateCodec() },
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

    // Sets the knob the way a host applies a reloaded project: through the host, then a
    // fresh preparation. (An LV2 host hands the value over as a port value in its next
    // block; the framework's host loses values that were set but not yet handed over
    // when it prepares, so the value is set and handed over first.)
    static void prepareAt (juce::AudioPluginInstance& instance, float normalised)
    {
        instance.setPlayConfigDetails (2, 2, rate, blockSize);
        instance.prepareToPlay (rate, blockSize);
        knob (instance)->setValueNotifyingHost (normalised);
        settle (instance);
        instance.prepareToPlay (rate, blockSize);
    }

    static juce::AudioBuffer<float> demo (double seconds)
    {
        const auto audio = plim::makeDemoSnare (rate, seconds);
        juce::AudioBuffer<float> buffer (2, audio.numSamples());
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, audio.channels[static_cast<size_t> (c)].data(), audio.numSamples());
        return buffer;
    }

    static juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int block = blockSize)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < input.getNumSamples(); pos += block)
        {
            const int n = juce::jmin (block, input.getNumSamples() - pos);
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

    // The instance still processes the demo into finite audio.
    static void expectFiniteOutput (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (rate, blockSize);
        const auto audio = run (instance, demo (0.05));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << c << " " << i;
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

    // A VST3 host may ask before it prepares: what the plug-in itself answers then.
    if (isVst3)
    {
        EXPECT_EQ (rawvst3::latencySamples (*instance), 66) << "before prepare";
    }
    instance->prepareToPlay (rate, blockSize);
    settle (*instance);
    EXPECT_EQ (instance->getLatencySamples(), 72);
    if (isVst3)
    {
        EXPECT_EQ (rawvst3::latencySamples (*instance), 72);
    }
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
        prepareAt (*instance, knobValue / 100.0f);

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
    prepareAt (*first, 0.645f);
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

TEST_P (Hosted, TellsTheHostTheKnobsStartingValueOnce)
{
    // The knob is an LV2 control port: the host takes its starting value from
    // the bundle's default and hears it once, not again with every block.
    if (juce::String (GetParam().name) != "LV2")
        GTEST_SKIP() << "a VST3 host reads values from the plug-in's controller";

    struct Heard final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    };

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* parameter = knob (*instance);
    ASSERT_NE (parameter, nullptr);
    Heard heard;
    parameter->addListener (&heard);
    instance->prepareToPlay (rate, blockSize);
    settle (*instance);
    parameter->removeListener (&heard);

    ASSERT_EQ (heard.values.size(), 1u) << "announcements of the knob in two blocks";
    EXPECT_FLOAT_EQ (heard.values.front(), 0.3f);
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

TEST_P (Hosted, BlocksLongerThanPreparedComeOutAsFromAWellBehavedHost)
{
    // A host that changes its buffer size without a new setup: prepared for 512,
    // it sends 4096 (and an odd 1500) at a time.
    if (juce::String (GetParam().name) != "VST3")
        GTEST_SKIP() << "the LV2 client's block length is the LV2 work's";

    const auto input = demo (1.0);
    auto wellBehaved = instantiate();
    ASSERT_NE (wellBehaved, nullptr);
    wellBehaved->prepareToPlay (rate, blockSize);
    const auto expected = run (*wellBehaved, input);

    for (const int longBlock : { 4096, 1500 })
    {
        auto instance = instantiate();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, blockSize);
        const auto output = run (*instance, input, longBlock);
        EXPECT_EQ (largestDifference (output, expected), 0.0f) << longBlock << "-sample blocks";
    }
}

TEST_P (Hosted, AnyValueTheHostSendsShowsAsAKnobNumber)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* parameter = knob (*instance);
    ASSERT_NE (parameter, nullptr);

    // An LV2 host writes the number itself; the text is the plug-in's in a VST3 only.
    const bool pluginWritesText = juce::String (GetParam().name) == "VST3";
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const float value : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.5f, 1.5f, 1.0e30f, 0.0f, 1.0f })
    {
        parameter->setValue (value);
        if (! pluginWritesText)
            continue;
        const auto text = parameter->getText (value, 100);
        EXPECT_TRUE (text.containsOnly ("0123456789") && text.getIntValue() <= 100) << value << " shows as " << text;
        const auto current = parameter->getCurrentValueAsText();
        EXPECT_TRUE (current.containsOnly ("0123456789") && current.getIntValue() <= 100) << value << " set, shows as " << current;
    }
    expectFiniteOutput (*instance);
}

namespace
{
// One kind of damage to a saved chunk, applied with the given random source.
struct Damage
{
    const char* name;
    std::function<void (juce::MemoryBlock&, juce::Random&)> apply;
};

void overwriteInt64 (juce::MemoryBlock& chunk, size_t offset, juce::uint64 value)
{
    if (offset + 8 <= chunk.getSize())
        for (size_t i = 0; i < 8; ++i)
            static_cast<juce::uint8*> (chunk.getData())[offset + i] = static_cast<juce::uint8> (value >> (8 * i));
}

const std::vector<Damage>& damages()
{
    static const std::vector<Damage> table {
        { "flipped bits", [] (juce::MemoryBlock& c, juce::Random& r) {
             for (int n = 1 + r.nextInt (4); --n >= 0;)
                 static_cast<juce::uint8*> (c.getData())[r.nextInt (static_cast<int> (c.getSize()))] ^= static_cast<juce::uint8> (1 << r.nextInt (8));
         } },
        { "replaced byte", [] (juce::MemoryBlock& c, juce::Random& r) {
             static_cast<juce::uint8*> (c.getData())[r.nextInt (static_cast<int> (c.getSize()))] = static_cast<juce::uint8> (r.nextInt (256));
         } },
        { "cut short", [] (juce::MemoryBlock& c, juce::Random& r) { c.setSize (static_cast<size_t> (r.nextInt (static_cast<int> (c.getSize())))); } },
        { "trailer size rewritten", [] (juce::MemoryBlock& c, juce::Random& r) {
             // Where the framework's VST3 trailer keeps its private data's size; for
             // LV2 these are the last bytes of the XML text.
             overwriteInt64 (c, c.getSize() - 23, static_cast<juce::uint64> (r.nextInt64()) >> r.nextInt (64));
         } },
        { "XML length rewritten", [] (juce::MemoryBlock& c, juce::Random& r) {
             for (size_t i = 4; i < 8 && i < c.getSize(); ++i)
                 static_cast<juce::uint8*> (c.getData())[i] = static_cast<juce::uint8> (r.nextInt (256));
         } },
        { "non-ASCII byte in the text", [] (juce::MemoryBlock& c, juce::Random& r) {
             // A UTF-8 lead or continuation byte, the framework's parser decodes it past its neighbours.
             const int size = static_cast<int> (c.getSize());
             if (size > 8)
                 static_cast<juce::uint8*> (c.getData())[8 + r.nextInt (size - 8)] = static_cast<juce::uint8> (0x80 + r.nextInt (128));
         } },
    };
    return table;
}

// Tries per kind of damage and format: a fixed sample in the suite; the fuzz
// target raises it. With PLIM_STATE_FUZZ_FORK set each try runs in a child
// process and crashes are counted instead of ending the run (VST3, see below).
int fuzzTries()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("PLIM_STATE_FUZZ_TRIES", "200");
    return juce::jmax (1, text.getIntValue());
}

// Only the VST3 host survives a fork: the LV2 host's state call waits for a
// thread the child does not have. LV2 tries run in the process, where any crash
// ends the run.
bool fuzzInChildren (const Format& format)
{
    return juce::SystemStats::getEnvironmentVariable ("PLIM_STATE_FUZZ_FORK", {}).isNotEmpty()
           && juce::String (format.name) == "VST3";
}

} // namespace

class HostedState : public Hosted
{
protected:
    void SetUp() override
    {
        Hosted::SetUp();
        if (HasFatalFailure())
            return;
        instance = instantiate();
        ASSERT_NE (instance, nullptr);
        prepareAt (*instance, 0.645f);
        settle (*instance);
        instance->getStateInformation (hostState);
        chunk = GetParam().state.chunkOf (hostState);
        ASSERT_GT (chunk.getSize(), 16u) << "the plug-in's chunk inside the host's state";
        knob (*instance)->setValueNotifyingHost (0.2f);
        settle (*instance);
    }

    void load (const juce::MemoryBlock& pluginChunk)
    {
        const auto state = GetParam().state.withChunk (hostState, pluginChunk);
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    // The instance still answers, holds a usable knob and processes finite audio.
    void expectHealthy (const juce::String& what)
    {
        const float value = knob (*instance)->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << what << ": " << value;
        auto audio = demo (0.05);
        run (*instance, audio);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << what;
    }

    // The knob as the plug-in itself holds it, read from its own saved chunk: an LV2 host
    // shows its port value, which a state without port values leaves as it was.
    float pluginKnob() const
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        const auto own = GetParam().state.chunkOf (state);
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), static_cast<int> (own.getSize())))
            if (const auto* param = xml->getChildByAttribute ("id", "plim"))
                return static_cast<float> (param->getDoubleAttribute ("value", -100.0)) / 100.0f;
        return -1.0f;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock hostState, chunk;
};

TEST_P (HostedState, ATrailerSizeLargerThanTheChunkIsIgnored)
{
    // The framework's VST3 wrapper appends its bypass flag behind the plug-in's
    // XML: a zero word, the flag as a tree, its 64-bit size and a magic string.
    if (juce::String (GetParam().name) != "VST3")
        GTEST_SKIP() << "only the VST3 wrapper adds a trailer";

    ASSERT_EQ (chunk.getSize(), 154u);
    juce::uint64 stored = 0;
    std::memcpy (&stored, static_cast<const char*> (chunk.getData()) + 131, 8);
    ASSERT_EQ (stored, 29u);

    auto damaged = chunk;
    overwriteInt64 (damaged, 131, 16777216);
    load (damaged);
    expectHealthy ("size 16777216");
    settle (*instance);
    EXPECT_NEAR (pluginKnob(), 0.645f, 0.0011f) << "the plug-in's own part still restores";
}

TEST_P (HostedState, DeepNestingIsRefusedInBothFormats)
{
    load (deeplyNestedState (30000));
    settle (*instance);
    EXPECT_NEAR (pluginKnob(), 0.2f, 1e-6f) << "refused, the knob stays";
    expectHealthy ("30000 levels");
}

TEST_P (HostedState, StatesWeCannotHaveWrittenAreRefusedInBothFormats)
{
    // The framework's parser crashes on the first (stack), reads past the second
    // (under AddressSanitizer); the rest are their neighbours.
    const std::string zero (1, '\0');
    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "overlong '<', 99999 levels", overlongNestedState (99999) },
        { "four-byte lead before the terminator", leadByteBeforeTheEndState() },
        { "two-byte lead before the terminator", packedXmlBytes (std::string (R"(<STATE><PARAM id="plim" value="5)") + "\xC3" + zero) },
        { "valid UTF-8 in a value", packedXmlBytes ("<STATE><PARAM id=\"plim\" value=\"8\xC3\xA9\"/></STATE>" + zero) },
        { "a quote left open", packedXmlBytes (R"(<STATE><PARAM id="plim" value="5)" + zero) },
    };

    const bool vst3 = juce::String (GetParam().name) == "VST3";
    for (const auto& c : cases)
    {
        load (c.chunk);
        settle (*instance);
        EXPECT_NEAR (pluginKnob(), 0.2f, 1e-6f) << c.name << ": refused, the knob stays";
        if (vst3)
        {
            EXPECT_EQ (rawvst3::setComponentState (*instance, c.chunk), rawvst3::StateAnswer::refused) << c.name;
        }
        expectHealthy (c.name);
    }

    if (vst3)
    {
        EXPECT_EQ (rawvst3::setComponentState (*instance, chunk), rawvst3::StateAnswer::taken) << "the intact chunk";
    }
    load (chunk);
    settle (*instance);
    EXPECT_NEAR (pluginKnob(), 0.645f, 0.0011f) << "an intact chunk still restores";
}

TEST_P (HostedState, DamagedChunksNeverCrashOrPoisonTheKnob)
{
    const int tries = fuzzTries();
    for (const auto& damage : damages())
    {
        juce::Random random (0x5eed + static_cast<int> (&damage - damages().data()));
        int crashed = 0;
        for (int attempt = 0; attempt < tries; ++attempt)
        {
            auto damaged = chunk;
            damage.apply (damaged, random);
            if (! fuzzInChildren (GetParam()))
            {
                load (damaged);
                continue;
            }
            if (const auto child = ::fork(); child == 0)
            {
                load (damaged);
                ::_exit (0);
            }
            else
            {
                int status = 0;
                ::waitpid (child, &status, 0);
                crashed += (WIFEXITED (status) && WEXITSTATUS (status) == 0) ? 0 : 1;
            }
        }
        std::printf ("%s, %s: %d tries, %d crashed\n", GetParam().name, damage.name, tries, crashed);
        EXPECT_EQ (crashed, 0) << damage.name;
        expectHealthy (damage.name);
    }

    load (chunk);
    settle (*instance);
    EXPECT_NEAR (pluginKnob(), 0.645f, 0.0011f) << "an intact chunk still restores afterwards";
}

TEST_P (HostedState, LengthPrefixesBeyondTheTextAreRefused)
{
    // The framework's state string is "<bytes>.<base 64>"; its decoder allocated whatever
    // the prefix claimed (or threw for a negative one, which ended the host).
    if (juce::String (GetParam().name) != "LV2")
        GTEST_SKIP() << "only the LV2 state is a length-prefixed string";

    const auto intact = chunk.toBase64Encoding();
    const auto payload = intact.fromFirstOccurrenceOf (".", false, false);
    const auto bytes = static_cast<int> (chunk.getSize());
    // the bytes the payload's characters can hold, and one more
    const auto capacity = payload.length() * 6 / 8;

    struct Case
    {
        juce::String text;
        bool restores;
    };
    const auto withPrefix = [&] (const juce::String& prefix) { return prefix + payload; };
    const Case cases[] {
        { withPrefix (juce::String (bytes) + "."), true },
        { withPrefix (juce::String (capacity) + "."), true },
        { withPrefix ("-1."), false },
        { withPrefix ("3000000000."), false },
        { withPrefix ("4000000000."), false },
        { withPrefix ("2147483647."), false },
        { withPrefix (juce::String (capacity + 1) + "."), false },
        { withPrefix ("+" + juce::String (bytes) + "."), false },
        { withPrefix (" " + juce::String (bytes) + "."), false },
        { withPrefix ("99999999999999999999."), false },
        { withPrefix ("."), false },
        { withPrefix (""), false },
        // a saved state string is plain ASCII
        { withPrefix (juce::String (bytes) + ".") + juce::String::fromUTF8 ("\xc3\xa9"), false },
    };
    for (const auto& c : cases)
    {
        // The host's port may already read 0.2 while the plug-in holds a restored value:
        // move it, so the plug-in hears 0.2 again.
        for (const float value : { 0.25f, 0.2f })
        {
            knob (*instance)->setValueNotifyingHost (value);
            settle (*instance);
        }
        const auto state = lv2WithStateString (hostState, c.text);
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        settle (*instance);
        const auto shown = c.text.substring (0, 24);
        EXPECT_NEAR (pluginKnob(), c.restores ? 0.645f : 0.2f, 0.0011f) << "\"" << shown << "...\"";
        expectHealthy (shown);
    }
}

TEST_P (HostedState, AStateSavedBeforeTheKnobWasAPortRestoresIt)
{
    // Saved by the build in which the knob was a patch property, at 85 (in an Ardour
    // session's plug-in state): no port value, only the plug-in's own string.
    if (juce::String (GetParam().name) != "LV2")
        GTEST_SKIP() << "the VST3 state did not change";

    const auto saved = juce::File (PLIM_FIXTURES).getChildFile ("lv2/state-string-knob-85.txt").loadFileAsString().trim();
    ASSERT_TRUE (saved.isNotEmpty());
    const auto state = lv2WithStateString (hostState, saved);
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    settle (*instance);
    EXPECT_NEAR (pluginKnob(), 0.85f, 0.0011f);
    expectHealthy ("the landed build's state");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::ValuesIn (formats()),
                          [] (const auto& info) { return std::string (info.param.name); });

INSTANTIATE_TEST_SUITE_P (Formats, Hosted, ::testing::ValuesIn (formats()),
                          [] (const auto& info) { return std::string (info.param.name); });
