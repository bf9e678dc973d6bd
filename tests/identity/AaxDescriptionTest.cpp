/*
 * Checks what the plug-in declares to an AAX host by letting getEffectDescriptions fill a
 * Collection and comparing the recorded values. Most tests start from a fresh Described, which
 * runs the whole description while it is constructed, so they share no state. Two go another way:
 * one passes targets that cannot be filled, and one reads the page table XML from the source tree
 * and holds it against the knob's ID.
 */
#include "plugin/AaxDescription.h"
#include "plugin/dsp/KnobParameter.h"

#include <gtest/gtest.h>

namespace
{
// Packs the first four characters into one integer, the first in the highest byte: "jcbb" becomes
// 0x6A636262. The text must have at least four characters.
juce::int32 code (const char* text)
{
    return static_cast<juce::int32> (juce::ByteOrder::bigEndianInt (text));
}

// The member order matters: collection has to be constructed before the initialiser of result
// passes its address on.
struct Described
{
    plim::aax::Collection collection;
    int result = plim::aax::getEffectDescriptions (&collection);
};
} // namespace

TEST (AaxDescription, DeclaresTheProductUnderItsMaker)
{
    const Described d;
    ASSERT_EQ (d.result, plim::aax::success);
    // The effect is dereferenced below, so a missing one has to end the test here.
    ASSERT_NE (d.collection.effect, nullptr);

    EXPECT_EQ (d.collection.effectId, "com.quorvel.plim");
    EXPECT_EQ (d.collection.manufacturer, "Quorvel");
    EXPECT_EQ (d.collection.packageNames,
               juce::StringArray ("One knob on the snare top mic: flattens the stick, lifts the wires and the room.", "Plim"));
    EXPECT_EQ (d.collection.packageVersion, 258u);

    const auto& e = *d.collection.effect;
    EXPECT_EQ (e.names, juce::StringArray ("Plim"));
    EXPECT_EQ (e.category, 0x2000u);
    EXPECT_EQ (e.pageTableFile, "PlimPageTables.xml");
    EXPECT_TRUE (e.ownEditor);
    EXPECT_FALSE (e.midi);
    EXPECT_FALSE (e.sideChain);
}

TEST (AaxDescription, OffersExactlyMonoAndStereoComponents)
{
    const Described d;
    ASSERT_NE (d.collection.effect, nullptr);
    const auto& components = d.collection.effect->components;
    ASSERT_EQ (components.size(), 2u);

    struct Expected
    {
        juce::uint32 stem;
        const char* native;
        const char* audioSuite;
    };
    // Rows are matched by index, so the order counts too: the mono component first, the stereo one
    // second.
    const Expected expected[] = { { 0x00000001, "jcbb", "jybb" }, { 0x00010002, "jccc", "jycc" } };

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = components[i];
        EXPECT_EQ (c.input.id, expected[i].stem);
        EXPECT_EQ (c.output.id, expected[i].stem) << "no component changes the channel count";
        EXPECT_EQ (c.nativeId, code (expected[i].native));
        EXPECT_EQ (c.audioSuiteId, code (expected[i].audioSuite));
        EXPECT_EQ (c.manufacturerId, "Qrvl");
        EXPECT_EQ (c.productId, "Plim");
        EXPECT_TRUE (c.canBypass);
        EXPECT_TRUE (c.usesOwnEditor);
        // Two entries in all, together with the two lookups below, leave no room for a further
        // property.
        EXPECT_EQ (c.constraints.size(), 2u);
        EXPECT_TRUE (c.constraints.at (304)) << "multi-mono";
        EXPECT_TRUE (c.constraints.at (309)) << "observes transport state";
        EXPECT_EQ (c.constraints.count (351), 0u) << "dynamic processing stays the host's default: no always-process";
    }
}

