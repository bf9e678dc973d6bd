#pragma once

// The host side of an AAX description, as the module's ACFRegisterPlugin sees it:
// a component factory that makes the collection, effect descriptors, component
// descriptors and property maps, each recording what the module declares. Built
// with the patched SDK headers, so every object has the Microsoft ABI's layout.

#include <AAX.h>
#include <acfresult.h>

#include <AAX_IACFCollection.h>
#include <AAX_IACFComponentDescriptor.h>
#include <AAX_IACFEffectDescriptor.h>
#include <AAX_IACFPropertyMap.h>
#include <acfbaseapi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plim::aaxhost
{
bool sameId (const acfUID& a, const acfUID& b);
// A four-character code as its text, e.g. "jcbb".
std::string fourCharCode (AAX_CPropertyValue code);
class DescriptionHost;

// Reference counting for the host's objects; the description owns them all, so
// Release never frees (the module's wrappers release after the host is done).
template <typename Interface>
class HostObject : public Interface
{
public:
    explicit HostObject (const acfIID& ownInterface) : own (ownInterface) {}
    virtual ~HostObject() = default;

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (out == nullptr)
            return ACF_E_INVALIDARG;
        if (sameId (iid, IID_IACFUnknown) || sameId (iid, own))
        {
            *out = static_cast<Interface*> (this);
            ++references;
            return ACF_OK;
        }
        *out = nullptr;
        return ACF_E_NOINTERFACE;
    }
    acfUInt32 ACFMETHODCALLTYPE AddRef() override { return static_cast<acfUInt32> (++references); }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return static_cast<acfUInt32> (--references); }

    long references = 1;

private:
    acfIID own;
};

class PropertyMap final : public HostObject<AAX_IACFPropertyMap>
{
public:
    PropertyMap();
    AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override;
    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override;
    AAX_Result RemoveProperty (AAX_EProperty property) override;

    std::map<int, AAX_CPropertyValue> values;
};

struct ProcessProc
{
    AAX_CProcessProc process = nullptr;
    AAX_CInstanceInitProc instanceInit = nullptr;
    const PropertyMap* properties = nullptr;
};

class ComponentDescriptor final : public HostObject<AAX_IACFComponentDescriptor>
{
public:
    ComponentDescriptor();
    AAX_Result Clear() override;
    AAX_Result AddReservedField (AAX_CFieldIndex, uint32_t) override;
    AAX_Result AddAudioIn (AAX_CFieldIndex) override;
    AAX_Result AddAudioOut (AAX_CFieldIndex) override;
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex) override;
    AAX_Result AddSampleRate (AAX_CFieldIndex) override;
    AAX_Result AddClock (AAX_CFieldIndex) override;
    AAX_Result AddSideChainIn (AAX_CFieldIndex) override;
    AAX_Result AddDataInPort (AAX_CFieldIndex, uint32_t, AAX_EDataInPortType) override;
    AAX_Result AddAuxOutputStem (AAX_CFieldIndex, int32_t, const char[]) override;
    AAX_Result AddPrivateData (AAX_CFieldIndex, int32_t, uint32_t) override;
    AAX_Result AddDmaInstance (AAX_CFieldIndex, AAX_IDma::EMode) override;
    AAX_Result AddMIDINode (AAX_CFieldIndex, AAX_EMIDINodeType, const char[], uint32_t) override;
    AAX_Result AddProcessProc_Native (AAX_CProcessProc, IACFUnknown*, AAX_CInstanceInitProc, AAX_CBackgroundProc, AAX_CSelector*) override;
    AAX_Result AddProcessProc_TI (const char[], const char[], IACFUnknown*, const char[], const char[], AAX_CSelector*) override;
    AAX_Result AddMeters (AAX_CFieldIndex, const AAX_CTypeID*, const uint32_t) override;

    // Every field of the algorithm context, by index: what kind it is.
    std::map<AAX_CFieldIndex, std::string> fields;
    std::map<AAX_CFieldIndex, int32_t> privateDataSizes, dataInPortSizes;
    std::vector<ProcessProc> processProcs;
    int midiNodes = 0, sideChains = 0, meters = 0;
    const DescriptionHost* host = nullptr;
};

