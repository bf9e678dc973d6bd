// plim-render's peak memory over the input's length, and (with --identity OLD)
// proof that another build of plim-render writes the same bytes.
//
//   render_bench [--minutes 1,10,60] [--against OLD_PLIM_RENDER]
//   render_bench --identity OLD_PLIM_RENDER

#include "ChildProgram.h"
#include "DemoSnare.h"
#include "WavBytes.h"

#include <JuceHeader.h>

#include <cstdio>

namespace
{
struct Run
{
    int exitCode = -1;
    long peakKiB = 0;
    juce::String output;
};

// Runs a program to its end, its stdout and stderr to log, and reads its own peak resident set.
Run runProgram (const juce::StringArray& args, const juce::File& log)
{
    // The log is read only after the program has ended, so it holds the full output.
    const auto ended = plim::testing::waitForProgram (plim::testing::startProgram (args, log));
    return { ended.exitCode, ended.peakKiB, log.loadFileAsString() };
}

// The demo snare, repeated to the length asked for, written a block at a time.
bool writeInput (const juce::File& file, double seconds, int bits, const char* format = "wav", int channels = 2,
                 double rate = 48000.0, float gain = 1.0f)
{
    // At most 20 s are synthesised and then written repeatedly, which keeps this program's memory
    // flat for long inputs: 50 s become 20 + 20 + 10.
    const auto demo = plim::makeDemoSnare (rate, juce::jmin (20.0, seconds), channels);
    std::unique_ptr<juce::AudioFormat> kind;
    if (juce::String (format) == "aiff")
        kind = std::make_unique<juce::AiffAudioFormat>();
    else if (juce::String (format) == "flac")
        kind = std::make_unique<juce::FlacAudioFormat>();
    else
        kind = std::make_unique<juce::WavAudioFormat>();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    // Returns null for a bit depth or rate the format does not support; the stream then still
    // belongs to the unique_ptr above and is freed there.
    std::unique_ptr<juce::AudioFormatWriter> writer (kind->createWriterFor (stream.get(), rate, static_cast<unsigned> (channels), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();

    const auto total = static_cast<juce::int64> (seconds * rate);
    const int length = demo.numSamples();
    juce::AudioBuffer<float> piece (channels, length);
    for (int c = 0; c < channels; ++c)
        piece.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), length);
    // Applied once, before the loop, so that all repeats have the same level.
    piece.applyGain (gain);
    for (juce::int64 done = 0; done < total; done += length)
        if (! writer->writeFromAudioSampleBuffer (piece, 0, static_cast<int> (juce::jmin<juce::int64> (length, total - done))))
            return false;
    return true;
}

// A 64-bit float WAV, which the framework cannot write.
bool writeDoubleInput (const juce::File& file, int frames)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    // The stream opens at the end of an existing file; going back and truncating replaces the old
    // contents.
    out.setPosition (0);
    out.truncate();
    // A frame is 2 channels * 8 bytes = 16 bytes. The RIFF size leaves out its own first 8 bytes,
    // so the header's 44 bytes count as 36. Format tag 3 means IEEE float.
    plim::testing::writeWavStart (out, static_cast<juce::uint32> (36 + frames * 16), 3, 2, 48000, 64);
    out.write ("data", 4);
    out.writeInt (frames * 16);
    // The extra 0.1 s keeps the index below inside the demo, even if its length is rounded down.
    const auto demo = plim::makeDemoSnare (48000.0, frames / 48000.0 + 0.1, 2);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            out.writeDouble (1.3 * demo.channels[static_cast<size_t> (c)][static_cast<size_t> (i)]);
    return true;
}

juce::File scratchFolder()
{
    // The process id keeps runs started at the same time out of each other's files, and an already
    // existing name gets a number added.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("plim-render-bench-" + juce::String (static_cast<int> (::getpid())), "", false);
    folder.createDirectory();
    return folder;
}

