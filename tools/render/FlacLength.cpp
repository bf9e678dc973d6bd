#include "FlacLength.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace plim
{
namespace
{
    FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[],
                                                void* counter)
    {
        *static_cast<juce::int64*> (counter) += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    void ignoreMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}

    void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    struct DecoderDeleter
    {
        void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
    };
} // namespace

juce::int64 decodableFlacFrames (const juce::File& file)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return -1;

    juce::int64 frames = 0;
    // The MD5 check costs a second pass over every sample and adds nothing here.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), false);
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames, ignoreMetadata,
                                        ignoreError, &frames)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;

    // Frames the decoder had to skip as damaged are not counted.
    while (FLAC__stream_decoder_process_single (decoder.get()))
    {
        const auto state = FLAC__stream_decoder_get_state (decoder.get());
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
            break;
    }
    FLAC__stream_decoder_finish (decoder.get());
    return frames;
}
} // namespace plim
