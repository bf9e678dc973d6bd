/*
 * Plays the host's part for one effect instance, from creating the effect parameters object to
 * running audio. The Instance constructor picks a component and process procedure, then creates
 * and initialises the parameters, which call back into the Controller. Packets posted through that
 * controller stay in its map, and run() points the algorithm's context at them and at the private
 * data blocks. Check valid() after construction, restore settings if need be, then call prepare()
 * before run(), because only prepare() allocates the private data.
 */
#include "AaxInstanceHost.h"

#include <AAX_Callbacks.h>
#include <AAX_UIDs.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace plim::aaxhost
{
// Bit 0 of the flags asks for the storage to be freed as well as the object destroyed. A string on
// the stack, such as the one in parameterText(), must never be deleted with that bit set.
void* HostString::AAX_ScalarDeletingDestructor (unsigned int flags)
{
    this->~HostString();
    if ((flags & 1) != 0)
        ::operator delete (this);
    return this;
}

Controller::Controller (std::string id, AAX_EStemFormat format, double rate)
    : HostObject (IID_IAAXControllerV1), effectId (std::move (id)), stem (format), sampleRate (rate)
{
}

// Until the Instance constructor sets effectParameters, a request for the effect parameters falls
// through to the base class like any other ID. Afterwards the parameters object answers it, so the
// reference handed out is counted there and not on the controller.
ACFRESULT Controller::QueryInterface (const acfIID& iid, void** out)
{
    if (effectParameters != nullptr && sameId (iid, IID_IAAXEffectParametersV1))
        return effectParameters->QueryInterface (iid, out);
    return HostObject::QueryInterface (iid, out);
}

AAX_Result Controller::GetEffectID (AAX_IString* id) const
{
    if (id != nullptr)
        id->Set (effectId.c_str());
    return AAX_SUCCESS;
}

AAX_Result Controller::GetSampleRate (AAX_CSampleRate* rate) const
{
    *rate = static_cast<AAX_CSampleRate> (sampleRate);
    return AAX_SUCCESS;
}

// Input and output report the same stem, which fits run() handing the same channel pointers to
// both sides.
AAX_Result Controller::GetInputStemFormat (AAX_EStemFormat* format) const { return *format = stem, AAX_SUCCESS; }
AAX_Result Controller::GetOutputStemFormat (AAX_EStemFormat* format) const { return *format = stem, AAX_SUCCESS; }
// Gives back what the module last passed to SetSignalLatency, or 0 before that.
AAX_Result Controller::GetSignalLatency (int32_t* samples) const { return *samples = latency, AAX_SUCCESS; }
AAX_Result Controller::GetCycleCount (AAX_EProperty, AAX_CPropertyValue* cycles) const { return *cycles = 0, AAX_SUCCESS; }
AAX_Result Controller::GetTODLocation (AAX_CTimeOfDay* location) const { return *location = 0, AAX_SUCCESS; }
AAX_Result Controller::SetSignalLatency (int32_t samples) { return latency = samples, AAX_SUCCESS; }
AAX_Result Controller::SetCycleCount (AAX_EProperty*, AAX_CPropertyValue*, int32_t) { return AAX_SUCCESS; }

// Replaces the port's previous packet with a copy, so the module may reuse its payload buffer once
// this returns. The assignment can move the stored bytes, so a pointer taken earlier from the
// packet may no longer hold.
AAX_Result Controller::PostPacket (AAX_CFieldIndex field, const void* payload, uint32_t size)
{
    const auto* bytes = static_cast<const char*> (payload);
    packets[field].assign (bytes, bytes + size);
    return AAX_SUCCESS;
}

// No meters exist here: the count is 0, values read as 0 and clearing does nothing, yet the calls
// succeed so that a module polling them carries on.
AAX_Result Controller::GetCurrentMeterValue (AAX_CTypeID, float* value) const { return *value = 0.0f, AAX_SUCCESS; }
AAX_Result Controller::GetMeterPeakValue (AAX_CTypeID, float* value) const { return *value = 0.0f, AAX_SUCCESS; }
AAX_Result Controller::ClearMeterPeakValue (AAX_CTypeID) const { return AAX_SUCCESS; }
AAX_Result Controller::GetMeterClipped (AAX_CTypeID, AAX_CBoolean* clipped) const { return *clipped = false, AAX_SUCCESS; }
AAX_Result Controller::ClearMeterClipped (AAX_CTypeID) const { return AAX_SUCCESS; }
AAX_Result Controller::GetMeterCount (uint32_t* count) const { return *count = 0, AAX_SUCCESS; }
AAX_Result Controller::GetNextMIDIPacket (AAX_CFieldIndex*, AAX_CMidiPacket*) { return AAX_ERROR_UNIMPLEMENTED; } // no MIDI here

ViewContainer::ViewContainer (void* hostWindow) : HostObject (IID_IAAXViewContainerV1), window (hostWindow) {}

// Tells the module to treat GetPtr() as an HWND, so the window passed to the constructor must be
// one.
int32_t ViewContainer::GetType() { return AAX_eViewContainer_Type_HWND; }
void* ViewContainer::GetPtr() { return window; }
AAX_Result ViewContainer::GetModifiers (uint32_t* modifiers) { return *modifiers = 0, AAX_SUCCESS; }
// Only records the size asked for, for the owner to read; the window is not resized here.
AAX_Result ViewContainer::SetViewSize (AAX_Point& size) { return requested = size, AAX_SUCCESS; }
AAX_Result ViewContainer::HandleParameterMouseDown (AAX_CParamID, uint32_t) { return AAX_SUCCESS; }
AAX_Result ViewContainer::HandleParameterMouseDrag (AAX_CParamID, uint32_t) { return AAX_SUCCESS; }
AAX_Result ViewContainer::HandleParameterMouseUp (AAX_CParamID, uint32_t) { return AAX_SUCCESS; }

// Each early return leaves parameters, process or initialised unset, so valid() is false and the
// caller must check it before using the instance.
Instance::Instance (const EffectDescriptor& effect, const std::string& effectId, AAX_EStemFormat stem, int channelCount, double sampleRate)
    : controller (effectId, stem, sampleRate), channels (channelCount)
{
    // Matches on the input stem format alone. Neither loop stops at a match, so if several
    // procedures fit, the last one wins; component and process are set together and so stay a
    // pair.
    for (const auto* candidate : effect.components)
        for (const auto& proc : candidate->processProcs)
            if (proc.properties != nullptr && proc.properties->values.count (AAX_eProperty_InputStemFormat) != 0
                && proc.properties->values.at (AAX_eProperty_InputStemFormat) == static_cast<AAX_CPropertyValue> (stem))
            {
                component = candidate;
                process = proc.process;
            }

    const auto create = effect.procs.find (kAAX_ProcPtrID_Create_EffectParameters);
    if (component == nullptr || create == effect.procs.end())
        return;
    // The description stores procedures under a generic pointer type, so this one is cast back to
    // its real signature before the call.
    IACFUnknown* made = reinterpret_cast<AAXCreateObjectProc> (create->second)();
    if (made == nullptr)
        return;
    // The module's objects start with no reference: the interface asked for is the host's one.
    made->QueryInterface (IID_IAAXEffectParametersV1, reinterpret_cast<void**> (&parameters));
    if (parameters == nullptr)
        return;
    // Set before Initialize, so that the controller can already answer for the effect parameters
    // if it is asked during that call.
    controller.effectParameters = parameters;

    // Each data-in port starts as a zero packet until the module posts one.
    for (const auto& [field, size] : component->dataInPortSizes)
        controller.packets[field].assign (static_cast<size_t> (size), 0);
    // Runs after the ports are zeroed; in the other order, a packet posted during Initialize would
    // be wiped.
    initialised = parameters->Initialize (&controller) == AAX_SUCCESS;
}

void Instance::prepare()
{
    if (! valid())
        return;
    // The host makes each instance's private data and has the module fill it.
    for (const auto& [field, size] : component->privateDataSizes)
    {
        auto& block = privateData[field];
        // Rounds the byte count up to whole max_align_t units, which keeps the block aligned for
        // any ordinary type and zero-filled. With a 16-byte unit, 100 bytes give (100 + 15) / 16 =
        // 7 units, or 112 bytes.
        block.assign ((static_cast<size_t> (size) + sizeof (std::max_align_t) - 1) / sizeof (std::max_align_t), {});
        // The module is told the declared size, not the rounded one. After one failure the
        // remaining fields are no longer reset, and valid() turns false.
        initialised = initialised && parameters->ResetFieldData (field, block.data(), static_cast<uint32_t> (size)) == AAX_SUCCESS;
    }
    // Gives the module a chance to post its packets before the first block runs.
    parameters->GenerateCoefficients();
}

Instance::~Instance()
{
    // Null when the constructor gave up early. Uninitialize comes before Release, which may drop
    // the last reference; the controller is a member and so outlives both calls.
    if (parameters != nullptr)
    {
        parameters->Uninitialize();
        parameters->Release();
    }
}

// Asks for at most 32 characters and turns a failed call into "(error)", so a comparison in a test
// fails visibly. The instance must have its parameters object.
std::string Instance::parameterText (const char* id)
{
    HostString text;
    return parameters->GetParameterValueString (id, &text, 32) == AAX_SUCCESS ? text.text : "(error)";
}

double Instance::normalised (const char* id)
{
    // Lies outside the normalised range of 0 to 1, so a call that writes nothing shows up in the
    // result.
    double value = -1.0;
    parameters->GetParameterNormalizedValue (id, &value);
    return value;
}

bool Instance::setNormalised (const char* id, double value)
{
    // The module asks for the change; with no automation delegate to route the
    // request, the host applies it at once, as its automation would.
    const bool ok = parameters->SetParameterNormalizedValue (id, value) == AAX_SUCCESS
                    && parameters->UpdateParameterNormalizedValue (id, value, AAX_eUpdateSource_Unspecified) == AAX_SUCCESS;
    // Runs even if the change was refused; the returned flag covers only the two calls above.
    parameters->GenerateCoefficients();
    return ok;
}

// Any failure gives back an empty list and never a partial one, so an empty result means either an
// error or no chunks.
std::vector<Chunk> Instance::saveChunks()
{
    std::vector<Chunk> chunks;
    int32_t count = 0;
    parameters->GetNumberOfChunks (&count);
    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CTypeID id = 0;
        uint32_t size = 0;
        if (parameters->GetChunkIDFromIndex (index, &id) != AAX_SUCCESS || parameters->GetChunkSize (id, &size) != AAX_SUCCESS)
            return {};
        std::vector<char> storage (sizeof (AAX_SPlugInChunk) + size);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (storage.data());
        // Announces the room available; the module may lower this to the bytes it really wrote.
        chunk->fSize = static_cast<int32_t> (size);
        chunk->fChunkID = id;
        // A negative or oversized fSize would make the copy below read past the storage. The sign
        // is tested first because the cast would turn a negative value into a huge one.
        if (parameters->GetChunk (id, chunk) != AAX_SUCCESS || chunk->fSize < 0 || static_cast<uint32_t> (chunk->fSize) > size)
            return {};
        // The data runs past the struct's one-byte array, as the SDK allows.
        const auto* bytes = storage.data() + offsetof (AAX_SPlugInChunk, fData);
        chunks.push_back ({ id, { bytes, bytes + chunk->fSize } });
    }
    return chunks;
}

