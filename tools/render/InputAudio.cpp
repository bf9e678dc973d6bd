/*
 * Opens a WAV, AIFF or FLAC file and works out how many frames it holds, as against what its
 * header claims. openInputAudio refuses unreadable files, scans for a WAV layout, then hands
 * 64-bit float WAV to openDoubleWav and the rest to openWithReader. One InputAudio travels by
 * value through these steps, gathering warnings, and comes back with either an error or a
 * SampleSource. Sources only move forward, so a caller asks for at most the reported length in
 * total.
 */
#include "InputAudio.h"

#include "AiffLayout.h"
#include "FlacLength.h"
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

    // Keeps its own read position, since the framework's reader takes an absolute start frame on
    // each call. The position moves only after a successful read.
    class ReaderSource final : public SampleSource
    {
    public:
        explicit ReaderSource (std::unique_ptr<juce::AudioFormatReader> r) : reader (std::move (r)) {}

        bool read (juce::AudioBuffer<float>& dest, int numFrames) override
        {
            // The two flags ask for the left and right channels, which covers the mono and stereo
            // files that channelProblem lets through.
            if (! reader->read (&dest, 0, numFrames, position, true, true))
                return false;
            position += numFrames;
            return true;
        }

    private:
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::int64 position = 0;
    };

    // 64-bit float WAV, which the framework's reader refuses: read here, interleaved
    // little-endian doubles, to single precision.
    class DoubleWavSource final : public SampleSource
    {
    public:
        // The stream must already stand at the first audio byte, as read() goes on from wherever
        // the stream is and never seeks.
        DoubleWavSource (std::unique_ptr<juce::FileInputStream> s, int channels, int frameBytes)
            : stream (std::move (s)), numChannels (channels), blockAlign (frameBytes)
        {
        }

        bool read (juce::AudioBuffer<float>& dest, int numFrames) override
        {
            // Works in pieces of at most 4096 frames, so the scratch memory stays small whatever
            // the request: 10000 frames go as 4096, 4096 and 1808.
            for (int done = 0; done < numFrames;)
            {
                const int count = juce::jmin (framesPerRead, numFrames - done);
                const auto wanted = static_cast<size_t> (count) * static_cast<size_t> (blockAlign);
                bytes.ensureSize (wanted);
                // A short read fails the whole call, though earlier pieces are already in dest and
                // the stream has moved on. The length given to callers is cut to what the file
                // holds, so this means a real read failure.
                if (stream->read (bytes.getData(), static_cast<int> (wanted)) != static_cast<int> (wanted))
                    return false;
                const auto* data = static_cast<const char*> (bytes.getData());
                for (int c = 0; c < numChannels; ++c)
                {
                    auto* out = dest.getWritePointer (c, done);
                    for (int i = 0; i < count; ++i)
                    {
                        // Frames lie blockAlign bytes apart and channels 8 bytes apart within
                        // them: in 16-byte stereo frames, the right sample of frame 2 starts at
                        // byte 2 * 16 + 8 = 40.
                        const auto bits = juce::ByteOrder::littleEndianInt64 (data + i * blockAlign + c * 8);
                        double value = 0.0;
                        // Copying the bytes turns the integer's bit pattern into a double without
                        // breaking the aliasing rules a pointer cast would.
                        std::memcpy (&value, &bits, sizeof (value));
                        out[i] = static_cast<float> (value);
                    }
                }
                done += count;
            }
            return true;
        }

    private:
        static constexpr int framesPerRead = 4096;
        std::unique_ptr<juce::FileInputStream> stream;
        int numChannels, blockAlign;
        juce::MemoryBlock bytes;
    };

    // Holds a reference and not a copy, so the buffer must outlive the source and keep its size
    // while it is read.
    class BufferSource final : public SampleSource
    {
    public:
        explicit BufferSource (const juce::AudioBuffer<float>& a) : audio (a) {}

        bool read (juce::AudioBuffer<float>& dest, int numFrames) override
        {
            // Asking for more than is left fails outright: nothing is copied and the position
            // stays, so there are no partial reads.
            if (position + numFrames > audio.getNumSamples())
                return false;
            for (int c = 0; c < audio.getNumChannels(); ++c)
                dest.copyFrom (c, 0, audio, c, position, numFrames);
            position += numFrames;
            return true;
        }

    private:
        const juce::AudioBuffer<float>& audio;
        int position = 0;
    };

    // An empty string means the count is accepted. Both ways of opening a file ask this before
    // they build a source, so later code meets only one or two channels.
    juce::String channelProblem (int channels, const juce::File& file)
    {
        if (channels == 1 || channels == 2)
            return {};
        return "input has " + juce::String (channels) + " channels; only mono and stereo are supported: " + file.getFullPathName();
    }
} // namespace

