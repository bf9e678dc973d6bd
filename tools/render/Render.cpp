/*
 * Renders a file or the built-in demo through PlimProcessor into a WAV file and reports on it.
 * processStream is the core: it pulls input block by block, processes it and pushes the output on
 * with the latency removed. processAudio wraps it for buffers in memory, while renderStreaming
 * wraps it for files through streamInto, which also measures both sides. The WAV is written to a
 * temporary file that replaces the target only after everything has succeeded, so a failed or
 * cancelled render leaves an existing target alone.
 */
#include "Render.h"

#include "DemoSnare.h"
#include "InputAudio.h"
#include "Loudness.h"
#include "plugin/PlimProcessor.h"
#include "plugin/dsp/Decibels.h"

#include <sys/stat.h>
#include <unistd.h>

namespace plim
{
namespace
{
    constexpr float reportFloorDb = -100.0f;

    RenderResult failure (const juce::String& message)
    {
        RenderResult result;
        result.error = message;
        return result;
    }

    // Compares device and inode numbers when the paths differ, which catches hard and symbolic
    // links to the same file. If either file does not exist, stat fails and the two count as
    // different, as for an output yet to be made.
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;
        struct stat sa
        {
        }, sb {};
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    // Picks the narrowest width that holds the input: 16 bits stay 16, 20 become 24.
    // Floating-point input of any width gives 32, and so does integer input above 24 bits. A
    // result of 32 stands for a float file, which completeReport relies on.
    int wavBitsFor (int bitsPerSample, bool floatingPoint)
    {
        if (floatingPoint || bitsPerSample > 24)
            return 32;
        if (bitsPerSample > 16)
            return 24;
        return bitsPerSample > 8 ? 16 : 8;
    }

    // Returns the first problem found, or an empty string. It only asks the file system and
    // changes nothing, so renderStreaming can repeat it after openInput has already called it.
    juce::String checkOutput (const RenderOptions& options)
    {
        const auto& out = options.output;
        if (! options.demo && sameFile (options.input, out))
            return "output file is the input file: " + out.getFullPathName();
        // Not even --force replaces what is not a regular file (a device, a FIFO, a folder).
        if (const auto kind = describeNonRegularFile (out); kind.isNotEmpty() && kind != "missing")
            return "output is " + kind + ", not a file; it is never replaced: " + out.getFullPathName();
        // Comes after the tests above, so force waives this one alone and cannot allow overwriting
        // the input or replacing a device.
        if (out.exists() && ! options.force)
            return "output file exists: " + out.getFullPathName() + " (use --force to overwrite)";
        const auto folder = out.getParentDirectory();
        if (! folder.isDirectory())
            return "output folder does not exist: " + folder.getFullPathName();
        // The folder itself must be writable, not just an existing target, since the temporary
        // file is made in it and then renamed.
        if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
            return "cannot write to folder: " + folder.getFullPathName();
        const auto nameBytes = static_cast<long> (out.getFileName().getNumBytesAsUTF8());
        // The limit is in bytes, so a letter that takes two in UTF-8 counts twice. pathconf
        // returns -1 when there is no limit or it cannot tell, and the test is then skipped.
        if (const auto longest = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX); longest > 0 && nameBytes > longest)
            return "output name is " + juce::String (nameBytes) + " bytes, the folder allows at most " + juce::String (longest)
                   + ": " + out.getFullPathName();
        return {};
    }

    // Lays the processor out for the channels, sets its knob and prepares it; false
    // when it refuses the layout.
    bool prepareForStream (PlimProcessor& processor, int channels, double sampleRate, int block, const RenderOptions& options)
    {
        // Input and output get the same set. Every count but 1 is laid out as stereo, so callers
        // must pass 1 or 2.
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (! processor.setBusesLayout (layout))
            return false;

        processor.knob() = options.knob;
        // Makes the processor's own sample rate and block size agree with the arguments before it
        // prepares, as a JUCE host does.
        processor.setRateAndBufferSizeDetails (sampleRate, block);
        processor.prepareToPlay (sampleRate, block);
        return true;
    }

