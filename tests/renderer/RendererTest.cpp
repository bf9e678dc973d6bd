/*
 * Tests the renderer from both sides: in-process through plim::render and plim::parseCommandLine,
 * and as a child process whose exit code, printed text and leftover files are checked. The fixture
 * gives each case its own folder, writes inputs there with JUCE's writers and reads results back
 * as WAV. Cases that need a broken file write a good one first and then patch its bytes. Two cases
 * start the program without waiting for it, to signal it or to limit its memory. Listing the
 * folder afterwards shows whether a failed render left anything behind.
 */
#include "DemoSnare.h"
#include "Render.h"
#include "ChildProgram.h"
#include "RenderOptions.h"
#include "WavBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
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

    // GoogleTest calls this after a failed ASSERT in the body as well, so the folder goes whatever
    // the outcome.
    void TearDown() override { folder.deleteRecursively(); }

    // A short stereo test signal: noise bursts with a tail, deterministic.
    static juce::AudioBuffer<float> testSignal (int channels, int length)
    {
        // The fixed seed makes the noise repeatable, but it is drawn channel after channel:
        // channel 1 starts where channel 0 stopped, so its samples depend on length. Two signals
        // of different lengths share a beginning in channel 0 only.
        juce::Random random (99);
        juce::AudioBuffer<float> audio (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
            {
                // A new burst starts every 12000 samples, a quarter of a second at 48 kHz, and
                // falls by a factor of e every 1500. It is down to exp(-8), about 0.0003, when the
                // next one begins. The envelope never exceeds 1, so no sample exceeds 0.8.
                const float envelope = std::exp (-static_cast<float> (i % 12000) / 1500.0f);
                audio.setSample (c, i, 0.8f * envelope * (random.nextFloat() * 2.0f - 1.0f));
            }
        return audio;
    }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio, int bits, double rate = 48000.0)
    {
        const auto file = folder.getChildFile (name);
        // The suffix alone picks the format, and any name that is neither .aiff nor .flac becomes
        // a WAV.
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
        // EXPECT, because an ASSERT returns without a value and this method has to return a file.
        EXPECT_NE (writer, nullptr) << name;
        if (writer != nullptr)
        {
            // The writer takes over the stream only when it was created, so the unique_ptr lets go
            // only now. The writer is destroyed as this method returns, which completes the header
            // and closes the file before the caller opens it.
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return file;
    }

    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader owns the input stream, and the true has JUCE delete the stream if no reader
        // can be made. Only WAV is understood here, which suits the renderer's outputs and the WAV
        // inputs that are read back.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    static juce::AudioBuffer<float> readAll (const juce::File& file)
    {
        auto reader = open (file);
        juce::AudioBuffer<float> audio;
        // A file that cannot be opened gives an empty buffer and no failure here, so it takes a
        // length check in the caller to expose it.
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

    // Returns the exit code with stdout and stderr merged into one text, so a check on the output
    // covers both. A child that could not be started gives exit code -1, which no case expects.
    Run runRenderer (juce::StringArray args) const
    {
        args.insert (0, renderer.getFullPathName());
        juce::ChildProcess child;
        if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return { -1, "could not start" };
        // The output is read to its end before the wait. The other way round, a child that filled
        // the pipe would block on its write while this process waited for it to exit.
        const auto text = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        return { static_cast<int> (child.getExitCode()), text };
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getFileName());
        // The first pass leaves hidden entries out and this one adds the hidden files, so a
        // leftover dot file such as a temporary output shows up in the list, and shows up once.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getFileName());
        // Directory order is arbitrary; sorting lets callers compare the list with a fixed one.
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
        // 30000 samples are 90 blocks of 333 and 30 more, so the input does not end on a block
        // boundary.
        options.blockSize = 333;
        const auto result = plim::render (options);
        ASSERT_TRUE (result.ok) << result.error;

        const auto out = readAll (options.output);
        ASSERT_EQ (out.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (out.getNumChannels(), 2);
        // With the latency kept, output sample i is input sample i - shift and the first shift
        // samples are silent. The length stays that of the input, so its last shift samples do not
        // appear. Both files are 32-bit float and the render is bypassed, so the comparison can be
        // exact.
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
    // The inputs differ in container, depth and channel count, while each output is opened by the
    // WAV-only reader. Only the 32-bit case is expected to come out as floating point.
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
    // testSignal stays within 0.8, which is -1.94 dB. The random peak can lie somewhat below that,
    // hence the wide tolerance.
    EXPECT_NEAR (r.inputPeakDb, -2.0f, 1.5f);
    EXPECT_TRUE (std::isfinite (r.inputLufs));
    EXPECT_TRUE (std::isfinite (r.outputLufs));

    const auto text = plim::formatReport (r);
    for (const char* line : { "input", "length", "rate", "channels", "latency", "input peak", "output peak", "max reduction",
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
    // The exact list also shows that no temporary file stayed behind.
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
    // The text holds stdout and stderr, so an empty one means that neither stream was written to.
    const auto quiet = runRenderer ({ "--quiet", in.getFullPathName(), folder.getChildFile ("q.wav").getFullPathName() });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_TRUE (quiet.output.isEmpty()) << quiet.output;
}

TEST_F (RendererTest, EveryBadRequestIsOneLineExitTwoAndNoFile)
{
    const auto in = write ("in.wav", testSignal (2, 4000), 16);
    const auto surround = write ("six.wav", testSignal (6, 4000), 16);
    const auto existing = write ("exists.wav", testSignal (1, 100), 16);
    // The name ends in .wav so that only the content can give it away.
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio");
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto fifo = folder.getChildFile ("pipe.wav");
    // Nothing opens the other end of this pipe. A plain blocking open for reading would wait on it
    // for good, and runRenderer with it, since it reads until the child closes its output.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto subfolder = folder.getChildFile ("sub.wav");
    ASSERT_TRUE (subfolder.createDirectory().wasOk());

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* mentions;
    };
    // Each request has one thing wrong with it, and the last field is a fragment the message must
    // contain, mostly the option or the kind of file at fault. /proc serves as the unwritable
    // folder because it refuses new files even to root, where permission bits would not stop the
    // write.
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

    // Taken once the inputs exist and before the first run. Comparing against it after each case
    // catches an added file as well as a removed one, and names the case that did it.
    const auto before = filesInFolder();
    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.args);
        EXPECT_EQ (run.exitCode, 2) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.mentions)) << c.what << ": " << run.output;
        // trimEnd drops the final newline, so one found after that means a second line.
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << c.what << ": " << run.output;
        EXPECT_EQ (filesInFolder(), before) << c.what;
    }
    // The list compares names only, so the size is checked here against a fresh file made from the
    // same signal. That file is written after the loop because it would change the list.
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
    // The search starts behind the 12 bytes of "RIFF", the size and "WAVE", and stops while a
    // whole 8-byte chunk header still fits. It goes byte by byte and not from chunk to chunk, so
    // it does not depend on the sizes in the file. A result of 0 means not found, as a real match
    // is at 12 or later.
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (wav.getData()) + i, "data", 4) == 0)
            return i;
    return 0;
}

