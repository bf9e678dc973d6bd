#pragma once

// The host side of one AAX instance: its controller, the strings it hands the
// module, and the algorithm context it runs the module's process procedure with.
// Built with the patched SDK headers, so these objects have the Microsoft ABI's
// vtable layout, as a commercial host's would.

#include "AaxDescriptionHost.h"

#include <AAX_IACFController.h>
#include <AAX_IACFViewContainer.h>
#include <AAX_IACFEffectParameters.h>
#include <AAX_IString.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace plim::aaxhost
{
class HostString final : public AAX_IString
{
public:
    HostString() = default;
    explicit HostString (const char* initial) : text (initial) {}
    ~HostString() = default;

    void* AAX_ScalarDeletingDestructor (unsigned int flags) override;
    uint32_t Length() const override { return static_cast<uint32_t> (text.size()); }
    uint32_t MaxLength() const override { return 1024; }
    const char* Get() const override { return text.c_str(); }
    void Set (const char* value) override { text = value != nullptr ? value : ""; }
    AAX_IString& operator= (const char* value) override { return Set (value), *this; }
    AAX_IString& operator= (const AAX_IString& other) override { return Set (other.Get()), *this; }

    std::string text;
};

// The first version of the controller interface only, as the most basic host offers.
class Controller final : public HostObject<AAX_IACFController>
{
public:
    Controller (std::string effectId, AAX_EStemFormat stem, double sampleRate);

    AAX_Result GetEffectID (AAX_IString* id) const override;
    AAX_Result GetSampleRate (AAX_CSampleRate* rate) const override;
    AAX_Result GetInputStemFormat (AAX_EStemFormat* format) const override;
    AAX_Result GetOutputStemFormat (AAX_EStemFormat* format) const override;
    AAX_Result GetSignalLatency (int32_t* samples) const override;
    AAX_Result GetCycleCount (AAX_EProperty, AAX_CPropertyValue* cycles) const override;
    AAX_Result GetTODLocation (AAX_CTimeOfDay* location) const override;
    AAX_Result SetSignalLatency (int32_t samples) override;
    AAX_Result SetCycleCount (AAX_EProperty*, AAX_CPropertyValue*, int32_t) override;
    AAX_Result PostPacket (AAX_CFieldIndex field, const void* payload, uint32_t size) override;
    AAX_Result GetCurrentMeterValue (AAX_CTypeID, float* value) const override;
    AAX_Result GetMeterPeakValue (AAX_CTypeID, float* value) const override;
    AAX_Result ClearMeterPeakValue (AAX_CTypeID) const override;
    AAX_Result GetMeterClipped (AAX_CTypeID, AAX_CBoolean* clipped) const override;
    AAX_Result ClearMeterClipped (AAX_CTypeID) const override;
    AAX_Result GetMeterCount (uint32_t* count) const override;
    AAX_Result GetNextMIDIPacket (AAX_CFieldIndex*, AAX_CMidiPacket*) override;

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override;

    std::string effectId;
    // What the instance's editor asks the controller for: its effect parameters.
    IACFUnknown* effectParameters = nullptr;
    AAX_EStemFormat stem;
    double sampleRate;
    int32_t latency = 0;
    // The latest packet the module posted to each data-in port (the bypass).
    std::map<AAX_CFieldIndex, std::vector<char>> packets;
};

struct Chunk
{
    AAX_CTypeID id = 0;
    std::vector<char> data;
};

// A window of the host's own, handed to the editor as its view container.
class ViewContainer final : public HostObject<AAX_IACFViewContainer>
{
public:
    explicit ViewContainer (void* window);
    int32_t GetType() override;
    void* GetPtr() override;
    AAX_Result GetModifiers (uint32_t* modifiers) override;
    AAX_Result SetViewSize (AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown (AAX_CParamID, uint32_t) override;
    AAX_Result HandleParameterMouseDrag (AAX_CParamID, uint32_t) override;
    AAX_Result HandleParameterMouseUp (AAX_CParamID, uint32_t) override;

    void* window;
    AAX_Point requested { 0.0f, 0.0f };
};

// One instance of the effect on a mono or stereo track, created, initialised and
// run as a host does: the effect parameters object from the description's
// factory, its private data made through ResetFieldData, and audio through the
// component's native process procedure.
class Instance
{
public:
    Instance (const EffectDescriptor& effect, const std::string& effectId, AAX_EStemFormat stem, int channels, double sampleRate);
    ~Instance();

    bool valid() const { return parameters != nullptr && process != nullptr && initialised; }
    AAX_IACFEffectParameters* operator->() const { return parameters; }

    // Makes the algorithm's private data, which prepares the processor (a host
    // does this after restoring the instance's settings).
    void prepare();

    std::string parameterText (const char* id);
    double normalised (const char* id);
    // Sets a parameter the way a host's automation does, then lets the module
    // post what changed (the bypass reaches the algorithm as a packet).
    bool setNormalised (const char* id, double value);

    // Every chunk of the instance's settings, in the module's order, as a host
    // saves them with a project; and one of them given back.
    std::vector<Chunk> saveChunks();
    AAX_Result loadChunk (const Chunk& chunk);

    // Runs [channels][samples] of audio in place through the process procedure in blocks of blockSize.
    void run (std::vector<std::vector<float>>& audio, int blockSize);

    Controller controller;

private:
    AAX_IACFEffectParameters* parameters = nullptr;
    AAX_CProcessProc process = nullptr;
    bool initialised = false;
    int channels;
    const ComponentDescriptor* component = nullptr;
    std::map<AAX_CFieldIndex, std::vector<std::max_align_t>> privateData;
};
} // namespace plim::aaxhost
