/*
 * Plays the host's side of an AAX plug-in's registration and records what the plug-in describes,
 * so that it can be printed as text. The plug-in asks CreateComponent for a collection, effect
 * descriptors, component descriptors and property maps, then fills them in through their Add and
 * Set methods. The host's lists own those objects, while the descriptors link to one another by
 * plain pointers that host->find resolves from the interface pointers passed in. An object
 * therefore has to come from this host before another can refer to it. describe() finally walks
 * from the collection to its effect, components, process procedures and properties.
 */
#include "AaxDescriptionHost.h"

#include <AAX_UIDs.h>
#include <acfextras.h>

#include <cstdio>
#include <cstring>

namespace plim::aaxhost
{
bool sameId (const acfUID& a, const acfUID& b) { return std::memcmp (&a, &b, sizeof (acfUID)) == 0; }

// Reads the code from its highest byte down, so 0x41424344 becomes "ABCD". The result has four
// characters whatever the bytes are.
std::string fourCharCode (AAX_CPropertyValue code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((static_cast<uint32_t> (code) >> shift) & 0xff);
    return text;
}

namespace
{

    // The digit count is a minimum width: 0x10203 with 6 digits gives "010203", and a wider value
    // is printed in full. A 32-bit value needs at most 8 digits, so 16 characters suffice for the
    // widths used here.
    std::string hex (uint32_t value, int digits)
    {
        char text[16];
        std::snprintf (text, sizeof (text), "%0*x", digits, value);
        return text;
    }

    // Only two formats get a name. Others show their raw value, so an unexpected stem still stands
    // out in the text, for example "stem 0x00000000" for 0.
    std::string stemName (AAX_CPropertyValue stem)
    {
        switch (stem)
        {
            case 0x00000001:
                return "Mono";
            case 0x00010002:
                return "Stereo";
            default:
                return "stem 0x" + hex (static_cast<uint32_t> (stem), 8);
        }
    }

    std::string join (const std::vector<std::string>& items, const char* separator)
    {
        std::string text;
        // The separator goes before every item but the first, so "a" and "b" with ", " give "a, b"
        // and an empty list gives an empty string.
        for (size_t i = 0; i < items.size(); ++i)
            text += (i > 0 ? separator : "") + items[i];
        return text;
    }
} // namespace

PropertyMap::PropertyMap() : HostObject (IID_IAAXPropertyMapV1) {}

// A missing property returns false and leaves the caller's value untouched. The value pointer may
// be null when the caller only wants to know whether the property is there.
AAX_CBoolean PropertyMap::GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const
{
    const auto found = values.find (static_cast<int> (property));
    if (found == values.end())
        return false;
    if (value != nullptr)
        *value = found->second;
    return true;
}

AAX_Result PropertyMap::AddProperty (AAX_EProperty property, AAX_CPropertyValue value)
{
    // Adding a property that is already present replaces its value.
    values[static_cast<int> (property)] = value;
    return AAX_SUCCESS;
}

AAX_Result PropertyMap::RemoveProperty (AAX_EProperty property)
{
    // Erasing a property that was never added does nothing and still counts as success.
    values.erase (static_cast<int> (property));
    return AAX_SUCCESS;
}

ComponentDescriptor::ComponentDescriptor() : HostObject (IID_IAAXComponentDescriptorV1) {}

AAX_Result ComponentDescriptor::Clear()
{
    fields.clear();
    processProcs.clear();
    return AAX_SUCCESS;
}

// The comma expression stores the label first and then returns AAX_SUCCESS; the one-line methods
// below work the same way. A second field with the same index replaces the label of the first.
AAX_Result ComponentDescriptor::AddReservedField (AAX_CFieldIndex index, uint32_t) { return fields[index] = "reserved", AAX_SUCCESS; }
AAX_Result ComponentDescriptor::AddAudioIn (AAX_CFieldIndex index) { return fields[index] = "audio in", AAX_SUCCESS; }
AAX_Result ComponentDescriptor::AddAudioOut (AAX_CFieldIndex index) { return fields[index] = "audio out", AAX_SUCCESS; }
AAX_Result ComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex index) { return fields[index] = "buffer length", AAX_SUCCESS; }
AAX_Result ComponentDescriptor::AddSampleRate (AAX_CFieldIndex index) { return fields[index] = "sample rate", AAX_SUCCESS; }
AAX_Result ComponentDescriptor::AddClock (AAX_CFieldIndex index) { return fields[index] = "clock", AAX_SUCCESS; }