void writeLittleEndian32 (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    // Lowest byte first whatever the host's own order: 0xfffffff0 is stored as f0 ff ff ff. The
    // caller must leave four bytes from offset on inside the block.
    for (size_t i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (block.getData())[offset + i] = static_cast<juce::uint8> (value >> (8 * i));
}

// The number after `word` in `text`, or -1.
juce::int64 numberAfter (const juce::String& text, const juce::String& word)
{
    // Uses the first occurrence of word, skips the blanks behind it and reads digits up to the
    // first other character: "promises 9600 frames" gives 9600.
    const int at = text.indexOf (word);
    return at < 0 ? -1 : text.substring (at + word.length()).trimStart().getLargeIntValue();
}

void writeBigEndian32 (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    // Highest byte first, as AIFF stores its numbers: 0x7fffffff becomes 7f ff ff ff.
    for (size_t i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (block.getData())[offset + i] = static_cast<juce::uint8> (value >> (8 * (3 - i)));
}

// Offset of the first chunk named id, searching from byte 12.
size_t chunkOffset (const juce::MemoryBlock& file, const char* id)
{
    // Byte 12 suits AIFF as well as WAV, since "FORM", the size and "AIFF" also take 12 bytes. As
    // above, 0 means not found.
    for (size_t i = 12; i + 8 <= file.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (file.getData()) + i, id, 4) == 0)
            return i;
    return 0;
}

void insertBytes (juce::MemoryBlock& block, size_t offset, const juce::MemoryBlock& bytes)
{
    // Everything from offset on moves back, so offsets found earlier no longer hold. The size in
    // the file's own header is left as it was.
    block.insert (bytes.getData(), bytes.getSize(), offset);
}

// size is what the header claims and bodyBytes what really follows, so the two can be made to
// disagree. No pad byte is added after an odd body. writeInt stores the size lowest byte first,
// which fits WAV and not AIFF.
juce::MemoryBlock chunk (const char* id, juce::uint32 size, const char* body, size_t bodyBytes)
{
    juce::MemoryOutputStream out;
    out.write (id, 4);
    out.writeInt (static_cast<int> (size));
    out.write (body, bodyBytes);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (RendererTest, DamagedInputsAreRefusedOrRenderedAsFarAsTheyReachWithOneLine)
{
    // Each lying file is either refused (exit 2, no output) or rendered with a
    // warning naming the damage. Rendered bypassed, so the output must be the
    // input sample for sample as far as the file holds it, and no longer.
    const auto signal = testSignal (2, 48000);
    struct Case
    {
        const char* name;
        juce::String file;
        const char* refusal; // what a refusal names; nullptr: rendered with a truncation warning
        juce::int64 promised, held; // held -1: whatever the decoder finds, fewer than promised
    };
    std::vector<Case> cases;

    // Writes the first frames samples of signal as a sound 16-bit file, applies damage to its
    // bytes and puts them back. Because each file begins where signal begins, one comparison at
    // the end serves every rendered case. The case's name becomes the file name, so names have to
    // differ.
    auto damaged = [&] (const char* name, const char* extension, int frames, std::function<void (juce::MemoryBlock&)> damage) {
        juce::AudioBuffer<float> part (2, frames);
        for (int c = 0; c < 2; ++c)
            part.copyFrom (c, 0, signal, c, 0, frames);
        juce::MemoryBlock bytes;
        const auto file = write (juce::String (name).replaceCharacter (' ', '-') + extension, part, 16);
        file.loadFileAsData (bytes);
        damage (bytes);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file.getFullPathName();
    };
    auto truncated = [&] (const char* name, const char* extension, int frames, std::function<void (juce::MemoryBlock&)> damage,
                          juce::int64 promised, juce::int64 held) {
        cases.push_back ({ name, damaged (name, extension, frames, damage), nullptr, promised, held });
    };
    auto refused = [&] (const char* name, const char* extension, int frames, std::function<void (juce::MemoryBlock&)> damage,
                        const char* refusal) { cases.push_back ({ name, damaged (name, extension, frames, damage), refusal, 0, 0 }); };

    // The size field sits 4 bytes into the chunk header. A stereo 16-bit frame takes 4 bytes, so
    // this size promises 0xfffffff0 / 4 = 1073741820 frames where the file holds 101.
    truncated (
        "data size 0xFFFFFFF0", ".wav", 101, [] (juce::MemoryBlock& b) { writeLittleEndian32 (b, dataChunkOffset (b) + 4, 0xfffffff0u); },
        0xfffffff0 / 4, 101);
    // 4800 * 4 * 2 = 38400 bytes, which is 9600 frames of 4 bytes.
    truncated (
        "data size twice the data", ".wav", 4800,
        [] (juce::MemoryBlock& b) { writeLittleEndian32 (b, dataChunkOffset (b) + 4, 4800 * 4 * 2); }, 9600, 4800);
    // Keeps the 8-byte chunk header, 1000 whole frames and 2 bytes more, the left half of a frame.
    // That half must not count as held, while the untouched size field still promises 4000.
    truncated (
        "cut inside the data", ".wav", 4000, [] (juce::MemoryBlock& b) { b.setSize (dataChunkOffset (b) + 8 + 1000 * 4 + 2); }, 4000,
        1000);
    // SSND has 8 bytes of header and 8 of offset and block size before the samples, hence 16. The
    // extra byte is a piece of a frame that must not count.
    truncated (
        "AIFF cut in half", ".aiff", 4000, [] (juce::MemoryBlock& b) { b.setSize (chunkOffset (b, "SSND") + 16 + 2000 * 4 + 1); }, 4000,
        2000);
    // The frame count is 10 bytes into COMM, behind the id, the size and the 2-byte channel count.
    // This value is the largest a signed 32-bit integer can hold.
    truncated (
        "AIFF claiming 2^31-1 frames", ".aiff", 3000, [] (juce::MemoryBlock& b) { writeBigEndian32 (b, chunkOffset (b, "COMM") + 10, 0x7fffffffu); },
        0x7fffffff, 3000);
    // Compressed frames vary in size, so half the bytes do not tell how many samples survive. -1
    // asks only for more than none and fewer than 48000.
    truncated (
        "FLAC cut in half", ".flac", 48000, [] (juce::MemoryBlock& b) { b.setSize (b.getSize() / 2); }, 48000, -1);

    // 0x7ffffff0 is the 2147483632 in the message. Byte 72 is where JUCE's writer places this
    // chunk, so the expected text depends on what that writer puts before it.
    refused (
        "fmt chunk claiming 0x7FFFFFF0 bytes", ".wav", 500,
        [] (juce::MemoryBlock& b) { writeLittleEndian32 (b, chunkOffset (b, "fmt ") + 4, 0x7ffffff0u); }, "'fmt ' chunk at byte 72 claims 2147483632");
    // RIFF pads an odd chunk to an even length. Here the data chunk's header starts right after
    // the 3 body bytes, where the pad byte belongs.
    refused (
        "odd chunk without its pad byte", ".wav", 500,
        [] (juce::MemoryBlock& b) { insertBytes (b, dataChunkOffset (b), chunk ("LIST", 3, "abc", 3)); }, "no pad byte");
    // The chunk has no body at all and the data follows at once, so trusting its size would carry
    // a reader far past the data and the end of the file.
    refused (
        "unknown chunk of 0xFFFFFFFF bytes before the data", ".wav", 500,
        [] (juce::MemoryBlock& b) { insertBytes (b, dataChunkOffset (b), chunk ("abcd", 0xffffffffu, "", 0)); }, "claims 4294967295");
    refused (
        "metadata read whole claiming 0xFFFFFFF0 bytes after the data", ".wav", 500,
        [] (juce::MemoryBlock& b) {
            const auto bext = chunk ("bext", 0xfffffff0u, "xy", 2);
            b.append (bext.getData(), bext.getSize());
        },
        "'bext' chunk");
    refused (
        "metadata read whole, 5 MiB of it, after the data", ".wav", 500,
        [] (juce::MemoryBlock& b) {
            // Unlike the case before, this size is true: 5 << 20 = 5242880 zero bytes really
            // follow. The chunk is refused for its length alone.
            juce::MemoryBlock body (5u << 20, true);
            const auto cue = chunk ("cue ", static_cast<juce::uint32> (body.getSize()), static_cast<const char*> (body.getData()), body.getSize());
            b.append (cue.getData(), cue.getSize());
        },
        "more than such metadata can need");
    // Byte 8 of the chunk is the low byte of the format tag, where 3 means IEEE float. The bit
    // depth stays 16, and the two contradict each other.
    refused (
        "16-bit data tagged as float", ".wav", 500,
        [] (juce::MemoryBlock& b) { static_cast<juce::uint8*> (b.getData())[chunkOffset (b, "fmt ") + 8] = 3; }, "IEEE float with 16 bits");
    // Byte 20 holds the frame size, behind id, size, tag, channels, rate and byte rate. Two 16-bit
    // channels need 4 bytes, not 6.
    refused (
        "frames longer than the samples", ".wav", 500,
        [] (juce::MemoryBlock& b) { static_cast<juce::uint8*> (b.getData())[chunkOffset (b, "fmt ") + 20] = 6; }, "frames of 6 bytes");
    refused (
        "FLAC with 20 damaged bytes", ".flac", 48000,
        [] (juce::MemoryBlock& b) {
            // XOR with a value other than zero changes every byte it touches, so all 20 are sure
            // to differ. They start a third of the way into the file.
            for (size_t i = 0; i < 20; ++i)
                static_cast<juce::uint8*> (b.getData())[b.getSize() / 3 + i] ^= 0x5a;
        },
        "damaged FLAC");
    // The MD5 sum follows the 4 bytes of "fLaC", a 4-byte block header and 18 bytes of stream
    // information. Flipping one bit of its byte 5 leaves the audio intact, so only a comparison
    // with the decoded samples can find it.
    refused (
        "FLAC whose checksum does not match", ".flac", 4800,
        [] (juce::MemoryBlock& b) { static_cast<juce::uint8*> (b.getData())[4 + 4 + 18 + 5] ^= 0x01; }, "MD5 checksum");

    for (const auto& c : cases)
    {
        const auto output = folder.getChildFile ("rendered.wav");
        // All cases share this output name. A file left by the case before would make the next run
        // fail for an existing output, as --force is not given.
        output.deleteFile();
        const auto run = runRenderer ({ "--bypass", "--quiet", c.file, output.getFullPathName() });
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << c.name << ": one line: " << run.output;
        if (c.refusal != nullptr)
        {
            EXPECT_EQ (run.exitCode, 2) << c.name << ": " << run.output;
            EXPECT_TRUE (run.output.contains (c.refusal)) << c.name << ": " << run.output;
            EXPECT_FALSE (output.exists()) << c.name;
            continue;
        }

        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains ("truncated")) << c.name << ": " << run.output;
        EXPECT_EQ (numberAfter (run.output, "promises"), c.promised) << c.name << ": " << run.output;
        // The count is taken from the warning itself, and the output's length is then held against
        // it. That ties file and message together even for the FLAC case, whose count is not known
        // beforehand.
        const auto held = numberAfter (run.output, "holds");
        if (c.held >= 0)
            EXPECT_EQ (held, c.held) << c.name << ": " << run.output;
        else
            EXPECT_TRUE (held > 0 && held < c.promised) << c.name << ": " << run.output;

        const auto rendered = readAll (output);
        ASSERT_EQ (rendered.getNumSamples(), held) << c.name;
        // signal is the float original and the file went through 16 bits, so two steps of 1/32768
        // are allowed for rounding.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                ASSERT_NEAR (rendered.getSample (ch, i), signal.getSample (ch, i), 2.0f / 32768.0f) << c.name << " " << ch << " " << i;
    }
}

TEST_F (RendererTest, LongOutputNamesWorkUpToTheFileSystemsLimit)
{
    const auto in = write ("in.wav", testSignal (1, 2000), 16);
    const auto longest = static_cast<int> (::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX));
    // pathconf returns -1 when it fails or knows no limit, and the lengths computed below would
    // then be negative.
    ASSERT_GT (longest, 20);

    // ".wav" adds 4 and each n is one byte, so the name is exactly as long as the limit: with 255,
    // 251 + 4. The name further down is one byte longer. A temporary name formed by adding to the
    // output's name would already be too long here.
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
        // The stream may keep spare room in the block until it is destroyed; the scope ends before
        // wav's size is used.
        juce::MemoryOutputStream out (wav, false);
        // A frame is two 8-byte doubles, 16 bytes. The 36 covers "WAVE" (4), the fmt chunk (24)
        // and the data chunk's header (8).
        plim::testing::writeWavStart (out, 36 + frames * 16, 3, 2, 48000, 64); // IEEE float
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
    // The samples start at byte 44, behind 12 bytes of file header, 24 of fmt chunk and 8 of data
    // header. Each readDouble moves on by one value, so the loops must run frame first and channel
    // second, as the file interleaves them. Equality is exact because a cast to float is the only
    // conversion expected.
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
    // The old file had 10 samples, so 6000 shows that it was replaced.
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
    // Relative names resolve against the folder passed in, not the one the process runs in.
    EXPECT_EQ (defaults.options.input, juce::File ("/tmp/a.wav"));

    const auto full = plim::parseCommandLine ({ "--plim", "42.5", "--block", "64", "--bypass", "--keep-latency", "--force", "x.flac", "y.wav" }, cwd);
    ASSERT_EQ (full.action, plim::ParsedCommand::Action::render);
    // 42.5 is exact in binary, so the floats can be compared for equality.
    EXPECT_EQ (full.options.knob, 42.5f);
    EXPECT_EQ (full.options.blockSize, 64);
    EXPECT_TRUE (full.options.bypass && full.options.keepLatency && full.options.force);

    // 100 and 1 are accepted, while 101 and 0 are among the bad requests above. With --demo the
    // single name is the output, as there is no input to name.
    const auto edges = plim::parseCommandLine ({ "--plim", "100", "--block", "1", "--demo", "o.wav" }, cwd);
    ASSERT_EQ (edges.action, plim::ParsedCommand::Action::render);
    EXPECT_TRUE (edges.options.demo);
    EXPECT_EQ (edges.options.output, juce::File ("/tmp/o.wav"));
}