// Prints one row per length. Both programs read the same input file, which is deleted before the
// next length is written, so the disk holds one input at a time.
int memory (const juce::Array<int>& minutes, const juce::String& against)
{
    const auto folder = scratchFolder();
    std::printf ("plim-render peak resident memory, 32-bit float stereo 48 kHz input, knob 30\n");
    std::printf ("%8s %11s %14s%s\n", "minutes", "input MiB", "peak MiB", against.isEmpty() ? "" : "   against: peak MiB");
    bool ok = true;
    for (const int m : minutes)
    {
        const auto in = folder.getChildFile ("in.wav");
        const auto out = folder.getChildFile ("out.wav");
        if (! writeInput (in, m * 60.0, 32))
            return std::fprintf (stderr, "cannot write %s\n", in.getFullPathName().toRawUTF8()), 1;
        auto measure = [&] (const juce::String& program) {
            const auto run = runProgram ({ program, "--quiet", "--force", in.getFullPathName(), out.getFullPathName() },
                                         folder.getChildFile ("log.txt"));
            // A failed run makes the final exit code 1, but the table goes on and still shows that
            // run's peak.
            ok = ok && run.exitCode == 0;
            if (run.exitCode != 0)
                std::fprintf (stderr, "%s exited %d: %s\n", program.toRawUTF8(), run.exitCode, run.output.toRawUTF8());
            return run.peakKiB / 1024.0;
        };
        const double mine = measure (PLIM_RENDER_PATH);
        // One minute is 60 * 48000 frames * 8 bytes = 23040000 bytes, shown as 22.0 MiB.
        std::printf ("%8d %11.1f %14.1f", m, in.getSize() / 1048576.0, mine);
        if (against.isNotEmpty())
            std::printf ("   %19.1f", measure (against));
        std::printf ("\n");
        // Shows a finished row before the next, possibly much longer, length begins.
        std::fflush (stdout);
        in.deleteFile();
        out.deleteFile();
    }
    folder.deleteRecursively();
    return ok ? 0 : 1;
}

// FNV-1a over the file's bytes: a short name for what was written, for the record.
juce::String digest (const juce::File& file)
{
    // A render that wrote no file is listed as "(none)". The digest is for the printed line alone;
    // the verdict in identity compares the files themselves.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "(none)";
    juce::uint64 hash = 14695981039346656037ull;
    juce::HeapBlock<juce::uint8> bytes (1 << 16);
    // FNV-1a takes the XOR before the multiplication; swapping them gives a different hash. The
    // loop ends when read returns 0 or less.
    for (int got; (got = in.read (bytes.get(), 1 << 16)) > 0;)
        for (int i = 0; i < got; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    // Padded to 16 digits, so that a hash with leading zeros keeps the columns aligned.
    return juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 16);
}

// The report without the output's name and the lines only the streaming build prints.
juce::String comparableReport (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    // Goes backwards, because removing a line shifts those after it, which have already been
    // checked.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith ("  output ") || lines[i].contains ("warning: the"))
            lines.remove (i);
    return lines.joinIntoString ("\n");
}

