#include "InputAudio.h"

#include "FlacLength.h"
#include "RenderOptions.h"
#include "WavLayout.h"

#include <sys/stat.h>

namespace plim
{
namespace
{
    InputAudio failure (const juce::String& message)
    {
        InputAudio result;
        result.error = message;
        return result;
    }

    juce::String truncationWarning (juce::int64 promised, juce::int64 held, const juce::File& file)
    {
        return "input is truncated: the header promises " + juce::String (promised) + " samples, the file holds "
               + juce::String (held) + "; rendering those: " + file.getFullPathName();
    }

    // 64-bit float WAV, which the framework's reader refuses: read here, interleaved
    // little-endian doubles, to single precision.
    bool readDoubleWav (const juce::File& file, const WavLayout& layout, juce::int64 frames, juce::AudioBuffer<float>& audio)
    {
        juce::FileInputStream in (file);
        if (! in.openedOk() || ! in.setPosition (layout.dataOffset))
            return false;

        audio.setSize (layout.numChannels, static_cast<int> (frames));
        constexpr int framesPerRead = 4096;
        juce::HeapBlock<char> bytes (static_cast<size_t> (framesPerRead) * static_cast<size_t> (layout.blockAlign));
        for (juce::int64 done = 0; done < frames;)
        {
            const int count = static_cast<int> (juce::jmin<juce::int64> (framesPerRead, frames - done));
            const auto wanted = static_cast<size_t> (count) * static_cast<size_t> (layout.blockAlign);
            if (in.read (bytes.get(), static_cast<int> (wanted)) != static_cast<int> (wanted))
                return false;
            for (int c = 0; c < layout.numChannels; ++c)
            {
                auto* out = audio.getWritePointer (c, static_cast<int> (done));
                for (int i = 0; i < count; ++i)
                {
                    const auto bits = juce::ByteOrder::littleEndianInt64 (bytes.get() + i * layout.blockAlign + c * 8);
                    double value = 0.0;
                    std::memcpy (&value, &bits, sizeof (value));
                    out[i] = static_cast<float> (value);
                }
            }
            done += count;
        }
        return true;
    }
} // namespace

juce::String describeNonRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "missing";
    if (S_ISREG (info.st_mode))
        return {};
    if (S_ISDIR (info.st_mode))
        return "a folder";
    if (S_ISFIFO (info.st_mode))
        return "a FIFO (named pipe)";
    if (S_ISCHR (info.st_mode))
        return "a character device";
    if (S_ISBLK (info.st_mode))
        return "a block device";
    if (S_ISSOCK (info.st_mode))
        return "a socket";
    return "not a regular file";
}

InputAudio readInputAudio (const juce::File& file)
{
    const auto kind = describeNonRegularFile (file);
    if (kind == "missing")
        return failure ("input file not found: " + file.getFullPathName());
    if (kind.isNotEmpty())
        return failure ("input is " + kind + ", not an audio file: " + file.getFullPathName());
    if (std::unique_ptr<juce::FileInputStream> probe { file.createInputStream() }; probe == nullptr)
        return failure ("cannot read input file: " + file.getFullPathName());

    const juce::int64 fileBytes = file.getSize();
    InputAudio result;
    juce::int64 frames = -1; // what the file holds, where its layout tells
    std::optional<WavLayout> wav;
    if (auto in = file.createInputStream())
        wav = readWavLayout (*in);

    if (wav.has_value())
    {
        const auto available = static_cast<juce::uint64> (juce::jmax<juce::int64> (0, fileBytes - wav->dataOffset));
        const auto promised = static_cast<juce::int64> (wav->declaredDataBytes / static_cast<juce::uint64> (wav->blockAlign));
        frames = static_cast<juce::int64> (juce::jmin (available, wav->declaredDataBytes) / static_cast<juce::uint64> (wav->blockAlign));
        if (promised > frames)
            result.warnings.add (truncationWarning (promised, frames, file));
    }

    if (wav.has_value() && wav->isFloat() && wav->bitsPerSample == 64)
    {
        if (wav->numChannels != 1 && wav->numChannels != 2)
            return failure ("input has " + juce::String (wav->numChannels) + " channels; only mono and stereo are supported: "
                            + file.getFullPathName());
        if (wav->sampleRate < 1.0 || wav->sampleRate > 1.0e6 || wav->blockAlign < wav->numChannels * 8)
            return failure ("unsupported or damaged input (expected WAV, AIFF or FLAC): " + file.getFullPathName());
        if (frames > std::numeric_limits<int>::max() - maxBlockSize * 4)
            return failure ("input is too long to render in one piece: " + file.getFullPathName());
        if (! readDoubleWav (file, *wav, frames, result.audio))
            return failure ("cannot read the audio in: " + file.getFullPathName());
        result.sampleRate = wav->sampleRate;
        result.bitsPerSample = 64;
        result.floatingPoint = true;
        return result;
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) };
    if (reader == nullptr)
        return failure ("unsupported or damaged input (expected WAV, AIFF or FLAC): " + file.getFullPathName());
    if (reader->numChannels != 1 && reader->numChannels != 2)
        return failure ("input has " + juce::String (reader->numChannels) + " channels; only mono and stereo are supported: "
                        + file.getFullPathName());
    if (reader->sampleRate < 1.0 || reader->sampleRate > 1.0e6)
        return failure ("input has an unusable sample rate: " + file.getFullPathName());

    if (reader->getFormatName() == juce::FlacAudioFormat().getFormatName())
    {
        // Compressed: only decoding tells how much is there.
        frames = decodableFlacFrames (file);
        if (frames >= 0 && reader->lengthInSamples > frames)
            result.warnings.add (truncationWarning (reader->lengthInSamples, frames, file));
    }
    else if (frames < 0)
    {
        // Uncompressed without a layout read here (AIFF): no more frames than bytes allow.
        const auto bytesPerFrame = juce::jmax<juce::int64> (1, reader->numChannels * reader->bitsPerSample / 8);
        frames = fileBytes / bytesPerFrame;
    }

    const auto length = frames >= 0 ? juce::jmin (reader->lengthInSamples, frames) : reader->lengthInSamples;
    if (length > std::numeric_limits<int>::max() - maxBlockSize * 4)
        return failure ("input is too long to render in one piece: " + file.getFullPathName());

    result.audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (juce::jmax<juce::int64> (0, length)));
    if (! reader->read (&result.audio, 0, result.audio.getNumSamples(), 0, true, true))
        return failure ("cannot read the audio in: " + file.getFullPathName());
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    result.floatingPoint = reader->usesFloatingPointData;
    return result;
}
} // namespace plim
