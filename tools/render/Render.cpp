#include "Render.h"

#include "DemoSnare.h"
#include "InputAudio.h"
#include "Loudness.h"
#include "plugin/PlimProcessor.h"
#include "plugin/dsp/KnobLaws.h"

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

    int wavBitsFor (int bitsPerSample, bool floatingPoint)
    {
        if (floatingPoint || bitsPerSample > 24)
            return 32;
        if (bitsPerSample > 16)
            return 24;
        return bitsPerSample > 8 ? 16 : 8;
    }

    juce::String checkOutput (const RenderOptions& options)
    {
        const auto& out = options.output;
        if (! options.demo && sameFile (options.input, out))
            return "output file is the input file: " + out.getFullPathName();
        // Not even --force replaces what is not a regular file (a device, a FIFO, a folder).
        if (const auto kind = describeNonRegularFile (out); kind.isNotEmpty() && kind != "missing")
            return "output is " + kind + ", not a file; it is never replaced: " + out.getFullPathName();
        if (out.exists() && ! options.force)
            return "output file exists: " + out.getFullPathName() + " (use --force to overwrite)";
        const auto folder = out.getParentDirectory();
        if (! folder.isDirectory())
            return "output folder does not exist: " + folder.getFullPathName();
        if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
            return "cannot write to folder: " + folder.getFullPathName();
        const auto nameBytes = static_cast<long> (out.getFileName().getNumBytesAsUTF8());
        if (const auto longest = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX); longest > 0 && nameBytes > longest)
            return "output name is " + juce::String (nameBytes) + " bytes, the folder allows at most " + juce::String (longest)
                   + ": " + out.getFullPathName();
        return {};
    }
} // namespace

ProcessedAudio processAudio (const juce::AudioBuffer<float>& input, double sampleRate, const RenderOptions& options,
                             const ProgressCallback& progress, const std::atomic<bool>* cancel)
{
    ProcessedAudio result;
    const int channels = input.getNumChannels();
    const int length = input.getNumSamples();
    const int block = juce::jlimit (minBlockSize, maxBlockSize, options.blockSize);
    result.audio.setSize (channels, length);
    result.audio.clear();

    PlimProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        return result;

    if (auto* parameter = processor.parameters.getParameter ("plim"))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (options.knob));

    processor.setRateAndBufferSizeDetails (sampleRate, block);
    processor.prepareToPlay (sampleRate, block);
    result.latencySamples = processor.getLatencySamples();

    // By default run on past the end so the latency can be dropped from the start.
    const int shift = options.keepLatency ? 0 : result.latencySamples;
    const juce::int64 total = static_cast<juce::int64> (length) + shift;

    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    juce::int64 lastReported = -1;

    for (juce::int64 pos = 0; pos < total; pos += block)
    {
        if (cancel != nullptr && cancel->load())
        {
            result.cancelled = true;
            break;
        }

        const int count = static_cast<int> (juce::jmin<juce::int64> (block, total - pos));
        buffer.setSize (channels, count, false, false, true);
        buffer.clear();
        const int available = static_cast<int> (juce::jlimit<juce::int64> (0, count, length - pos));
        for (int c = 0; c < channels; ++c)
            if (available > 0)
                buffer.copyFrom (c, 0, input, c, static_cast<int> (pos), available);

        if (options.bypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        result.maxGainReductionDb = juce::jmax (result.maxGainReductionDb, processor.grPeakDb.exchange (0.0f));

        // Output sample j comes from processed sample j + shift.
        const juce::int64 first = juce::jmax<juce::int64> (pos, shift);
        const juce::int64 last = juce::jmin<juce::int64> (pos + count, static_cast<juce::int64> (length) + shift);
        for (int c = 0; c < channels && last > first; ++c)
            result.audio.copyFrom (c, static_cast<int> (first - shift), buffer, c, static_cast<int> (first - pos),
                                   static_cast<int> (last - first));

        const auto percent = total > 0 ? (pos + count) * 100 / total : 100;
        if (progress && percent != lastReported)
        {
            lastReported = percent;
            progress (static_cast<double> (pos + count) / static_cast<double> (juce::jmax<juce::int64> (1, total)));
        }
    }

    result.finalMakeupDb = processor.makeupDb.load();
    processor.releaseResources();
    return result;
}