// Renders every input with every setting through both programs, then the built-in demo with every
// setting. With 12 inputs and 9 settings that is at most 108 + 9 = 117 comparisons, less the pairs
// skipped below.
int identity (const juce::String& old)
{
    const auto folder = scratchFolder();
    // The inputs are recipes, not files: make runs when its turn comes, and the file is deleted
    // once its settings are done.
    struct Input
    {
        const char* name;
        std::function<bool (const juce::File&)> make;
    };
    const Input inputs[] = {
        { "pcm16-stereo.wav", [] (const juce::File& f) { return writeInput (f, 6.0, 16); } },
        { "pcm24-mono-44k1.wav", [] (const juce::File& f) { return writeInput (f, 5.0, 24, "wav", 1, 44100.0); } },
        { "pcm8-stereo.wav", [] (const juce::File& f) { return writeInput (f, 3.0, 8); } },
        { "float-stereo-96k.wav", [] (const juce::File& f) { return writeInput (f, 4.0, 32, "wav", 2, 96000.0, 1.6f); } },
        { "double-stereo.wav", [] (const juce::File& f) { return writeDoubleInput (f, 3 * 48000); } },
        { "pcm16-stereo.aiff", [] (const juce::File& f) { return writeInput (f, 4.0, 16, "aiff"); } },
        { "pcm24-mono.aiff", [] (const juce::File& f) { return writeInput (f, 3.0, 24, "aiff", 1); } },
        { "pcm16-stereo.flac", [] (const juce::File& f) { return writeInput (f, 5.0, 16, "flac"); } },
        { "pcm24-mono-44k1.flac", [] (const juce::File& f) { return writeInput (f, 3.0, 24, "flac", 1, 44100.0); } },
        { "hot-pcm24.wav", [] (const juce::File& f) { return writeInput (f, 6.0, 24, "wav", 2, 48000.0, 1.12f); } },
        { "short-8-frames.wav", [] (const juce::File& f) { return writeInput (f, 8.0 / 48000.0, 16); } },
        { "truncated.wav",
          [] (const juce::File& f) {
              // writeInput has closed its writer by the time it returns, so the header already
              // states the full length. Cutting the file in half leaves a header that promises
              // about 768000 bytes of audio with roughly half of them there.
              if (! writeInput (f, 4.0, 16))
                  return false;
              juce::FileOutputStream out (f);
              return out.openedOk() && out.setPosition (f.getSize() / 2) && out.truncate().wasOk();
          } },
    };
    const juce::StringArray settings[] = {
        { "--plim", "0" },
        { "--plim", "7" },
        { "--plim", "30" },
        { "--plim", "62.5", "--block", "64" },
        { "--plim", "100", "--block", "4096", "--keep-latency" },
        { "--plim", "45", "--block", "65536" },
        { "--plim", "85", "--block", "1" },
        { "--bypass" },
        { "--bypass", "--keep-latency", "--block", "100" },
    };

    int compared = 0, differing = 0;
    auto compare = [&] (const juce::String& what, const juce::StringArray& setting, juce::StringArray args, const juce::File& outNew,
                        const juce::File& outOld) {
        // Both command lines get the same options and input; only the program in front and the
        // output path at the end differ.
        auto a = args, b = args;
        a.insert (0, PLIM_RENDER_PATH);
        a.add (outNew.getFullPathName());
        b.insert (0, old);
        b.add (outOld.getFullPathName());
        const auto mine = runProgram (a, folder.getChildFile ("log-new.txt"));
        const auto theirs = runProgram (b, folder.getChildFile ("log-old.txt"));
        const auto dMine = digest (outNew), dTheirs = digest (outOld);
        // Two runs that both wrote nothing count as equal here, so an input that both builds
        // refuse in the same way is "same"; a file from just one of them is a difference.
        const bool sameBytes = outNew.existsAsFile() == outOld.existsAsFile()
                               && (! outNew.existsAsFile() || outNew.hasIdenticalContentTo (outOld));
        // Exit code, bytes and report must all agree. If only the reports differ, the DIFF line
        // shows the same digest twice.
        const bool same = mine.exitCode == theirs.exitCode && sameBytes
                          && comparableReport (mine.output) == comparableReport (theirs.output);
        ++compared;
        differing += same ? 0 : 1;
        std::printf ("%-5s %-24s %-40s %s %s\n", same ? "same" : "DIFF", what.toRawUTF8(), setting.joinIntoString (" ").toRawUTF8(),
                     dMine.toRawUTF8(), same ? "" : dTheirs.toRawUTF8());
        // Prints the full outputs, including the lines that the comparison leaves out.
        if (! same && comparableReport (mine.output) != comparableReport (theirs.output))
            std::printf ("  new:\n%s\n  old:\n%s\n", mine.output.toRawUTF8(), theirs.output.toRawUTF8());
        // Without this, a later run that wrote nothing would be judged by the file left from an
        // earlier one.
        outNew.deleteFile();
        outOld.deleteFile();
    };

    const auto outNew = folder.getChildFile ("new.wav"), outOld = folder.getChildFile ("old.wav");
    for (const auto& input : inputs)
    {
        const auto file = folder.getChildFile (input.name);
        if (! input.make (file))
            return std::fprintf (stderr, "cannot write %s\n", input.name), 1;
        for (const auto& setting : settings)
        {
            // indexOf gives -1 for a setting without --block. The size limit drops the 96 kHz
            // float input (4 s * 96000 * 8 = 3072000 bytes) and the double one (2304000 bytes),
            // but keeps the 6 s of 24-bit stereo (1728000 bytes).
            const int block = setting.indexOf ("--block");
            if (block >= 0 && setting[block + 1] == "1" && file.getSize() > 2000000)
                continue; // one-sample blocks only on the shorter inputs
            auto args = setting;
            args.add (file.getFullPathName());
            compare (input.name, setting, args, outNew, outOld);
        }
        file.deleteFile();
    }
    // Here --demo stands where the input path stood, so no file is written for these renders.
    for (const auto& setting : settings)
    {
        auto args = setting;
        args.add ("--demo");
        compare ("built-in demo", setting, args, outNew, outOld);
    }
    folder.deleteRecursively();
    std::printf ("%d renders compared, %d differ\n", compared, differing);
    return differing == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    // Takes precedence over the memory options. Without a path after it, the program falls through
    // to the memory table.
    if (const int at = args.indexOf ("--identity"); at >= 0 && at + 1 < args.size())
        return identity (args[at + 1]);

    juce::Array<int> minutes { 1, 10, 60 };
    if (const int at = args.indexOf ("--minutes"); at >= 0 && at + 1 < args.size())
    {
        minutes.clear();
        for (const auto& m : juce::StringArray::fromTokens (args[at + 1], ",", ""))
            minutes.add (m.getIntValue());
    }
    // A missing option or value gives an empty string, for which memory leaves out the second
    // column.
    const int against = args.indexOf ("--against");
    return memory (minutes, against >= 0 && against + 1 < args.size() ? args[against + 1] : juce::String());
}