AAX_Result ComponentDescriptor::AddSideChainIn (AAX_CFieldIndex index)
{
    // The field label alone would not reach the report; describe() adds up this count over the
    // effect's components.
    ++sideChains;
    return fields[index] = "side-chain", AAX_SUCCESS;
}

AAX_Result ComponentDescriptor::AddDataInPort (AAX_CFieldIndex index, uint32_t size, AAX_EDataInPortType)
{
    dataInPortSizes[index] = static_cast<int32_t> (size);
    return fields[index] = "data in", AAX_SUCCESS;
}

AAX_Result ComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex index, int32_t, const char[])
{
    return fields[index] = "aux out", AAX_SUCCESS;
}

AAX_Result ComponentDescriptor::AddPrivateData (AAX_CFieldIndex index, int32_t size, uint32_t)
{
    privateDataSizes[index] = size;
    return fields[index] = "private data", AAX_SUCCESS;
}

AAX_Result ComponentDescriptor::AddDmaInstance (AAX_CFieldIndex index, AAX_IDma::EMode) { return fields[index] = "DMA", AAX_SUCCESS; }

AAX_Result ComponentDescriptor::AddMIDINode (AAX_CFieldIndex index, AAX_EMIDINodeType, const char[], uint32_t)
{
    ++midiNodes;
    return fields[index] = "MIDI", AAX_SUCCESS;
}

// Registers one process procedure with the property map it was given, which supplies its line in
// describe(). The background procedure is accepted but not kept.
AAX_Result ComponentDescriptor::AddProcessProc_Native (AAX_CProcessProc process, IACFUnknown* properties,
                                                       AAX_CInstanceInitProc init, AAX_CBackgroundProc, AAX_CSelector* id)
{
    // The properties arrive as a bare interface pointer and are looked up among the maps this host
    // made. The stored pointer can be null, a case describe() handles separately.
    processProcs.push_back ({ process, init, host->find (host->propertyMaps, properties) });
    // The size is read after the push, so the first procedure gets ID 1, the second 2, and 0 is
    // not handed out.
    if (id != nullptr)
        *id = static_cast<AAX_CSelector> (processProcs.size());
    return AAX_SUCCESS;
}

AAX_Result ComponentDescriptor::AddProcessProc_TI (const char[], const char[], IACFUnknown*, const char[], const char[], AAX_CSelector*)
{
    return AAX_ERROR_UNIMPLEMENTED; // no DSP here
}

AAX_Result ComponentDescriptor::AddMeters (AAX_CFieldIndex index, const AAX_CTypeID*, const uint32_t count)
{
    // Counts add up over calls: 2 meters and then 3 make 5.
    meters += static_cast<int> (count);
    return fields[index] = "meters", AAX_SUCCESS;
}

EffectDescriptor::EffectDescriptor() : HostObject (IID_IAAXEffectDescriptorV1) {}

