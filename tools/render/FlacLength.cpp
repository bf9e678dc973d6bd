/*
 * Decodes a whole FLAC file with libFLAC and keeps only counts. checkFlac steps the decoder, which
 * calls countFrames and noteError; both write to the one Counts passed as client data. A good
 * frame after an error means damage inside the file, while errors with nothing after them leave it
 * merely short.
 */
#include "FlacLength.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace plim
{
namespace
{
    struct Counts
    {
        FlacCheck check;
        bool errorSeen = false;
    };

    FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[],
                                                void* data)
    {
        auto& counts = *static_cast<Counts*> (data);
        counts.check.frames += frame->header.blocksize;
        // Set here and not in noteError, so errors at the very end do not count as damage inside.
        if (counts.errorSeen)
            counts.check.errorBeforeEnd = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    void ignoreMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}

    void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
    {
        auto& counts = *static_cast<Counts*> (data);
        // Only the first error is named: the status ending in LOST_SYNC becomes "lost sync".
        if (counts.check.errors++ == 0)
            counts.check.firstError = juce::String (FLAC__StreamDecoderErrorStatusString[status]).fromFirstOccurrenceOf ("FLAC__STREAM_DECODER_ERROR_STATUS_", false, false).toLowerCase().replaceCharacter ('_', ' ');
        counts.errorSeen = true;
    }

    struct DecoderDeleter
    {
        void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
    };
} // namespace

FlacCheck checkFlac (const juce::File& file)
{
    Counts counts;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return counts.check;

    // libFLAC accepts this setting only before the decoder is initialised.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames, ignoreMetadata, noteError,
                                        &counts)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return counts.check;
    counts.check.opened = true;

    while (FLAC__stream_decoder_process_single (decoder.get()))
    {
        const auto state = FLAC__stream_decoder_get_state (decoder.get());
        // Stepping also succeeds at the end of the stream, so without this test the loop would not
        // stop.
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
            break;
    }
    // The checksum is compared only for a stream that decoded whole: a short one
    // fails it by being short, which the frame count already tells.
    const auto promised = static_cast<juce::int64> (FLAC__stream_decoder_get_total_samples (decoder.get()));
    // Finishing returns false on an MD5 mismatch and resets the decoder, so the promised total has
    // to be fetched before it.
    const bool md5Matches = FLAC__stream_decoder_finish (decoder.get());
    counts.check.md5Mismatch = ! md5Matches && counts.check.errors == 0 && counts.check.frames == promised;
    return counts.check;
}
} // namespace plim