    // Tells the caller of each whole percent reached, not of every block.
    struct PercentProgress
    {
        const ProgressCallback& callback;
        juce::int64 total;
        // Starts below any real percentage, so that 0 percent is reported as well.
        juce::int64 lastReported = -1;

        void reach (juce::int64 done)
        {
            // Whole-number division decides when to report, but the callback gets the exact
            // fraction: 512 of 1000 counts as 51 and passes on 0.512. An empty total counts as
            // finished.
            const auto percent = total > 0 ? done * 100 / total : 100;
            if (callback && percent != lastReported)
            {
                lastReported = percent;
                callback (static_cast<double> (done) / static_cast<double> (juce::jmax<juce::int64> (1, total)));
            }
        }
    };
} // namespace

// Both callbacks run on the calling thread, in stream order. pull must fill the first frames of
// the block it is given; push gets a start and a count within the processed block and must use
// them before it returns, as the buffer is reused. If either returns false the run ends with
// stopped set, and it is for the caller to remember which one it was.
StreamedAudio processStream (int channels, juce::int64 length, double sampleRate, const RenderOptions& options,
                             const PullInput& pull, const PushOutput& push, const ProgressCallback& progress,
                             const std::atomic<bool>* cancel)
{
    StreamedAudio result;
    const int block = juce::jlimit (minBlockSize, maxBlockSize, options.blockSize);

    PlimProcessor processor;
    if (! prepareForStream (processor, channels, sampleRate, block, options))
        return result;
    // Tells a refused layout from a run that was cut short. The latency is read after preparation,
    // when the processor knows its rate and block size.
    result.laidOut = true;
    result.latencySamples = processor.getLatencySamples();

    // By default run on past the end so the latency can be dropped from the start.
    const int shift = options.keepLatency ? 0 : result.latencySamples;
    // A length of 1000 with a latency of 64 runs 1064 samples: at a block size of 512, the blocks
    // are 512, 512 and 40 long.
    const juce::int64 total = length + shift;

    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    PercentProgress percent { progress, total };
    auto blocksSeen = processor.meters.blockCount();

    for (juce::int64 pos = 0; pos < total; pos += block)
    {
        // Tested before each block is pulled, so a request to stop waits for one block at most.
        if (cancel != nullptr && cancel->load())
        {
            result.cancelled = true;
            break;
        }

        const int count = static_cast<int> (juce::jmin<juce::int64> (block, total - pos));
        // The last argument lets the short final block reuse the memory already allocated.
        buffer.setSize (channels, count, false, false, true);
        // pull may fill only part of the block or not be called at all. Clearing first makes the
        // rest silence, which pushes the delayed end of the audio out of the processor.
        buffer.clear();
        // Input left for this block, at a length of 1000: 488 frames at position 512, and none at
        // 1024, where the clamp turns -24 into 0 and pull is skipped.
        const int available = static_cast<int> (juce::jlimit<juce::int64> (0, count, length - pos));
        if (available > 0 && ! pull (buffer, available))
        {
            result.stopped = true;
            break;
        }

        // Both branches work in place on the buffer, and the bypassed signal goes through the same
        // latency removal below.
        if (options.bypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        result.maxGainReductionDb = juce::jmax (result.maxGainReductionDb, processor.meters.take (blocksSeen).grDb);

        // Output sample j comes from processed sample j + shift.
        const juce::int64 first = juce::jmax<juce::int64> (pos, shift);
        // With a length of 1000, a shift of 64 and blocks of 512, the pushes are 448 frames from
        // index 64, then 512, then 40, which add up to 1000.
        const juce::int64 last = juce::jmin<juce::int64> (pos + count, length + shift);
        // When the latency is longer than a block, the first blocks have nothing to give: at a
        // shift of 600, block 0 to 512 is dropped whole and the next is pushed from index 88.
        if (last > first && ! push (buffer, static_cast<int> (first - pos), static_cast<int> (last - first)))
        {
            result.stopped = true;
            break;
        }

        // Counts processed samples, the latency run-out included, so it reaches the total exactly
        // at the last block.
        percent.reach (pos + count);
    }

    // Reached after a cancelled or stopped run too, so a processor that was prepared is also
    // released. The make-up is read while the processor is still prepared.
    result.finalMakeupDb = processor.meters.makeupDb();
    processor.releaseResources();
    return result;
}

// Keeps the whole output in memory at the input's size. If the run is cancelled, the part not
// reached stays silent because the buffer is cleared first; a refused layout gives an empty buffer
// instead.
ProcessedAudio processAudio (const juce::AudioBuffer<float>& input, double sampleRate, const RenderOptions& options,
                             const ProgressCallback& progress, const std::atomic<bool>* cancel)
{
    ProcessedAudio result;
    const int channels = input.getNumChannels();
    result.audio.setSize (channels, input.getNumSamples());
    result.audio.clear();

    const auto source = makeBufferSource (input);
    int written = 0;
    // The lambdas borrow source, result and written by reference, which works because
    // processStream has finished with them when it returns.
    const auto streamed = processStream (
        channels, input.getNumSamples(), sampleRate, options, [&] (auto& block, int frames) { return source->read (block, frames); },
        [&] (const auto& block, int start, int frames) {
            for (int c = 0; c < channels; ++c)
                result.audio.copyFrom (c, written, block, c, start, frames);
            // Pushes arrive in order and without gaps, so a running count is enough to place each
            // one.
            written += frames;
            return true;
        },
        progress, cancel);
    if (! streamed.laidOut)
        result.audio.setSize (0, 0);
    result.latencySamples = streamed.latencySamples;
    result.maxGainReductionDb = streamed.maxGainReductionDb;
    result.finalMakeupDb = streamed.finalMakeupDb;
    result.cancelled = streamed.cancelled;
    return result;
}

namespace
{
    // What the render measures on the way through, a block at a time.
    struct Measures
    {
        // Both meters use the same channel count and rate, since the processor neither resamples
        // nor changes the layout.
        Measures (int channels, double rate) : inputLoudness (channels, rate), outputLoudness (channels, rate) {}

        void addInput (const juce::AudioBuffer<float>& block, int numFrames)
        {
            // A NaN or infinite sample makes the peak infinite: the report must not
            // floor it away as silence.
            for (int c = 0; c < block.getNumChannels(); ++c)
            {
                const float* samples = block.getReadPointer (c);
                // Once the peak is infinite it stays so, because the maximum of infinity and any
                // finite sample is infinity.
                for (int i = 0; i < numFrames; ++i)
                    inputPeak = std::isfinite (samples[i]) ? juce::jmax (inputPeak, std::abs (samples[i]))
                                                           : std::numeric_limits<float>::infinity();
            }
            inputLoudness.add (block, 0, numFrames);
        }

        void addOutput (const juce::AudioBuffer<float>& block, int start, int numFrames)
        {
            for (int c = 0; c < block.getNumChannels(); ++c)
            {
                const float* samples = block.getReadPointer (c, start);
                for (int i = 0; i < numFrames; ++i)
                {
                    // A NaN fails the comparison with 1 and counts only as non-finite, while an
                    // infinite sample counts in both totals. Neither touches the peak.
                    const float magnitude = std::abs (samples[i]);
                    if (! std::isfinite (samples[i]))
                        ++nonFinite;
                    else
                        outputPeak = juce::jmax (outputPeak, magnitude);
                    // An integer file holds -1 to 1: beyond, the writer cuts to full scale.
                    beyondFullScale += magnitude > 1.0f ? 1 : 0;
                }
            }
            outputLoudness.add (block, start, numFrames);
        }

        float inputPeak = 0.0f, outputPeak = 0.0f;
        juce::int64 nonFinite = 0, beyondFullScale = 0;
        LoudnessMeter inputLoudness, outputLoudness;
    };

    // Carries the input's warnings along, which an ordinary failure does not. ok keeps its initial
    // value, and cancelled tells the caller which of the two it was.
    RenderResult cancelledResult (const juce::StringArray& warnings)
    {
        RenderResult result = failure ("render cancelled; nothing written");
        result.cancelled = true;
        result.warnings = warnings;
        return result;
    }

    // Opens the input, the file or the built-in demo (into demoAudio, which must
    // outlive input), and notes in report what it is. Returns the problem, if any.
    juce::String openInput (const RenderOptions& options, juce::AudioBuffer<float>& demoAudio, InputAudio& input,
                            RenderReport& report, juce::StringArray& warnings)
    {
        // The demo returns without checking the output; renderStreaming does that for both kinds
        // of input afterwards.
        if (options.demo)
        {
            const auto demo = makeDemoSnare();
            demoAudio.setSize (static_cast<int> (demo.channels.size()), demo.numSamples());
            // The generated samples last only until the end of this branch, so they are copied
            // into the caller's buffer, which the source then refers to.
            for (int c = 0; c < demoAudio.getNumChannels(); ++c)
                demoAudio.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), demo.numSamples());
            input.source = makeBufferSource (demoAudio);
            input.numChannels = demoAudio.getNumChannels();
            input.length = demoAudio.getNumSamples();
            report.source = "built-in demo";
            report.sampleRate = demo.sampleRate;
            // Leads wavBitsFor to a 24-bit output file.
            report.bitsPerSample = 24;
            return {};
        }

        // The output is checked first: a bad output name should not cost a long read.
        if (const auto outputProblem = checkOutput (options); outputProblem.isNotEmpty())
            return outputProblem;

        input = openInputAudio (options.input);
        if (input.error.isNotEmpty())
            return input.error;
        // Taken only once the input has opened; its source stays in input for the render to read.
        warnings = input.warnings;
        report.source = options.input.getFileName();
        report.sampleRate = input.sampleRate;
        report.bitsPerSample = input.bitsPerSample;
        report.floatingPoint = input.floatingPoint;
        return {};
    }

    // The output WAV under a short hidden name of its own beside the target, so an
    // output name as long as the file system allows still leaves room for it. Every
    // way out before the rename deletes it.
    struct TemporaryOutput
    {
        // Sits in the target's own folder, so that the final move is a rename within one file
        // system. JUCE's TemporaryFile deletes its file when destroyed.
        explicit TemporaryOutput (const juce::File& target)
            : temp (target,
                    target.getParentDirectory().getNonexistentChildFile (
                        ".plim-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".tmp", "", false))
        {
        }

        juce::String open (const juce::File& target, double sampleRate, int channels, int bits)
        {
            auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
            if (! stream->openedOk())
                return "cannot create a file in: " + target.getParentDirectory().getFullPathName();
            // The writer takes over the stream only when it is created. On failure the unique_ptr
            // still owns it and closes it, so release() must not come any earlier.
            writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, static_cast<unsigned> (channels), bits, {}, 0));
            if (writer == nullptr)
                return "cannot write a " + juce::String (bits) + "-bit WAV file: " + target.getFullPathName();
            stream.release(); // the writer owns it now
            return {};
        }

        juce::TemporaryFile temp;
        std::unique_ptr<juce::AudioFormatWriter> writer; // destroyed first: it closes the file
    };

    // Runs the processor from input into writer, measuring both sides. Returns what
    // makes the output unusable, if anything; a cancelled run returns nothing.
    juce::String streamInto (juce::AudioFormatWriter& writer, InputAudio& input, double sampleRate, const RenderOptions& options,
                             Measures& measures, StreamedAudio& streamed, const ProgressCallback& progress,
                             const std::atomic<bool>* cancel)
    {
        // processStream reports both failures as stopped, so these flags remember which side it
        // was and choose the message.
        bool readFailed = false, writeFailed = false;
        streamed = processStream (
            input.numChannels, input.length, sampleRate, options,
            [&] (juce::AudioBuffer<float>& block, int frames) {
                readFailed = ! input.source->read (block, frames);
                // Only a complete read is measured; after a failed one the block's contents mean
                // nothing.
                if (! readFailed)
                    measures.addInput (block, frames);
                return ! readFailed;
            },
            [&] (const juce::AudioBuffer<float>& block, int start, int frames) {
                // Measured before the writer converts to the file's width, so the peak can exceed
                // full scale and show how far the output clips.
                measures.addOutput (block, start, frames);
                writeFailed = ! writer.writeFromAudioSampleBuffer (block, start, frames);
                return ! writeFailed;
            },
            progress, cancel);

        // A cancelled run looks like a successful one from the return value alone, so the caller
        // has to look at streamed.cancelled before anything else.
        if (streamed.cancelled)
            return {};
        if (! streamed.laidOut)
            return "the processor refused the channel layout";
        if (readFailed)
            return "cannot read the audio in: " + options.input.getFullPathName();
        // Never report success for an output that is not audio: the processor keeps
        // its output finite, but bypass passes the input's own samples on.
        if (measures.nonFinite > 0 || ! std::isfinite (streamed.finalMakeupDb))
            return "the output holds " + juce::String (measures.nonFinite) + " non-finite samples (final make-up "
                   + juce::String (streamed.finalMakeupDb, 2) + " dB); nothing written";
        // Flushing here brings out a late write error while the target is still untouched. A write
        // that has already failed skips it.
        if (writeFailed || ! writer.flush())
            return "write failed (disk full?): " + options.output.getFullPathName();
        return {};
    }

    // The report's figures of a finished render; report already names its input.
    void completeReport (RenderReport& report, const RenderOptions& options, const InputAudio& input, int bits,
                         const StreamedAudio& streamed, const Measures& measures)
    {
        // wavBitsFor gives 8, 16, 24 or 32, and only 32 is written as float.
        const bool integerOutput = bits != 32;
        report.output = options.output.getFullPathName();
        report.numChannels = input.numChannels;
        report.numSamples = input.length;
        // Until here the report described the input's format; this and the next line replace it
        // with the output's, which is why the input's width was saved earlier.
        report.floatingPoint = ! integerOutput;
        report.bitsPerSample = bits;
        report.latencySamples = streamed.latencySamples;
        report.knob = options.knob;
        report.bypassed = options.bypass;
        report.keptLatency = options.keepLatency;
        // An infinite peak bypasses the conversion and shows up as such in the report. The
        // output's peak needs no such test, because non-finite output has already ended the
        // render.
        report.inputPeakDb = std::isfinite (measures.inputPeak) ? plim::levelToDb (measures.inputPeak, reportFloorDb) : measures.inputPeak;
        report.outputPeakDb = plim::levelToDb (measures.outputPeak, reportFloorDb);
        // A float file stores samples beyond full scale as they are, so nothing is cut there.
        report.clippedSamples = integerOutput ? measures.beyondFullScale : 0;
        report.maxGainReductionDb = streamed.maxGainReductionDb;
        report.finalMakeupDb = streamed.finalMakeupDb;
        report.inputLufs = measures.inputLoudness.integrated();
        report.outputLufs = measures.outputLoudness.integrated();
    }

    // Each step returns early on a problem, and until the move into place such a return destroys
    // the temporary file along with its owner. The order matters: checks first, then opening,
    // streaming, closing the writer, and the move.
    RenderResult renderStreaming (const RenderOptions& options, const ProgressCallback& progress, const std::atomic<bool>* cancel)
    {
        RenderReport report;
        juce::StringArray warnings;
        // Declared before input and so destroyed after it, because the demo's source keeps a
        // reference to this buffer.
        juce::AudioBuffer<float> demoAudio;
        InputAudio input;

        if (const auto problem = openInput (options, demoAudio, input, report, warnings); problem.isNotEmpty())
            return failure (problem);
        report.inputBitsPerSample = report.bitsPerSample;

        // Repeated because opening the input can take long, for instance to decode a FLAC file,
        // and the target may have changed meanwhile. For the demo it is the first check.
        if (const auto outputProblem = checkOutput (options); outputProblem.isNotEmpty())
            return failure (outputProblem);

        const int bits = wavBitsFor (report.bitsPerSample, report.floatingPoint);
        TemporaryOutput output (options.output);
        if (const auto problem = output.open (options.output, report.sampleRate, input.numChannels, bits); problem.isNotEmpty())
            return failure (problem);

        Measures measures (input.numChannels, report.sampleRate);
        StreamedAudio streamed;
        const auto problem = streamInto (*output.writer, input, report.sampleRate, options, measures, streamed, progress, cancel);
        // Comes before the problem test, since streamInto returns no problem for a cancelled run.
        if (streamed.cancelled)
            return cancelledResult (warnings);
        if (problem.isNotEmpty())
            return failure (problem);
        output.writer.reset(); // writes the final header

        // The last moment an interruption can still leave nothing behind.
        if (cancel != nullptr && cancel->load())
            return cancelledResult (warnings);
        // An existing target stays as it was up to this call, which replaces it with a finished
        // file. From here on, cancelling has no effect.
        if (! output.temp.overwriteTargetFileWithTemporary())
            return failure ("cannot move the finished file into place: " + options.output.getFullPathName());

        completeReport (report, options, input, bits, streamed, measures);
        // Clipping does not fail the render: the file stays in place, and the user gets the count
        // and the peak.
        if (report.clippedSamples > 0)
            warnings.add ("the " + juce::String (bits) + "-bit output clips: " + juce::String (report.clippedSamples)
                          + " samples beyond full scale were cut to it (sample peak "
                          + juce::String (report.outputPeakDb, 2) + " dBFS): " + report.output);

        RenderResult result;
        result.ok = true;
        result.report = report;
        result.warnings = warnings;
        return result;
    }
} // namespace