TEST_F (RendererTest, ClippedSamplesAreCountedAndAnIntegerOutputThatClipsIsWarnedOf)
{
    // A hot take (peak -0.01 dBFS) at a low knob: the make-up lifts peaks past full scale.
    const auto demo = plim::makeDemoSnare();
    juce::AudioBuffer<float> hot (2, 5 * 48000);
    for (int c = 0; c < 2; ++c)
        hot.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), hot.getNumSamples());
    // Divides by the current peak and multiplies by the wanted one, so the loudest sample lands at
    // about 0.99885 and the input itself does not clip.
    hot.applyGain (juce::Decibels::decibelsToGain (-0.01f) / hot.getMagnitude (0, hot.getNumSamples()));
    const auto pcm = write ("hot24.wav", hot, 24);
    // The same samples as float, so both renders see identical input.
    const auto decoded = readAll (pcm);
    const auto asFloat = write ("hot32.wav", decoded, 32);

    auto renderAt = [&] (const juce::File& in, const char* out) {
        plim::RenderOptions options;
        options.input = in;
        options.output = folder.getChildFile (out);
        options.knob = 7.0f;
        return plim::render (options);
    };
    const auto integer = renderAt (pcm, "out24.wav");
    const auto floating = renderAt (asFloat, "out32.wav");
    ASSERT_TRUE (integer.ok && floating.ok) << integer.error << floating.error;

    const auto overs = readAll (folder.getChildFile ("out32.wav"));
    juce::int64 beyond = 0;
    // The float render shows how many samples lie beyond full scale. A sample at exactly 1.0 is
    // not counted, and the 24-bit render has to report the same number.
    for (int c = 0; c < overs.getNumChannels(); ++c)
        for (int i = 0; i < overs.getNumSamples(); ++i)
            beyond += std::abs (overs.getSample (c, i)) > 1.0f ? 1 : 0;
    ASSERT_GT (beyond, 0) << "the case must clip";

    EXPECT_EQ (integer.report.clippedSamples, beyond);
    EXPECT_EQ (integer.warnings.size(), 1) << integer.warnings.joinIntoString ("\n");
    EXPECT_TRUE (integer.warnings[0].contains ("24-bit output clips: " + juce::String (beyond) + " samples")) << integer.warnings[0];
    // The reported peak is that of the signal before it is cut. Measured on the 24-bit file it
    // could not exceed 0 dB.
    EXPECT_NEAR (integer.report.outputPeakDb, juce::Decibels::gainToDecibels (overs.getMagnitude (0, overs.getNumSamples())), 1.0e-4);
    EXPECT_GT (integer.report.outputPeakDb, 0.0f);
    EXPECT_TRUE (plim::formatReport (integer.report).contains (juce::String (beyond) + " samples clipped"));

    // Float keeps what lies beyond full scale: nothing is cut, nothing to warn of.
    EXPECT_EQ (floating.report.clippedSamples, 0);
    EXPECT_TRUE (floating.warnings.isEmpty()) << floating.warnings.joinIntoString ("\n");
    EXPECT_EQ (floating.report.outputPeakDb, integer.report.outputPeakDb);

    // The 24-bit file is the float render cut at full scale.
    const auto cut = readAll (folder.getChildFile ("out24.wav"));
    for (int c = 0; c < cut.getNumChannels(); ++c)
        for (int i = 0; i < cut.getNumSamples(); ++i)
            ASSERT_NEAR (cut.getSample (c, i), juce::jlimit (-1.0f, 1.0f, overs.getSample (c, i)), 1.0f / 8388608.0f) << c << " " << i;
}