RenderResult render (const RenderOptions& options, const ProgressCallback& progress, const std::atomic<bool>* cancel)
{
    juce::AudioBuffer<float> input;
    RenderReport report;
    juce::StringArray warnings;

    if (options.demo)
    {
        const auto demo = makeDemoSnare();
        input.setSize (static_cast<int> (demo.channels.size()), demo.numSamples());
        for (int c = 0; c < input.getNumChannels(); ++c)
            input.copyFrom (c, 0, demo.channels[static_cast<size_t> (c)].data(), demo.numSamples());
        report.source = "built-in demo";
        report.sampleRate = demo.sampleRate;
        report.bitsPerSample = 24;
    }
    else
    {
        // The output is checked first: a bad output name should not cost a long read.
        if (const auto outputProblem = checkOutput (options); outputProblem.isNotEmpty())
            return failure (outputProblem);

        auto loaded = readInputAudio (options.input);
        if (loaded.error.isNotEmpty())
            return failure (loaded.error);
        warnings = loaded.warnings;
        input = std::move (loaded.audio);
        report.source = options.input.getFileName();
        report.sampleRate = loaded.sampleRate;
        report.bitsPerSample = loaded.bitsPerSample;
        report.floatingPoint = loaded.floatingPoint;
    }
    report.inputBitsPerSample = report.bitsPerSample;

    if (const auto outputProblem = checkOutput (options); outputProblem.isNotEmpty())
        return failure (outputProblem);

    auto processed = processAudio (input, report.sampleRate, options, progress, cancel);
    if (processed.cancelled)
    {
        RenderResult result = failure ("render cancelled; nothing written");
        result.cancelled = true;
        result.warnings = warnings;
        return result;
    }
    if (processed.audio.getNumChannels() != input.getNumChannels())
        return failure ("the processor refused the channel layout");
    // Never report success for an output that is not audio: the processor keeps
    // its output finite, but bypass passes the input's own samples on.
    int nonFinite = 0;
    for (int c = 0; c < processed.audio.getNumChannels(); ++c)
        for (int i = 0; i < processed.audio.getNumSamples(); ++i)
            nonFinite += std::isfinite (processed.audio.getSample (c, i)) ? 0 : 1;
    if (nonFinite > 0 || ! std::isfinite (processed.finalMakeupDb))
        return failure ("the output holds " + juce::String (nonFinite) + " non-finite samples (final make-up "
                        + juce::String (processed.finalMakeupDb, 2) + " dB); nothing written");

    const int bits = wavBitsFor (report.bitsPerSample, report.floatingPoint);
    {
        // A short hidden name of its own beside the target, so an output name as long
        // as the file system allows still leaves room for it.
        const auto folder = options.output.getParentDirectory();
        const auto tempName = ".plim-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".tmp";
        juce::TemporaryFile temp (options.output, folder.getNonexistentChildFile (tempName, "", false));
        {
            auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
            if (! stream->openedOk())
                return failure ("cannot create a file in: " + options.output.getParentDirectory().getFullPathName());

            std::unique_ptr<juce::AudioFormatWriter> writer {
                juce::WavAudioFormat().createWriterFor (stream.get(), report.sampleRate,
                                                        static_cast<unsigned> (input.getNumChannels()), bits, {}, 0)
            };
            if (writer == nullptr)
                return failure ("cannot write a " + juce::String (bits) + "-bit WAV file: " + options.output.getFullPathName());
            stream.release(); // the writer owns it now

            if (! writer->writeFromAudioSampleBuffer (processed.audio, 0, processed.audio.getNumSamples()) || ! writer->flush())
                return failure ("write failed (disk full?): " + options.output.getFullPathName());
        }
        if (! temp.overwriteTargetFileWithTemporary())
            return failure ("cannot move the finished file into place: " + options.output.getFullPathName());
    }

    // A NaN or infinite sample makes the peak infinite: the report must not
    // floor it away as silence.
    float peak = 0.0f;
    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        const float* samples = input.getReadPointer (c);
        for (int i = 0; i < input.getNumSamples(); ++i)
            peak = std::isfinite (samples[i]) ? juce::jmax (peak, std::abs (samples[i])) : std::numeric_limits<float>::infinity();
    }

    report.output = options.output.getFullPathName();
    report.numChannels = input.getNumChannels();
    report.numSamples = input.getNumSamples();
    report.floatingPoint = bits == 32;
    report.bitsPerSample = bits;
    report.latencySamples = processed.latencySamples;
    report.knob = options.knob;
    report.bypassed = options.bypass;
    report.keptLatency = options.keepLatency;
    report.inputPeakDb = std::isfinite (peak) ? plim::levelToDb (peak, reportFloorDb) : peak;
    report.maxGainReductionDb = processed.maxGainReductionDb;
    report.finalMakeupDb = processed.finalMakeupDb;
    report.inputLufs = integratedLoudness (input, report.sampleRate);
    report.outputLufs = integratedLoudness (processed.audio, report.sampleRate);

    RenderResult result;
    result.ok = true;
    result.report = report;
    result.warnings = warnings;
    return result;
}

juce::String formatReport (const RenderReport& r)
{
    auto lufs = [] (double v) { return std::isfinite (v) ? juce::String (v, 2) + " LUFS" : juce::String ("silent"); };
    const double seconds = r.sampleRate > 0.0 ? static_cast<double> (r.numSamples) / r.sampleRate : 0.0;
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
         << "  max reduction   " << juce::String (r.maxGainReductionDb, 2) << " dB\n"
         << "  final make-up   " << juce::String (r.finalMakeupDb, 2) << " dB\n"
         << "  loudness in     " << lufs (r.inputLufs) << "\n"
         << "  loudness out    " << lufs (r.outputLufs) << "\n";
    if (std::isfinite (r.inputLufs) && std::isfinite (r.outputLufs))
        text << "  difference      " << (r.outputLufs >= r.inputLufs ? "+" : "") << juce::String (r.outputLufs - r.inputLufs, 2) << " LU\n";
    return text;
}
} // namespace plim