// Accepts only a component that this host created, and keeps a pointer to it without taking
// ownership.
AAX_Result EffectDescriptor::AddComponent (IACFUnknown* component)
{
    const auto* own = host->find (host->components, component);
    if (own == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    components.push_back (own);
    return AAX_SUCCESS;
}

AAX_Result EffectDescriptor::AddName (const char* name) { return names.emplace_back (name != nullptr ? name : ""), AAX_SUCCESS; }
// Flags accumulate here and in AddCategoryBypassParameter, so 0x1 followed by 0x4 leaves 0x5.
AAX_Result EffectDescriptor::AddCategory (uint32_t flags) { return category |= flags, AAX_SUCCESS; }
AAX_Result EffectDescriptor::AddCategoryBypassParameter (uint32_t flags, AAX_CParamID) { return category |= flags, AAX_SUCCESS; }
AAX_Result EffectDescriptor::AddProcPtr (void* proc, AAX_CProcPtrID id) { return procs[id] = proc, AAX_SUCCESS; }
AAX_Result EffectDescriptor::SetProperties (IACFUnknown*) { return AAX_SUCCESS; }

// Only a page table with a non-null name is recorded, and a later one replaces it. Other resource
// types are accepted without a trace.
AAX_Result EffectDescriptor::AddResourceInfo (AAX_EResourceType type, const char* info)
{
    if (type == AAX_eResourceType_PageTable && info != nullptr)
        pageTables = info;
    return AAX_SUCCESS;
}

AAX_Result EffectDescriptor::AddMeterDescription (AAX_CTypeID, const char*, IACFUnknown*) { return ++meterDescriptions, AAX_SUCCESS; }

Collection::Collection() : HostObject (IID_IAAXCollectionV1) {}

ACFRESULT Collection::QueryInterface (const acfIID& iid, void** out)
{
    // What registration hands back to the host: the collection as its plug-in definition.
    if (out != nullptr && (sameId (iid, IID_IACFPluginDefinition) || sameId (iid, IID_IACFDefinition)))
    {
        *out = static_cast<AAX_IACFCollection*> (this);
        // This path does not go through HostObject::QueryInterface, so it has to count the
        // reference it hands the caller itself.
        ++references;
        return ACF_OK;
    }
    return HostObject::QueryInterface (iid, out);
}

ACFRESULT Collection::DefineAttribute (const acfUID&, const acfUID&, const void*, acfUInt32) { return ACF_OK; }
ACFRESULT Collection::GetAttributeInfo (const acfUID&, acfUID*, acfUInt32*) { return ACF_E_NOTIMPL; }
ACFRESULT Collection::CopyAttribute (const acfUID&, const acfUID&, void*, acfUInt32) { return ACF_E_NOTIMPL; }

ACFRESULT Collection::InitializePlugin (const acfUID&, acfUInt32, acfUInt32, const acfWChar*, const acfUID&, const acfWChar*,
                                        acfUInt32, acfBool)
{
    return ACF_OK;
}

// Holds one effect, so a later call replaces the earlier one. An unknown descriptor sets the
// effect to null, which describe() reports as no effect described.
AAX_Result Collection::AddEffect (const char* id, IACFUnknown* descriptor)
{
    effect = host->find (host->effects, descriptor);
    effectId = id != nullptr ? id : "";
    return effect != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result Collection::SetManufacturerName (const char* name) { return manufacturer = name != nullptr ? name : "", AAX_SUCCESS; }
AAX_Result Collection::AddPackageName (const char* name) { return packageNames.emplace_back (name != nullptr ? name : ""), AAX_SUCCESS; }
AAX_Result Collection::SetPackageVersion (uint32_t version) { return packageVersion = version, AAX_SUCCESS; }
AAX_Result Collection::SetProperties (IACFUnknown*) { return AAX_SUCCESS; }

DescriptionHost::DescriptionHost() : HostObject (IID_IACFComponentFactory) {}

ACFRESULT DescriptionHost::QueryInterface (const acfIID& iid, void** out)
{
    // The factory is the only service: no description host features, no
    // host services, as the most basic host offers.
    return HostObject::QueryInterface (iid, out);
}

// Makes one of the four object kinds by class ID. The output pointer is cleared before the other
// checks, so a refused aggregate or an unknown class leaves the caller with null.
ACFRESULT DescriptionHost::CreateComponent (const acfUID& component, IACFUnknown* outer, const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_INVALIDARG;
    *out = nullptr;
    if (outer != nullptr)
        return ACF_E_NOTIMPL; // no aggregates

    IACFUnknown* made = nullptr;
    if (sameId (component, AAXCompID_AAXCollection))
    {
        // The list holds the object through a unique_ptr, so growing the list moves only the owner
        // and pointers to the object stay valid.
        collections.push_back (std::make_unique<Collection>());
        // AddEffect looks up its descriptor through this back-pointer, so it must be set before
        // the caller receives the object.
        collections.back()->host = this;
        made = collections.back().get();
    }
    else if (sameId (component, AAXCompID_AAXEffectDescriptor))
    {
        effects.push_back (std::make_unique<EffectDescriptor>());
        effects.back()->host = this;
        made = effects.back().get();
    }
    else if (sameId (component, AAXCompID_AAXComponentDescriptor))
    {
        components.push_back (std::make_unique<ComponentDescriptor>());
        components.back()->host = this;
        made = components.back().get();
    }
    else if (sameId (component, AAXCompID_AAXPropertyMap))
    {
        // Unlike the other three kinds, a property map gets no back-pointer; its own methods work
        // on its values alone.
        propertyMaps.push_back (std::make_unique<PropertyMap>());
        made = propertyMaps.back().get();
    }
    if (made == nullptr)
        return ACF_E_CLASSNOTREG;

    // The new object's own reference is the host's; the caller gets its own.
    const auto result = made->QueryInterface (iid, out);
    return result;
}

ACFRESULT DescriptionHost::CreateInstance (const acfCLSID&, IACFUnknown*, const acfIID&, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return ACF_E_CLASSNOTREG;
}

ACFRESULT DescriptionHost::GetClassFactory (const acfCLSID&, const acfIID&, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return ACF_E_CLASSNOTREG;
}

ACFRESULT DescriptionHost::FindDefinition (const acfUID&, const acfIID&, IACFDefinition** out)
{
    if (out != nullptr)
        *out = nullptr;
    return ACF_E_NOTIMPL;
}

ACFRESULT DescriptionHost::EnumDefinitions (const acfUID&, IACFEnumDefinitions** out)
{
    if (out != nullptr)
        *out = nullptr;
    return ACF_E_NOTIMPL;
}

// Builds the report from the top down and stops early when there is no collection or no effect,
// since the later lines read from them.
std::string DescriptionHost::describe() const
{
    const auto* c = collection();
    if (c == nullptr)
        return "(no collection)\n";

    std::string text = "AAX registration\n";
    text += "  effect id       " + c->effectId + "\n";
    text += "  manufacturer    " + c->manufacturer + "\n";
    text += "  package names   " + join (c->packageNames, " | ") + "\n";
    // The version appears in decimal and in hex: 66051 prints as "66051 (0x010203)".
    text += "  package version " + std::to_string (c->packageVersion) + " (0x" + hex (c->packageVersion, 6) + ")\n";
    if (c->effect == nullptr)
        return text + "  (no effect described)\n";

    const auto& e = *c->effect;
    // Totals over all components, so a single component with a MIDI node or side-chain is enough
    // for a "yes".
    int midi = 0, sideChain = 0;
    for (const auto* k : e.components)
    {
        midi += k->midiNodes;
        sideChain += k->sideChains;
    }
    text += "  names           " + join (e.names, ", ") + "\n";
    text += "  category        0x" + hex (e.category, 1) + "\n";
    text += "  page tables     " + e.pageTables + "\n";
    // An effect that registered no procedure for creating its GUI is reported as using the host's
    // generic editor.
    text += std::string ("  editor          ") + (e.procs.count (kAAX_ProcPtrID_Create_EffectGUI) != 0 ? "own" : "host's generic") + "\n";
    text += std::string ("  MIDI            ") + (midi > 0 ? "yes" : "none") + "\n";
    text += std::string ("  side-chain      ") + (sideChain > 0 ? "yes" : "none") + "\n";
    text += "  components\n";
    // The report has one line per process procedure, so a component with two procedures gives two
    // lines.
    for (const auto* k : e.components)
        for (const auto& proc : k->processProcs)
        {
            if (proc.properties == nullptr)
            {
                text += "    (a process procedure without properties)\n";
                continue;
            }
            // Reads an absent property as 0, so in the stem, ID and bypass columns absent and zero
            // look the same.
            const auto value = [&] (int property) {
                const auto found = proc.properties->values.find (property);
                return found != proc.properties->values.end() ? found->second : 0;
            };
            // Keeps absent apart from zero: a property that was not set adds nothing to the line,
            // while one set to 0 prints "=false". The number in brackets is the property's ID.
            const auto flag = [&] (int property, const char* name) {
                const auto found = proc.properties->values.find (property);
                return found == proc.properties->values.end()
                           ? std::string()
                           : "  " + std::string (name) + " (" + std::to_string (property) + ")=" + (found->second != 0 ? "true" : "false");
            };
            const auto in = value (AAX_eProperty_InputStemFormat), out = value (AAX_eProperty_OutputStemFormat);
            text += "    " + stemName (in) + " -> " + stemName (out) + "  in 0x" + hex (static_cast<uint32_t> (in), 8) + "  out 0x"
                    + hex (static_cast<uint32_t> (out), 8) + "  native " + fourCharCode (value (AAX_eProperty_PlugInID_Native))
                    + "  AudioSuite " + fourCharCode (value (AAX_eProperty_PlugInID_AudioSuite)) + "  ids "
                    + fourCharCode (value (AAX_eProperty_ManufacturerID)) + "/" + fourCharCode (value (AAX_eProperty_ProductID))
                    + "  bypass " + (value (AAX_eProperty_CanBypass) != 0 ? "yes" : "no")
                    + flag (AAX_eProperty_Constraint_MultiMonoSupport, "multi-mono")
                    + flag (AAX_eProperty_ObservesTransportState, "observes-transport-state")
                    + flag (AAX_eProperty_Constraint_AlwaysProcess, "always-process") + "\n";
        }
    return text;
}
} // namespace plim::aaxhost
