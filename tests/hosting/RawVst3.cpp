/*
 * Reaches beneath a hosted JUCE plug-in instance to its VST3 component and returns what the
 * plug-in itself answers. Both public functions first fetch the component through an extensions
 * visitor and give a fixed fallback when there is none, so an instance of another format can be
 * passed as well. Nothing is kept between calls.
 */
#include "RawVst3.h"

// The framework's hosting compiles the SDK's sources; the headers are enough here.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace rawvst3
{
namespace
{
    // The result stays null unless the instance calls visitVST3Client. The pointer is borrowed:
    // neither caller releases it.
    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
    {
        struct ComponentOf final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        instance.getExtensions (visitor);
        return visitor.component;
    }
} // namespace

int latencySamples (juce::AudioPluginInstance& instance)
{
    auto* component = componentOf (instance);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk
        || processor == nullptr)
        return -1;
    const auto latency = static_cast<int> (processor->getLatencySamples());
    // A successful queryInterface added a reference, which is given back once the value is read.
    processor->release();
    return latency;
}

StateAnswer setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    auto* component = componentOf (instance);
    if (component == nullptr)
        return StateAnswer::other;

    Steinberg::MemoryStream stream;
    Steinberg::int32 written = 0;
    stream.write (const_cast<void*> (componentState.getData()), static_cast<Steinberg::int32> (componentState.getSize()), &written);
    // Writing left the position at the end, so without this rewind setState would find nothing to
    // read.
    stream.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);

    const auto result = component->setState (&stream);
    if (result == Steinberg::kResultTrue)
        return StateAnswer::taken;
    return result == Steinberg::kResultFalse ? StateAnswer::refused : StateAnswer::other;
}
} // namespace rawvst3