// Rebuilds the header from the ID and size alone, leaving its other fields zero. The storage ends
// with this call, so the module has to copy whatever it keeps.
AAX_Result Instance::loadChunk (const Chunk& saved)
{
    std::vector<char> storage (sizeof (AAX_SPlugInChunk) + saved.data.size());
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (storage.data());
    chunk->fSize = static_cast<int32_t> (saved.data.size());
    chunk->fChunkID = saved.id;
    if (! saved.data.empty())
        std::memcpy (storage.data() + offsetof (AAX_SPlugInChunk, fData), saved.data.data(), saved.data.size());
    const auto result = parameters->SetChunk (saved.id, chunk);
    parameters->GenerateCoefficients();
    return result;
}

// Needs a valid instance, a positive blockSize and at least as many channels in the audio as the
// instance has, each as long as the first, which alone sets the length.
void Instance::run (std::vector<std::vector<float>>& audio, int blockSize)
{
    const int length = audio.empty() ? 0 : static_cast<int> (audio[0].size());
    std::vector<float*> pointers (static_cast<size_t> (channels));
    // Lives outside the loop because the context holds its address; each pass only changes the
    // value.
    int32_t samples = 0;
    // The algorithm context: one pointer per field, in field order.
    std::vector<void*> context (component->fields.empty() ? 0 : static_cast<size_t> (component->fields.rbegin()->first) + 1);
    // The last block may be short: 1000 samples in blocks of 512 run as 512 and then 488.
    for (int pos = 0; pos < length; pos += blockSize)
    {
        samples = std::min (blockSize, length - pos);
        for (int c = 0; c < channels; ++c)
            pointers[static_cast<size_t> (c)] = audio[static_cast<size_t> (c)].data() + pos;
        // Pointers are fetched again for every block, since a newly posted packet may have moved.
        // A field of another kind gets null.
        for (const auto& [field, kind] : component->fields)
        {
            void*& slot = context[static_cast<size_t> (field)];
            if (kind == "audio in" || kind == "audio out")
                slot = pointers.data(); // processed in place, as hosts may
            else if (kind == "buffer length")
                slot = &samples;
            else if (kind == "data in")
                slot = controller.packets[field].data();
            else if (kind == "private data")
                slot = privateData[field].data();
            else
                slot = nullptr;
        }
        // The procedure takes a begin and end pointer over a list of contexts; here the list holds
        // one.
        void* instances[] = { context.data() };
        process (instances, instances + 1);
    }
}
} // namespace plim::aaxhost
