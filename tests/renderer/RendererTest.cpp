#include "Render.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::File renderer { PLIM_BINARY_DIR "/plim-render" };

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CTest runs each case as its own process, several at once: the folder
        // carries the case's name and the process id so no two cases share one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name = juce::String ("plim-render-") + info->name() + "-" + juce::String (static_cast<int> (::getpid()));
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, "", false);
        ASSERT_TRUE (folder.createDirectory().wasOk()) << folder.getFullPathName();
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A short stereo test signal: noise bursts with a tail, deterministic.
    static juce::AudioBuffer<float> testSignal (int channels, int length)
    {
        juce::Random random (99);
        juce::AudioBuffer<float> audio (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
            {
                const float envelope = std::exp (-static_cast<float> (i % 12000) / 1500.0f);
                audio.setSample (c, i, 0.8f * envelope * (random.nextFloat() * 2.0f - 1.0f));
            }
        return audio;
    }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio, int bits, double rate = 48000.0)
    {
        const auto file = folder.getChildFile (name);
        std::unique_ptr<juce::AudioFormat> format;
        if (name.endsWith (".aiff"))
            format = std::make_unique<juce::AiffAudioFormat>();
        else if (name.endsWith (".flac"))
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), rate, static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return file;
    }

    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    static juce::AudioBuffer<float> readAll (const juce::File& file)
    {
        auto reader = open (file);
        juce::AudioBuffer<float> audio;
        if (reader != nullptr)
        {
            audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        }
        return audio;
    }

    struct Run
    {
        int exitCode;
        juce::String output;
    };

    Run runRenderer (juce::StringArray args) const
    {
        args.insert (0, renderer.getFullPathName());
        juce::ChildProcess child;
        if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return { -1, "could not start" };
        const auto text = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        return { static_cast<int> (child.getExitCode()), text };
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getFileName());
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
};
} // namespace

TEST_F (RendererTest, BypassedRenderIsTheInputAlignedOrDelayedByTheLatency)
{
    const auto input = testSignal (2, 30000);
    const auto in = write ("in.wav", input, 32);

    for (const bool keep : { false, true })
    {
        plim::RenderOptions options;
        options.input = in;
        options.output = folder.getChildFile (keep ? "kept.wav" : "aligned.wav");
        options.bypass = true;
        options.keepLatency = keep;
        options.blockSize = 333;
        const auto result = plim::render (options);
        ASSERT_TRUE (result.ok) << result.error;

        const auto out = readAll (options.output);
        ASSERT_EQ (out.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (out.getNumChannels(), 2);
        const int shift = keep ? result.report.latencySamples : 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (c, i), i < shift ? 0.0f : input.getSample (c, i - shift)) << keep << " " << c << " " << i;
    }
}

TEST_F (RendererTest, WritesWavAtTheInputsBitDepth)
{
    struct Case
    {
        const char* name;
        int bits;
        int channels;
        int expectedBits;
    };
    const Case cases[] = {
        { "float.wav", 32, 2, 32 },
        { "pcm16.wav", 16, 1, 16 },
        { "pcm24.aiff", 24, 2, 24 },
        { "pcm16.flac", 16, 2, 16 },
    };

    for (const auto& c : cases)
    {
        const auto input = testSignal (c.channels, 9000);
        plim::RenderOptions options;
        options.input = write (c.name, input, c.bits);
        options.output = folder.getChildFile (juce::String (c.name) + ".out.wav");
        options.knob = 70.0f;
        const auto result = plim::render (options);
        ASSERT_TRUE (result.ok) << c.name << ": " << result.error;

        const auto reader = open (options.output);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (static_cast<int> (reader->bitsPerSample), c.expectedBits) << c.name;
        EXPECT_EQ (reader->usesFloatingPointData, c.expectedBits == 32) << c.name;
        EXPECT_EQ (static_cast<int> (reader->numChannels), c.channels) << c.name;
        EXPECT_EQ (reader->lengthInSamples, input.getNumSamples()) << c.name;
        EXPECT_EQ (reader->sampleRate, 48000.0) << c.name;
    }
}