namespace
{
// Returns while the child is still running, unlike runRenderer, so a case can signal it or limit
// its address space. The process id goes to exitCodeOf once, which waits for the child and reaps
// it. The log is emptied at each start, so it holds the latest run only.
pid_t startRenderer (juce::StringArray args, const juce::File& log, rlim_t addressSpace = RLIM_INFINITY)
{
    args.insert (0, renderer.getFullPathName());
    return plim::testing::startProgram (args, log, addressSpace);
}

int exitCodeOf (pid_t pid)
{
    return plim::testing::waitForProgram (pid).exitCode;
}
} // namespace

TEST_F (RendererTest, AnInterruptedRenderLeavesNothingEvenWhileWriting)
{
    // Thirty seconds of 16-bit stereo are 5760000 bytes, so much is left to write once the first
    // megabyte is seen.
    const auto in = write ("in.wav", testSignal (2, 30 * 48000), 16);
    // The log lies outside the case's folder so that the list of files there can be expected to
    // hold the input alone.
    const auto log = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("plim-render-interrupt-" + juce::String (static_cast<int> (::getpid())), ".log");
    for (const int signal : { SIGINT, SIGTERM })
    {
        const pid_t pid = startRenderer ({ in.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName() }, log);
        ASSERT_GT (pid, 0);

        // Signalled once the temporary file holds audio: the render is writing.
        bool writing = false;
        // Looks about once a millisecond, up to 60000 times, and then gives up, so a render that
        // never writes cannot hang the test.
        for (int tries = 0; tries < 60000 && ! writing; ++tries)
        {
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".plim-*", juce::File::findFiles))
                writing = writing || entry.getFileSize() > 1 << 20;
            if (! writing)
                ::usleep (1000);
        }
        ::kill (pid, signal);
        const int exitCode = exitCodeOf (pid);
        // Checked only after the child has been waited for, so a failure here leaves no process
        // behind.
        ASSERT_TRUE (writing) << "the render ended before it wrote a megabyte: " << log.loadFileAsString();

        // waitForProgram gives 128 plus the signal's number for a child killed by it, which would
        // be 143 for SIGTERM. Getting 130 there shows that the program caught the signal and
        // exited by itself. For SIGINT a plain kill would give 130 too, so the message in the log
        // makes the difference.
        EXPECT_EQ (exitCode, 130) << signal << ": " << log.loadFileAsString();
        EXPECT_TRUE (log.loadFileAsString().contains ("cancelled; nothing written")) << log.loadFileAsString();
        EXPECT_EQ (filesInFolder(), juce::StringArray ("in.wav")) << signal;
    }
    log.deleteFile();
}