TEST (AaxDescription, TheHostSeesTheKnobAndItsOwnBypassOnly)
{
    const Described d;
    ASSERT_NE (d.collection.effect, nullptr);
    const auto& parameters = d.collection.effect->parameters;
    // The bypass is listed here although the processor has only the knob as a parameter, so the
    // description adds it itself.
    ASSERT_EQ (parameters.size(), 2u);

    EXPECT_EQ (parameters[0].id, "plim");
    EXPECT_EQ (parameters[0].name, "Plim");
    EXPECT_TRUE (parameters[0].continuous);
    EXPECT_EQ (parameters[0].minimum, 0.0f);
    EXPECT_EQ (parameters[0].maximum, 100.0f);
    EXPECT_FLOAT_EQ (parameters[0].defaultValue, 30.0f);
    EXPECT_EQ (parameters[0].defaultText, "30");

    EXPECT_EQ (parameters[1].id, "MasterBypassID");
    EXPECT_EQ (parameters[1].name, "Master Bypass");
    EXPECT_FALSE (parameters[1].continuous);
    EXPECT_EQ (parameters[1].defaultValue, 0.0f);
}

TEST (AaxDescription, NoDescriptorIsTheNullObjectErrorAndDescribesNothing)
{
    // Two ways of having nothing to fill, a collection built with false and a null pointer, must
    // give the same error code. The first must also be left as empty as it was made.
    plim::aax::Collection refusing (false);
    EXPECT_EQ (plim::aax::getEffectDescriptions (&refusing), -20004);
    EXPECT_EQ (refusing.effect, nullptr);
    EXPECT_TRUE (refusing.effectId.isEmpty());
    EXPECT_TRUE (refusing.packageNames.isEmpty());
    EXPECT_EQ (plim::aax::getEffectDescriptions (nullptr), -20004);
}

TEST (AaxDescription, TheTemporaryProcessorIsMarkedAsTheWrappersAndTheMarkIsCleared)
{
    const Described d;
    // Created after the description has finished, so a wrapper type still set for the next new
    // processor would show up in this one.
    std::unique_ptr<juce::AudioProcessor> later (createPluginFilter());
    EXPECT_EQ (later->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
}

TEST (AaxDescription, ReadableFormNamesEveryValue)
{
    const Described d;
    const auto text = plim::aax::describeCollection (d.collection);
    for (const char* item : { "com.quorvel.plim", "Quorvel", "258", "0x2000", "PlimPageTables.xml", "\"Plim\" (plim)",
                              "\"Master Bypass\" (MasterBypassID)", "Mono -> Mono", "Stereo -> Stereo", "jcbb", "jybb",
                              "jccc", "jycc", "multi-mono (304)=true", "observes-transport-state (309)=true" })
        EXPECT_TRUE (text.contains (item)) << item << "\n"
                                           << text;
    // What is absent counts as well: the text must not mention a component or property that the
    // description does not declare.
    EXPECT_FALSE (text.contains ("Mono -> Stereo"));
    EXPECT_FALSE (text.contains ("always-process"));
    EXPECT_FALSE (text.contains ("351"));
}

// The page tables are a file of their own that a host reads beside the binary: the
// knob's page and its names must carry the ID the parameter is built with.
TEST (AaxDescription, PageTablesNameTheKnobByItsId)
{
    const auto xml = juce::parseXML (juce::File (PLIM_SOURCE_DIR "/plugin/aax/PlimPageTables.xml"));
    ASSERT_NE (xml, nullptr);

    // One ID is taken from each page, three levels below Layouts. A page without an ID child adds
    // an empty string, which makes the comparison below fail instead of being passed over.
    juce::StringArray pageIds, names;
    for (const auto* layout : xml->getChildByName ("Layouts")->getChildIterator())
        for (const auto* table : layout->getChildIterator())
            for (const auto* page : table->getChildIterator())
                pageIds.add (page->getChildElementAllSubText ("ID", {}).trim());
    for (const auto* name : xml->getChildByName ("Names")->getChildIterator())
        names.add (name->getStringAttribute ("id"));

    // Array equality covers order and count: the knob comes first, the bypass second, and an
    // additional page in any layout fails.
    EXPECT_EQ (pageIds, juce::StringArray ({ plim::knob::id, "MasterBypassID" }));
    EXPECT_EQ (names, juce::StringArray ({ plim::knob::id, "MasterBypassID" }));
}