TEST_F (RendererTest, ReportNamesTheFigures)
{
    plim::RenderOptions options;
    options.input = write ("in.wav", testSignal (2, 48000), 24);
    options.output = folder.getChildFile ("out.wav");
    const auto result = plim::render (options);
    ASSERT_TRUE (result.ok) << result.error;

    const auto& r = result.report;
    EXPECT_EQ (r.source, "in.wav");
    EXPECT_EQ (r.numChannels, 2);
    EXPECT_EQ (r.numSamples, 48000);
    EXPECT_EQ (r.sampleRate, 48000.0);
    EXPECT_NEAR (r.inputPeakDb, -2.0f, 1.5f);
    EXPECT_TRUE (std::isfinite (r.inputLufs));
    EXPECT_TRUE (std::isfinite (r.outputLufs));

    const auto text = plim::formatReport (r);
    for (const char* line : { "input", "length", "rate", "channels", "latency", "input peak", "max reduction",
                              "final make-up", "loudness in", "loudness out", "difference" })
        EXPECT_TRUE (text.contains (line)) << line;
}

TEST_F (RendererTest, CommandLineRendersTheDemo)
{
    const auto out = folder.getChildFile ("demo.wav");
    const auto run = runRenderer ({ "--demo", out.getFullPathName(), "--plim", "60" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("built-in demo")) << run.output;
    EXPECT_TRUE (run.output.contains ("loudness out")) << run.output;
    EXPECT_FALSE (run.output.contains ("[#")) << "no progress bar when stderr is not a terminal";

    const auto reader = open (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_NEAR (static_cast<double> (reader->lengthInSamples) / 48000.0, 20.0, 0.5);
    EXPECT_EQ (filesInFolder(), juce::StringArray ("demo.wav"));
}

TEST_F (RendererTest, HelpVersionAndQuiet)
{
    const auto help = runRenderer ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.contains ("--keep-latency"));

    const auto version = runRenderer ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_TRUE (version.output.contains ("0.1.2"));

    const auto in = write ("in.wav", testSignal (1, 4000), 16);
    const auto quiet = runRenderer ({ "--quiet", in.getFullPathName(), folder.getChildFile ("q.wav").getFullPathName() });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_TRUE (quiet.output.isEmpty()) << quiet.output;
}

TEST_F (RendererTest, EveryBadRequestIsOneLineExitTwoAndNoFile)
{
    const auto in = write ("in.wav", testSignal (2, 4000), 16);
    const auto surround = write ("six.wav", testSignal (6, 4000), 16);
    const auto existing = write ("exists.wav", testSignal (1, 100), 16);
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio");
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto subfolder = folder.getChildFile ("sub.wav");
    ASSERT_TRUE (subfolder.createDirectory().wasOk());

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* mentions;
    };
    const Case cases[] = {
        { "missing input", { folder.getChildFile ("nope.wav").getFullPathName(), out }, "not found" },
        { "input is a folder", { folder.getFullPathName(), out }, "a folder" },
        { "input is a FIFO, which must not block", { fifo.getFullPathName(), out }, "FIFO" },
        { "input is a device", { "/dev/zero", out }, "character device" },
        { "output is a device, even with --force", { "--force", in.getFullPathName(), "/dev/null" }, "character device" },
        { "output is a folder, even with --force", { "--force", in.getFullPathName(), subfolder.getFullPathName() }, "a folder" },
        { "knob written as a range", { "--plim", "1-2", in.getFullPathName(), out }, "--plim" },
        { "unsupported input", { text.getFullPathName(), out }, "unsupported" },
        { "too many channels", { surround.getFullPathName(), out }, "channels" },
        { "output is the input", { in.getFullPathName(), in.getFullPathName() }, "is the input" },
        { "output exists", { in.getFullPathName(), existing.getFullPathName() }, "--force" },
        { "missing folder", { in.getFullPathName(), folder.getChildFile ("no/such/out.wav").getFullPathName() }, "folder" },
        { "unwritable folder", { in.getFullPathName(), "/proc/plim-out.wav" }, "/proc" },
        { "knob too high", { "--plim", "101", in.getFullPathName(), out }, "--plim" },
        { "knob negative", { "--plim", "-1", in.getFullPathName(), out }, "--plim" },
        { "knob not a number", { "--plim", "loud", in.getFullPathName(), out }, "--plim" },
        { "knob nan", { "--plim", "nan", in.getFullPathName(), out }, "--plim" },
        { "knob missing", { in.getFullPathName(), out, "--plim" }, "--plim" },
        { "block zero", { "--block", "0", in.getFullPathName(), out }, "--block" },
        { "block huge", { "--block", "1000000", in.getFullPathName(), out }, "--block" },
        { "block fractional", { "--block", "12.5", in.getFullPathName(), out }, "--block" },
        { "unknown option", { "--louder", in.getFullPathName(), out }, "--louder" },
        { "no output", { in.getFullPathName() }, "expected" },
    };

    const auto before = filesInFolder();
    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.args);
        EXPECT_EQ (run.exitCode, 2) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.mentions)) << c.what << ": " << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << c.what << ": " << run.output;
        EXPECT_EQ (filesInFolder(), before) << c.what;
    }
    EXPECT_EQ (existing.getSize(), write ("again.wav", testSignal (1, 100), 16).getSize()) << "existing output untouched";
    struct stat device
    {
    };
    EXPECT_TRUE (::stat ("/dev/null", &device) == 0 && S_ISCHR (device.st_mode)) << "/dev/null is still a device";
}