class EffectDescriptor final : public HostObject<AAX_IACFEffectDescriptor>
{
public:
    EffectDescriptor();
    AAX_Result AddComponent (IACFUnknown* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (uint32_t category) override;
    AAX_Result AddCategoryBypassParameter (uint32_t category, AAX_CParamID) override;
    AAX_Result AddProcPtr (void* proc, AAX_CProcPtrID id) override;
    AAX_Result SetProperties (IACFUnknown*) override;
    AAX_Result AddResourceInfo (AAX_EResourceType type, const char* info) override;
    AAX_Result AddMeterDescription (AAX_CTypeID, const char*, IACFUnknown*) override;

    std::vector<std::string> names;
    uint32_t category = 0;
    std::string pageTables;
    std::map<AAX_CProcPtrID, void*> procs;
    std::vector<const ComponentDescriptor*> components;
    int meterDescriptions = 0;
    const DescriptionHost* host = nullptr;
};

class Collection final : public HostObject<AAX_IACFCollection>
{
public:
    Collection();
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override;
    ACFRESULT ACFMETHODCALLTYPE DefineAttribute (const acfUID&, const acfUID&, const void*, acfUInt32) override;
    ACFRESULT ACFMETHODCALLTYPE GetAttributeInfo (const acfUID&, acfUID*, acfUInt32*) override;
    ACFRESULT ACFMETHODCALLTYPE CopyAttribute (const acfUID&, const acfUID&, void*, acfUInt32) override;
    ACFRESULT ACFMETHODCALLTYPE InitializePlugin (const acfUID&, acfUInt32, acfUInt32, const acfWChar*, const acfUID&,
                                                  const acfWChar*, acfUInt32, acfBool) override;
    AAX_Result AddEffect (const char* effectId, IACFUnknown* effect) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (uint32_t version) override;
    AAX_Result SetProperties (IACFUnknown*) override;

    std::string effectId, manufacturer;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    const EffectDescriptor* effect = nullptr;
    const DescriptionHost* host = nullptr;
};

// The object the module's entry points receive: it hands out the component
// factory, and the factory makes (and keeps) every description object.
class DescriptionHost final : public HostObject<IACFComponentFactory>
{
public:
    DescriptionHost();
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override;
    ACFRESULT ACFMETHODCALLTYPE CreateComponent (const acfUID& component, IACFUnknown* outer, const acfIID& iid, void** out) override;
    ACFRESULT ACFMETHODCALLTYPE CreateInstance (const acfCLSID&, IACFUnknown*, const acfIID&, void** out) override;
    ACFRESULT ACFMETHODCALLTYPE GetClassFactory (const acfCLSID&, const acfIID&, void** out) override;
    ACFRESULT ACFMETHODCALLTYPE FindDefinition (const acfUID&, const acfIID&, IACFDefinition** out) override;
    ACFRESULT ACFMETHODCALLTYPE EnumDefinitions (const acfUID&, IACFEnumDefinitions** out) override;

    // The first collection the module asked for: the one it describes itself into.
    const Collection* collection() const { return collections.empty() ? nullptr : collections.front().get(); }

    // The description in the form `plim-render --describe` prints it, up to the
    // parameters (which the module declares only to an instance).
    std::string describe() const;

    std::vector<std::unique_ptr<Collection>> collections;
    std::vector<std::unique_ptr<EffectDescriptor>> effects;
    std::vector<std::unique_ptr<ComponentDescriptor>> components;
    std::vector<std::unique_ptr<PropertyMap>> propertyMaps;

    // One of this host's objects, given as the module hands it back; null for any other.
    template <typename T>
    const T* find (const std::vector<std::unique_ptr<T>>& objects, IACFUnknown* object) const
    {
        for (const auto& own : objects)
            if (static_cast<IACFUnknown*> (own.get()) == object)
                return own.get();
        return nullptr;
    }
};
} // namespace plim::aaxhost
