#pragma once

#include <JuceHeader.h>

#include <map>
#include <memory>
#include <vector>

// What the module declares to an AAX host, computed from the processor the way
// the framework's AAX wrapper computes it. The AAX host is not available on
// every build machine, so this plain description stands in for the host's
// collection and is what the tests and `plim-render --describe` inspect.
namespace plim::aax
{
// The host's null-object error, reported when it offers no descriptor.
constexpr int nullObjectError = -20004;
constexpr int success = 0;

// Component properties by the AAX SDK's numbers.
constexpr int constraintMultiMonoSupport = 304; // the component may run as multi-mono
constexpr int propertyObservesTransportState = 309; // it is told of transport changes
constexpr int constraintAlwaysProcess = 351; // the host never stops processing it

// A readable name for a property number, for the command line.
juce::String propertyName (int property);

struct StemFormat
{
    juce::String name;
    juce::uint32 id = 0; // the host's stem format id, where this layer knows it
    juce::AudioChannelSet layout;
};

// Every stem format the wrapper offers, mono and stereo first.
const std::vector<StemFormat>& stemFormats();

struct Component
{
    StemFormat input, output;
    juce::int32 nativeId = 0;
    juce::int32 audioSuiteId = 0;
    bool canBypass = true;
    bool usesOwnEditor = true;
    juce::String manufacturerId, productId;
    std::map<int, bool> constraints;
};

struct Parameter
{
    juce::String id, name;
    bool continuous = true;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    juce::String defaultText;
};

struct EffectDescriptor
{
    juce::StringArray names;
    juce::uint32 category = 0;
    juce::String pageTableFile;
    bool ownEditor = true;
    bool midi = false;
    int meters = 0;
    bool sideChain = false;
    std::vector<Parameter> parameters;
    std::vector<Component> components;
};

// Stands in for the host's description collection.
class Collection
{
public:
    explicit Collection (bool offersDescriptor = true) : offersDescriptor (offersDescriptor) {}

    EffectDescriptor* newDescriptor();
    void addEffect (const juce::String& effectId, EffectDescriptor* descriptor);
    void setManufacturerName (const juce::String& name) { manufacturer = name; }
    void addPackageName (const juce::String& name) { packageNames.add (name); }
    void setPackageVersion (juce::uint32 version) { packageVersion = version; }

    juce::String effectId;
    const EffectDescriptor* effect = nullptr;
    juce::String manufacturer;
    juce::StringArray packageNames;
    juce::uint32 packageVersion = 0;

private:
    bool offersDescriptor;
    std::vector<std::unique_ptr<EffectDescriptor>> descriptors;
};

// The module's description callback: fills the collection from a temporary
// processor and returns success, or the null-object error when the collection
// offers no descriptor (then nothing is described).
int getEffectDescriptions (Collection* collection);

// A readable form of a filled collection, for the command line.
juce::String describeCollection (const Collection& collection);
} // namespace plim::aax