TEST_F (RendererTest, RunningOutOfMemoryIsOneLineAndExitTwo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // A 512 MiB metadata chunk the framework's reader takes in whole, in a sparse
    // file, read under a 256 MiB address-space limit.
    const auto in = folder.getChildFile ("metadata.wav");
    constexpr juce::uint32 metadataBytes = 512u << 20;
    {
        juce::MemoryOutputStream header;
        // The size adds up "WAVE" (4), the fmt chunk (24), the iXML header (8) and its body, the
        // data header (8) and 400 bytes of samples.
        plim::testing::writeWavStart (header, 4 + 24 + 8 + metadataBytes + 8 + 400, 1, 2, 48000, 16);
        header.write ("iXML", 4);
        header.writeInt (static_cast<int> (metadataBytes));
        juce::MemoryOutputStream data;
        data.write ("data", 4);
        data.writeInt (400);
        data.writeRepeatedByte (0, 400);

        const int fd = ::open (in.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (fd, 0);
        // The samples go where the metadata would end, at 44 + 536870912. pwrite leaves a hole
        // between the two parts that reads as zeros and takes up no disk space.
        const auto dataAt = static_cast<off_t> (header.getDataSize() + metadataBytes);
        const bool written = ::write (fd, header.getData(), header.getDataSize()) == static_cast<ssize_t> (header.getDataSize())
                             && ::pwrite (fd, data.getData(), data.getDataSize(), dataAt) == static_cast<ssize_t> (data.getDataSize());
        ::close (fd);
        ASSERT_TRUE (written);
    }

    const auto log = folder.getChildFile ("log.txt");
    // startProgram sets the limit in the child before it runs the renderer, so this test process
    // keeps its own memory.
    const pid_t pid = startRenderer ({ in.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName() }, log, 256u << 20);
    ASSERT_GT (pid, 0);
    const int exitCode = exitCodeOf (pid);
    const auto text = log.loadFileAsString();
    EXPECT_EQ (exitCode, 2) << text;
    // The log collects stdout and stderr, so equality means that nothing else was printed.
    EXPECT_EQ (text.trimEnd(), "plim-render: out of memory; nothing written");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("log.txt", "metadata.wav"));
}