juce::String describeNonRegularFile (const juce::File& file)
{
    // The keyword tells the type from the function of the same name, and the empty braces set its
    // fields to zero.
    struct stat info
    {
    };
    // stat follows symbolic links, so a link to a regular file counts as one. Any failure of the
    // call is reported as "missing"; unreadableProblem and the output check in Render.cpp compare
    // with that exact word, so all three must change together.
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

std::unique_ptr<SampleSource> makeBufferSource (const juce::AudioBuffer<float>& audio)
{
    // The source refers to audio and does not copy it, so the caller keeps the buffer alive for as
    // long as the source is used.
    return std::make_unique<BufferSource> (audio);
}

namespace
{
    // Refuses what is not a readable regular file before anything opens it as audio.
    juce::String unreadableProblem (const juce::File& file)
    {
        // The kind is settled before the probe below opens anything, because opening a FIFO could
        // block until something writes to it.
        const auto kind = describeNonRegularFile (file);
        if (kind == "missing")
            return "input file not found: " + file.getFullPathName();
        if (kind.isNotEmpty())
            return "input is " + kind + ", not an audio file: " + file.getFullPathName();
        // The probe is closed again at once. It separates a file that may not be read from one
        // whose format is unknown, which openWithReader reports in other words.
        if (std::unique_ptr<juce::FileInputStream> probe { file.createInputStream() }; probe == nullptr)
            return "cannot read input file: " + file.getFullPathName();
        return {};
    }

    // The frames a WAV layout's data chunk holds as far as the file reaches, with a
    // warning when that is less than the header promises.
    juce::int64 wavFramesHeld (const WavLayout& layout, juce::int64 fileBytes, const juce::File& file, InputAudio& result)
    {
        // Clamped to zero before the cast: a data offset past the end of the file would otherwise
        // turn into a huge unsigned count.
        const auto available = static_cast<juce::uint64> (juce::jmax<juce::int64> (0, fileBytes - layout.dataOffset));
        const auto blockAlign = static_cast<juce::uint64> (layout.blockAlign);
        const auto promised = static_cast<juce::int64> (layout.declaredDataBytes / blockAlign);
        // Only whole frames count. With 4-byte frames, 4000 bytes declared and 1002 available,
        // 1000 frames are promised and 250 held, which adds the warning. The layout's blockAlign
        // must not be zero.
        const auto frames = static_cast<juce::int64> (juce::jmin (available, layout.declaredDataBytes) / blockAlign);
        if (promised > frames)
            result.warnings.add (truncationWarning (promised, frames, file));
        return frames;
    }

    bool unusableRate (double sampleRate)
    {
        // Rates from 1 Hz to 1 MHz are accepted, both ends included.
        return sampleRate < 1.0 || sampleRate > 1.0e6;
    }

    // 64-bit float WAV, read here since the framework's reader refuses it.
    InputAudio openDoubleWav (const juce::File& file, const WavLayout& layout, juce::int64 frames, InputAudio result)
    {
        if (const auto problem = channelProblem (layout.numChannels, file); problem.isNotEmpty())
            return failure (problem);
        if (unusableRate (layout.sampleRate))
            return failure ("input has an unusable sample rate: " + file.getFullPathName());
        // Opens a fresh stream and puts it at the data chunk, which is the state DoubleWavSource
        // expects to be given.
        std::unique_ptr<juce::FileInputStream> stream { file.createInputStream() };
        if (stream == nullptr || ! stream->setPosition (layout.dataOffset))
            return failure ("cannot read the audio in: " + file.getFullPathName());
        result.source = std::make_unique<DoubleWavSource> (std::move (stream), layout.numChannels, layout.blockAlign);
        result.numChannels = layout.numChannels;
        // Already cut by wavFramesHeld to what the file holds, so the source is not asked to read
        // past the end.
        result.length = frames;
        result.sampleRate = layout.sampleRate;
        result.bitsPerSample = 64;
        result.floatingPoint = true;
        return result;
    }

    // Compressed: only decoding tells how much is there, and whether it is whole.
    // Returns the damage that refuses the file, if any; frames becomes what decoded.
    juce::String checkFlacFrames (const juce::File& file, juce::int64 declared, juce::int64& frames, InputAudio& result)
    {
        // Decodes the entire file once before any rendering, so opening a long FLAC file takes
        // time.
        const auto flac = checkFlac (file);
        // Errors with no good frame after them are let through here: the audio before them is
        // intact, and the lower frame count leads to the truncation warning instead.
        if (flac.damagedInside())
        {
            const auto what = flac.md5Mismatch ? juce::String ("its audio does not match the file's MD5 checksum")
                                               : juce::String (flac.errors) + " decoding errors (first: " + flac.firstError
                                                     + ") with audio after them, which would come out shifted";
            return "damaged FLAC input (" + what + "): " + file.getFullPathName();
        }
        // If the decoder could not open the file, frames keeps the caller's value; a -1 then also
        // keeps the warning below from being added.
        if (flac.opened)
            frames = flac.frames;
        if (frames >= 0 && declared > frames)
            result.warnings.add (truncationWarning (declared, frames, file));
        return {};
    }

    // Uncompressed without a WAV layout: AIFF's own chunks, or no more frames than bytes allow.
    juce::int64 uncompressedFramesHeld (const juce::AudioFormatReader& reader, const juce::File& file, juce::int64 fileBytes,
                                        InputAudio& result)
    {
        std::optional<AiffLength> aiff;
        // The chunks are read only for a file that the framework itself opened as AIFF; others go
        // by the file's size.
        if (reader.getFormatName() == juce::AiffAudioFormat().getFormatName())
            if (auto in = file.createInputStream())
                aiff = readAiffLength (*in, fileBytes);
        // An upper bound, since header bytes are counted as audio too: at 2 channels of 24 bits, a
        // frame is 48 / 8 = 6 bytes and a 6000-byte file allows 1000 frames. The lower limit of 1
        // prevents a division by zero.
        if (! aiff.has_value())
            return fileBytes / juce::jmax<juce::int64> (1, reader.numChannels * reader.bitsPerSample / 8);
        if (aiff->promised > aiff->held)
            result.warnings.add (truncationWarning (aiff->promised, aiff->held, file));
        return aiff->held;
    }

    // WAV, AIFF or FLAC through the framework's readers; frames is what the file was
    // found to hold (-1 where nothing has been found yet).
    InputAudio openWithReader (const juce::File& file, juce::int64 fileBytes, juce::int64 frames, InputAudio result)
    {
        // The manager owns the formats registered with it and is needed only until the reader
        // exists.
        juce::AudioFormatManager formats;
        formats.registerFormat (new juce::WavAudioFormat(), true);
        formats.registerFormat (new juce::AiffAudioFormat(), false);
        formats.registerFormat (new juce::FlacAudioFormat(), false);
        std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) };
        if (reader == nullptr)
            return failure ("unsupported or damaged input (expected WAV, AIFF or FLAC): " + file.getFullPathName());
        if (const auto problem = channelProblem (static_cast<int> (reader->numChannels), file); problem.isNotEmpty())
            return failure (problem);
        if (unusableRate (reader->sampleRate))
            return failure ("input has an unusable sample rate: " + file.getFullPathName());

        // FLAC is measured by decoding even if frames is already known. Other formats are measured
        // only when the caller passed -1, so a WAV file keeps the count from its layout.
        if (reader->getFormatName() == juce::FlacAudioFormat().getFormatName())
        {
            if (const auto damage = checkFlacFrames (file, reader->lengthInSamples, frames, result); damage.isNotEmpty())
                return failure (damage);
        }
        else if (frames < 0)
        {
            frames = uncompressedFramesHeld (*reader, file, fileBytes, result);
        }

        // The smaller count wins: a reader claiming 1000 frames over a file found to hold 250
        // gives 250. With nothing found, the reader's own figure stands, and a negative one
        // becomes zero.
        result.length = juce::jmax<juce::int64> (0, frames >= 0 ? juce::jmin (reader->lengthInSamples, frames) : reader->lengthInSamples);
        result.numChannels = static_cast<int> (reader->numChannels);
        result.sampleRate = reader->sampleRate;
        result.bitsPerSample = static_cast<int> (reader->bitsPerSample);
        result.floatingPoint = reader->usesFloatingPointData;
        // Comes last because it moves the reader away; the fields above still have to read from
        // it.
        result.source = std::make_unique<ReaderSource> (std::move (reader));
        return result;
    }
} // namespace

InputAudio openInputAudio (const juce::File& file)
{
    // The remaining steps rely on this having passed: size, scan and readers all expect a regular
    // file that opens.
    if (const auto problem = unreadableProblem (file); problem.isNotEmpty())
        return failure (problem);

    const juce::int64 fileBytes = file.getSize();
    WavScan wav;
    // The scan gets a stream of its own, closed before the file is opened again for reading the
    // samples.
    if (auto in = file.createInputStream())
        wav = scanWav (*in, fileBytes);
    if (wav.damage.isNotEmpty())
        return failure ("damaged WAV input (" + wav.damage + "): " + file.getFullPathName());

    InputAudio result;
    // No layout and no damage means the file is not handled as WAV here, so the frame count is
    // still unknown and goes on as -1.
    if (! wav.layout.has_value())
        return openWithReader (file, fileBytes, -1, std::move (result));

    // Must run before result is moved on, as it may add the truncation warning to it.
    const auto frames = wavFramesHeld (*wav.layout, fileBytes, file, result);
    if (wav.layout->isFloat() && wav.layout->bitsPerSample == 64)
        return openDoubleWav (file, *wav.layout, frames, std::move (result));
    return openWithReader (file, fileBytes, frames, std::move (result));
}
} // namespace plim