// Running out of memory becomes an ordinary failed result. Unwinding destroys the temporary output
// on the way, so its file does not stay behind.
RenderResult render (const RenderOptions& options, const ProgressCallback& progress, const std::atomic<bool>* cancel)
{
    try
    {
        return renderStreaming (options, progress, cancel);
    }
    catch (const std::bad_alloc&)
    {
        return failure ("out of memory; nothing written");
    }
}

juce::String formatReport (const RenderReport& r)
{
    // Minus infinity stands for silence and also for a meter that could not measure, so both read
    // as "silent".
    auto lufs = [] (double v) { return std::isfinite (v) ? juce::String (v, 2) + " LUFS" : juce::String ("silent"); };
    const double seconds = r.sampleRate > 0.0 ? static_cast<double> (r.numSamples) / r.sampleRate : 0.0;
    // A latency of 64 samples at 48000 Hz prints as 1.333 ms; a rate of zero gives 0 and avoids
    // the division.
    const double latencyMs = r.sampleRate > 0.0 ? 1000.0 * r.latencySamples / r.sampleRate : 0.0;

    juce::String text;
    text << "Plim render report\n"
         << "  input           " << r.source << "\n"
         << "  output          " << r.output << " (" << r.bitsPerSample << "-bit " << (r.floatingPoint ? "float" : "PCM") << " WAV"
         << (r.inputBitsPerSample > r.bitsPerSample ? ", from " + juce::String (r.inputBitsPerSample) + "-bit input" : juce::String()) << ")\n"
         << "  length          " << juce::String (seconds, 2) << " s (" << juce::String (r.numSamples) << " samples)\n"
         << "  rate            " << juce::String (r.sampleRate, 0) << " Hz\n"
         << "  channels        " << r.numChannels << (r.numChannels == 1 ? " (mono)" : " (stereo)") << "\n"
         << "  plim            " << PlimProcessor::valueToText (r.knob) << (r.bypassed ? " (bypassed)" : "") << "\n"
         << "  latency         " << r.latencySamples << " samples (" << juce::String (latencyMs, 3) << " ms), "
         << (r.keptLatency ? "kept in the output" : "removed, output aligned with input") << "\n"
         << "  input peak      " << juce::String (r.inputPeakDb, 2) << " dBFS\n"
         << "  output peak     " << juce::String (r.outputPeakDb, 2) << " dBFS"
         << (r.floatingPoint ? juce::String() : ", " + juce::String (r.clippedSamples) + " samples clipped") << "\n"
         << "  max reduction   " << juce::String (r.maxGainReductionDb, 2) << " dB\n"
         << "  final make-up   " << juce::String (r.finalMakeupDb, 2) << " dB\n"
         << "  loudness in     " << lufs (r.inputLufs) << "\n"
         << "  loudness out    " << lufs (r.outputLufs) << "\n";
    // Needs two finite values, as subtracting two infinities gives no number. A negative
    // difference brings its own sign, so only the plus is added by hand.
    if (std::isfinite (r.inputLufs) && std::isfinite (r.outputLufs))
        text << "  difference      " << (r.outputLufs >= r.inputLufs ? "+" : "") << juce::String (r.outputLufs - r.inputLufs, 2) << " LU\n";
    return text;
}
} // namespace plim
