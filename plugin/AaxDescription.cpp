/*
 * Gathers what the plug-in declares to an AAX host into a plain record and prints that record as
 * text. getEffectDescriptions takes a descriptor from the collection, fills it from a processor
 * that lives only for that call, and registers it once it is complete. The parameters and
 * components it stores are copies, so describeCollection needs the collection alone and works
 * after the processor is gone. The collection owns its descriptors, so a pointer to one is good
 * only while the collection lives.
 */
#include "AaxDescription.h"

namespace plim::aax
{
namespace
{
    // Takes the highest byte first, at shifts 24, 16, 8 and 0, so 0x41424344 gives "ABCD".
    juce::String fourCharCode (juce::int32 code)
    {
        juce::String text;
        for (int shift = 24; shift >= 0; shift -= 8)
            text += static_cast<char> ((static_cast<juce::uint32> (code) >> shift) & 0xff);
        return text;
    }

    std::unique_ptr<juce::AudioProcessor> createTemporaryProcessor()
    {
        // The wrapper marks the processors it makes as its own type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        // Set back at once, or a processor created later for another purpose would also take
        // itself for an AAX one.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    // Keeps the processor's own parameter order, with the added bypass entry last.
    std::vector<Parameter> hostParameters (juce::AudioProcessor& processor)
    {
        std::vector<Parameter> result;
        for (auto* p : processor.getParameters())
        {
            // What a parameter can't supply keeps the struct's defaults: an empty id without a
            // ParameterWithID base, and a range of 0 to 1 with default 0 when it isn't ranged.
            Parameter parameter;
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                parameter.id = withId->getParameterID();
            parameter.name = p->getName (1024);
            parameter.continuous = ! p->isDiscrete() && ! p->isBoolean();
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            {
                const auto& range = ranged->getNormalisableRange();
                parameter.minimum = range.start;
                parameter.maximum = range.end;
                // getDefaultValue is normalised to 0..1, while minimum and maximum are in the
                // parameter's own units, so the default is converted to match: 0.5 in a linear
                // range of 0 to 100 is stored as 50.
                parameter.defaultValue = ranged->convertFrom0to1 (p->getDefaultValue());
            }
            // getText expects the normalised value, so the default goes in unconverted here.
            parameter.defaultText = p->getText (p->getDefaultValue(), 1024);
            result.push_back (parameter);
        }

        // Without a bypass parameter of the processor's own, the wrapper adds the host's.
        if (processor.getBypassParameter() == nullptr)
            result.push_back ({ "MasterBypassID", "Master Bypass", false, 0.0f, 1.0f, 0.0f, "Off" });
        return result;
    }

    // Tries each input format with each output format, 18 by 18 or 324 pairs, and keeps those the
    // processor accepts. PlimProcessor takes only mono or stereo with input equal to output, which
    // leaves two components: mono to mono, then stereo to stereo.
    std::vector<Component> supportedComponents (juce::AudioProcessor& processor)
    {
        std::vector<Component> result;
        for (const auto& in : stemFormats())
            for (const auto& out : stemFormats())
            {
                // One bus each way, as the bus counts must match the processor's for the layout to
                // be accepted.
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (in.layout);
                layout.outputBuses.add (out.layout);
                if (! processor.checkBusesLayoutSupported (layout))
                    continue;

                Component component;
                component.input = in;
                component.output = out;
                // The last argument chooses between the real-time id and the AudioSuite id for the
                // same pair of layouts.
                component.nativeId = processor.getAAXPluginIDForMainBusConfig (in.layout, out.layout, false);
                component.audioSuiteId = processor.getAAXPluginIDForMainBusConfig (in.layout, out.layout, true);
                component.canBypass = JucePlugin_AAXDisableBypass == 0;
                component.manufacturerId = fourCharCode (JucePlugin_AAXManufacturerCode);
                component.productId = fourCharCode (JucePlugin_AAXProductId);
                component.constraints[constraintMultiMonoSupport] = JucePlugin_AAXDisableMultiMono == 0;
                // The wrapper declares this itself with any SDK from 2.4 on.
                component.constraints[propertyObservesTransportState] = true;
#if defined(JucePlugin_AAXDisableDynamicProcessing) && JucePlugin_AAXDisableDynamicProcessing
                // Without the macro the key is absent from the map rather than false, so the
                // printed description leaves it out.
                component.constraints[constraintAlwaysProcess] = true;
#endif
                result.push_back (component);
            }
        return result;
    }
} // namespace

juce::String propertyName (int property)
{
    switch (property)
    {
        case constraintMultiMonoSupport:
            return "multi-mono";
        case propertyObservesTransportState:
            return "observes-transport-state";
        case constraintAlwaysProcess:
            return "always-process";
        default:
            return "property";
    }
}

const std::vector<StemFormat>& stemFormats()
{
    using Set = juce::AudioChannelSet;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The order here is the order in which components are listed. An id of 0 means the
    // number isn't known here.
    static const std::vector<StemFormat> formats {
        { "Mono", 0x00000001, Set::mono() },
        { "Stereo", 0x00010002, Set::stereo() },
        { "LCR", 0, Set::createLCR() },
        { "LCRS", 0, Set::createLCRS() },
        { "Quad", 0, Set::quadraphonic() },
        { "5.0", 0, Set::create5point0() },
        { "5.1", 0, Set::create5point1() },
        { "6.0", 0, Set::create6point0() },
        { "6.1", 0, Set::create6point1() },
        { "7.0 SDDS", 0, Set::create7point0SDDS() },
        { "7.1 SDDS", 0, Set::create7point1SDDS() },
        { "7.0 DTS", 0, Set::create7point0() },
        { "7.1 DTS", 0, Set::create7point1() },
        { "7.0.2", 0, Set::create7point0point2() },
        { "7.1.2", 0, Set::create7point1point2() },
        { "Ambisonics 1st order", 0, Set::ambisonic (1) },
        { "Ambisonics 2nd order", 0, Set::ambisonic (2) },
        { "Ambisonics 3rd order", 0, Set::ambisonic (3) },
    };
    return formats;
}

EffectDescriptor* Collection::newDescriptor()
{
    if (! offersDescriptor)
        return nullptr;
    // Each descriptor has its own allocation, so pointers handed out earlier survive when the
    // vector grows.
    descriptors.push_back (std::make_unique<EffectDescriptor>());
    return descriptors.back().get();
}

// Holds one effect: a second call replaces the id and the pointer, while the earlier descriptor
// stays owned by the collection.
void Collection::addEffect (const juce::String& id, EffectDescriptor* descriptor)
{
    effectId = id;
    effect = descriptor;
}

int getEffectDescriptions (Collection* collection)
{
    if (collection == nullptr)
        return nullObjectError;

    // Asked for before the processor is made, so a refusal costs no construction and leaves the
    // collection as it was.
    auto* descriptor = collection->newDescriptor();
    if (descriptor == nullptr)
        return nullObjectError;

    const auto processor = createTemporaryProcessor();

    juce::StringArray names (processor->getAlternateDisplayNames());
    names.insert (0, JucePlugin_Name);
    // The first of equal names stays, so the plug-in's main name keeps the front place even if the
    // alternates repeat it. Case counts: names differing only in case both remain.
    names.removeDuplicates (false);
    descriptor->names = names;
    descriptor->category = static_cast<juce::uint32> (JucePlugin_AAXCategory);
    descriptor->pageTableFile = JucePlugin_AAXPageTableFile;
    descriptor->ownEditor = processor->hasEditor();
    descriptor->midi = processor->acceptsMidi() || processor->producesMidi();
    // The first input bus is the main one, so only a second makes a side-chain.
    descriptor->sideChain = processor->getBusCount (true) > 1;
    descriptor->parameters = hostParameters (*processor);
    descriptor->components = supportedComponents (*processor);

    collection->addEffect (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), descriptor);
    collection->setManufacturerName (JucePlugin_Manufacturer);
    collection->addPackageName (JucePlugin_Desc);
    collection->addPackageName (JucePlugin_Name);
    collection->setPackageVersion (static_cast<juce::uint32> (JucePlugin_VersionCode));
    return success;
}

juce::String describeCollection (const Collection& c)
{
    juce::String text;
    // The version is shown in decimal and as six hex digits, two for each part: 0x10203 prints as
    // 66051 (0x010203).
    text << "AAX registration\n"
         << "  effect id       " << c.effectId << "\n"
         << "  manufacturer    " << c.manufacturer << "\n"
         << "  package names   " << c.packageNames.joinIntoString (" | ") << "\n"
         << "  package version " << juce::String (c.packageVersion) << " (0x" << juce::String::toHexString (static_cast<int> (c.packageVersion)).paddedLeft ('0', 6) << ")\n";
    // effect is null until addEffect has run, and everything below reads through it.
    if (c.effect == nullptr)
        return text << "  (no effect described)\n";

    const auto& e = *c.effect;
    text << "  names           " << e.names.joinIntoString (", ") << "\n"
         << "  category        0x" << juce::String::toHexString (static_cast<int> (e.category)) << "\n"
         << "  page tables     " << e.pageTableFile << "\n"
         << "  editor          " << (e.ownEditor ? "own" : "host's generic") << "\n"
         << "  MIDI            " << (e.midi ? "yes" : "none") << "\n"
         << "  side-chain      " << (e.sideChain ? "yes" : "none") << "\n"
         << "  parameters\n";
    for (const auto& p : e.parameters)
    {
        text << "    \"" << p.name << "\" (" << p.id << "): ";
        if (p.continuous)
            text << "continuous " << juce::String (p.minimum) << " to " << juce::String (p.maximum) << ", default " << p.defaultText << "\n";
        else
            text << "on/off, default " << p.defaultText << "\n";
    }
    text << "  components\n";
    for (const auto& k : e.components)
    {
        // Stem ids are padded to eight digits, so stereo shows as 0x00010002 and an unknown one as
        // 0x00000000.
        text << "    " << k.input.name << " -> " << k.output.name
             << "  in 0x" << juce::String::toHexString (static_cast<int> (k.input.id)).paddedLeft ('0', 8)
             << "  out 0x" << juce::String::toHexString (static_cast<int> (k.output.id)).paddedLeft ('0', 8)
             << "  native " << fourCharCode (k.nativeId) << "  AudioSuite " << fourCharCode (k.audioSuiteId)
             << "  ids " << k.manufacturerId << "/" << k.productId << "  bypass " << (k.canBypass ? "yes" : "no");
        // The map iterates by ascending property number, whatever the order of insertion, so the
        // text is the same on each run.
        for (const auto& [property, value] : k.constraints)
            text << "  " << propertyName (property) << " (" << property << ")=" << (value ? "true" : "false");
        text << "\n";
    }
    return text;
}
} // namespace plim::aax