namespace
{
// Offset of a WAV file's "data" chunk header.
size_t dataChunkOffset (const juce::MemoryBlock& wav)
{
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (wav.getData()) + i, "data", 4) == 0)
            return i;
    return 0;
}

void writeLittleEndian32 (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (block.getData())[offset + i] = static_cast<juce::uint8> (value >> (8 * i));
}

// The number after `word` in `text`, or -1.
juce::int64 numberAfter (const juce::String& text, const juce::String& word)
{
    const int at = text.indexOf (word);
    return at < 0 ? -1 : text.substring (at + word.length()).trimStart().getLargeIntValue();
}
} // namespace

TEST_F (RendererTest, DamagedInputsRenderAsFarAsTheyReachWithOneWarning)
{
    // Bypassed, so the output must be the input sample for sample as far as the
    // file holds it, and no longer.
    const auto signal = testSignal (2, 48000);
    struct Case
    {
        const char* name;
        juce::String file;
        juce::int64 promised, held; // held -1: whatever the decoder finds, fewer than promised
    };
    std::vector<Case> cases;

    auto pcm = [&] (const char* name, int frames, std::function<void (juce::MemoryBlock&)> damage, juce::int64 promised,
                    juce::int64 held) {
        juce::AudioBuffer<float> part (2, frames);
        for (int c = 0; c < 2; ++c)
            part.copyFrom (c, 0, signal, c, 0, frames);
        juce::MemoryBlock bytes;
        const auto file = write (juce::String (name).replaceCharacter (' ', '-') + ".wav", part, 16);
        file.loadFileAsData (bytes);
        damage (bytes);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        cases.push_back ({ name, file.getFullPathName(), promised, held });
        return bytes.getSize();
    };

    const auto small = pcm (
        "data size 0xFFFFFFF0", 101, [] (juce::MemoryBlock& b) { writeLittleEndian32 (b, dataChunkOffset (b) + 4, 0xfffffff0u); },
        0xfffffff0 / 4, 101);
    EXPECT_EQ (small, 508u) << "the file of the case as reported";
    pcm (
        "data size twice the data", 4800, [] (juce::MemoryBlock& b) { writeLittleEndian32 (b, dataChunkOffset (b) + 4, 4800 * 4 * 2); },
        9600, 4800);
    pcm (
        "cut inside the data", 4000, [] (juce::MemoryBlock& b) { b.setSize (dataChunkOffset (b) + 8 + 1000 * 4 + 2); }, 4000, 1000);

    {
        juce::MemoryBlock flac;
        write ("whole.flac", signal, 16).loadFileAsData (flac);
        flac.setSize (flac.getSize() / 2);
        const auto file = folder.getChildFile ("cut.flac");
        file.replaceWithData (flac.getData(), flac.getSize());
        cases.push_back ({ "FLAC cut in half", file.getFullPathName(), 48000, -1 });
    }

    for (const auto& c : cases)
    {
        const auto output = folder.getChildFile ("rendered.wav");
        const auto run = runRenderer ({ "--bypass", "--quiet", "--force", c.file, output.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << c.name << ": one line: " << run.output;
        EXPECT_TRUE (run.output.contains ("truncated")) << c.name << ": " << run.output;
        EXPECT_EQ (numberAfter (run.output, "promises"), c.promised) << c.name << ": " << run.output;
        const auto held = numberAfter (run.output, "holds");
        if (c.held >= 0)
            EXPECT_EQ (held, c.held) << c.name << ": " << run.output;
        else
            EXPECT_TRUE (held > 0 && held < c.promised) << c.name << ": " << run.output;

        const auto rendered = readAll (output);
        ASSERT_EQ (rendered.getNumSamples(), held) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                ASSERT_NEAR (rendered.getSample (ch, i), signal.getSample (ch, i), 2.0f / 32768.0f) << c.name << " " << ch << " " << i;
    }
}

TEST_F (RendererTest, LongOutputNamesWorkUpToTheFileSystemsLimit)
{
    const auto in = write ("in.wav", testSignal (1, 2000), 16);
    const auto longest = static_cast<int> (::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX));
    ASSERT_GT (longest, 20);

    const auto fits = folder.getChildFile (juce::String::repeatedString ("n", longest - 4) + ".wav");
    const auto run = runRenderer ({ "--quiet", in.getFullPathName(), fits.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (readAll (fits).getNumSamples(), 2000);

    const auto tooLong = folder.getChildFile (juce::String::repeatedString ("n", longest - 3) + ".wav");
    const auto refused = runRenderer ({ "--quiet", in.getFullPathName(), tooLong.getFullPathName() });
    EXPECT_EQ (refused.exitCode, 2) << refused.output;
    EXPECT_TRUE (refused.output.contains ("at most " + juce::String (longest))) << refused.output;
    EXPECT_EQ (filesInFolder(), juce::StringArray ("in.wav", fits.getFileName())) << "no temporary file left behind";
}

TEST_F (RendererTest, SixtyFourBitFloatInputIsReadAndWrittenAsThirtyTwo)
{
    const int frames = 3000;
    juce::MemoryBlock wav;
    {
        juce::MemoryOutputStream out (wav, false);
        out.write ("RIFF", 4);
        out.writeInt (36 + frames * 16);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (3); // IEEE float
        out.writeShort (2);
        out.writeInt (48000);
        out.writeInt (48000 * 16);
        out.writeShort (16);
        out.writeShort (64);
        out.write ("data", 4);
        out.writeInt (frames * 16);
        juce::Random random (64);
        for (int i = 0; i < frames * 2; ++i)
            out.writeDouble (random.nextDouble() * 1.6 - 0.8);
    }
    const auto in = folder.getChildFile ("double.wav");
    in.replaceWithData (wav.getData(), wav.getSize());
    const auto out = folder.getChildFile ("out.wav");

    const auto run = runRenderer ({ "--bypass", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("32-bit float WAV, from 64-bit input")) << run.output;

    const auto reader = open (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    const auto rendered = readAll (out);
    ASSERT_EQ (rendered.getNumSamples(), frames);
    juce::MemoryInputStream samples (static_cast<const char*> (wav.getData()) + 44, static_cast<size_t> (frames) * 16, false);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (rendered.getSample (c, i), static_cast<float> (samples.readDouble())) << c << " " << i;
}

TEST_F (RendererTest, DescribeNamesTheAaxPropertiesAsTheSdkNumbersThem)
{
    const auto run = runRenderer ({ "--describe" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("multi-mono (304)=true")) << run.output;
    EXPECT_TRUE (run.output.contains ("observes-transport-state (309)=true")) << run.output;
    EXPECT_FALSE (run.output.contains ("always-process")) << run.output;
}

TEST_F (RendererTest, ForceReplacesAnExistingOutput)
{
    const auto in = write ("in.wav", testSignal (2, 6000), 16);
    const auto out = write ("out.wav", testSignal (1, 10), 16);
    const auto run = runRenderer ({ "--force", "--quiet", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (readAll (out).getNumSamples(), 6000);
}

TEST (RendererOptions, ParsesValuesAndDefaults)
{
    const auto cwd = juce::File ("/tmp");
    const auto defaults = plim::parseCommandLine ({ "a.wav", "b.wav" }, cwd);
    ASSERT_EQ (defaults.action, plim::ParsedCommand::Action::render);
    EXPECT_EQ (defaults.options.knob, 30.0f);
    EXPECT_EQ (defaults.options.blockSize, 512);
    EXPECT_FALSE (defaults.options.bypass || defaults.options.keepLatency || defaults.options.force);
    EXPECT_EQ (defaults.options.input, juce::File ("/tmp/a.wav"));

    const auto full = plim::parseCommandLine ({ "--plim", "42.5", "--block", "64", "--bypass", "--keep-latency", "--force", "x.flac", "y.wav" }, cwd);
    ASSERT_EQ (full.action, plim::ParsedCommand::Action::render);
    EXPECT_EQ (full.options.knob, 42.5f);
    EXPECT_EQ (full.options.blockSize, 64);
    EXPECT_TRUE (full.options.bypass && full.options.keepLatency && full.options.force);

    const auto edges = plim::parseCommandLine ({ "--plim", "100", "--block", "1", "--demo", "o.wav" }, cwd);
    ASSERT_EQ (edges.action, plim::ParsedCommand::Action::render);
    EXPECT_TRUE (edges.options.demo);
    EXPECT_EQ (edges.options.output, juce::File ("/tmp/o.wav"));
}
