#include "PlimProcessor.h"

#include "editor/PlimEditor.h"

#include "SavedStateCheck.h"
#include "plugin/dsp/MeterFeed.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Identifier stateType { "STATE" };
const juce::Identifier paramTag { "PARAM" };

// The saved tree is two levels deep. The framework's XML parser, the tree built
// from it and the state that replaces ours all recurse once per level, so a
// deeper state is refused before any of them sees it: a few thousand levels
// are enough to overflow a host thread's stack.
constexpr int maxStateDepth = 32;

// A stored value that is not a finite number would put NaN into the parameter
// itself; such an entry is dropped, so it counts as missing.
void dropNonFiniteValues (juce::ValueTree& state)
{
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        if (child.hasType (paramTag) && child.hasProperty ("value")
            && ! std::isfinite (static_cast<double> (child.getProperty ("value"))))
            state.removeChild (i, nullptr);
    }
}
} // namespace

PlimProcessor::PlimProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, createParameterLayout()),
      knobParameter (findKnob (parameters)),
      knobRaw (parameters.getRawParameterValue (plim::knob::id))
{
    // A host may ask before it prepares: the look-ahead at the engine's default rate.
    setLatencySamples (engine.getLatencySamples());
}

juce::String PlimProcessor::valueToText (float value)
{
    // Whatever a host sends shows as the value the engine works with.
    return juce::String (plim::knob::shownValue (value));
}

juce::AudioParameterFloat& PlimProcessor::findKnob (juce::AudioProcessorValueTreeState& state)
{
    // The layout holds exactly this parameter, so it is always there.
    auto* knob = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (plim::knob::id));
    jassert (knob != nullptr);
    return *knob;
}

juce::AudioProcessorValueTreeState::ParameterLayout PlimProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { plim::knob::id, plim::knob::idVersion },
        plim::knob::name,
        juce::NormalisableRange<float> (plim::knob::minimum, plim::knob::maximum, plim::knob::step, 1.0f, false),
        plim::knob::defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return valueToText (value); })));
    return layout;
}

const juce::String PlimProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::AudioProcessorEditor* PlimProcessor::createEditor()
{
    return new PlimEditor (*this);
}

bool PlimProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.outputBuses.getReference (0);
    const auto input = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.inputBuses.getReference (0);

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return input == output;
}

float PlimProcessor::knobValue() const noexcept
{
    // A host can deliver anything, NaN included; the engine only ever sees 0..100.
    return plim::knob::sanitised (knobRaw->load());
}

void PlimProcessor::prepareToPlay (double sampleRate, int)
{
    // The engine is always sized for two channels, whatever the layout.
    engine.prepare (sampleRate, 2);
    engine.setKnobNow (knobValue());
    setLatencySamples (engine.getLatencySamples());
}

int PlimProcessor::clearUnusedChannels (juce::AudioBuffer<float>& buffer) const noexcept
{
    const int n = juce::jmax (0, juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels(), buffer.getNumChannels()));
    for (int channel = n; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
    return n;
}

void PlimProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = clearUnusedChannels (buffer);
    const int numSamples = buffer.getNumSamples();

    float peak = 0.0f;
    for (int channel = 0; channel < n; ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, numSamples));

    const float knob = knobValue();
    if (knob != engine.getKnobTarget())
        engine.setKnobTarget (knob);

    engine.process (buffer.getArrayOfWritePointers(), n, numSamples);

    meters.publish (engine.blockMaxGrDb, engine.blockClipPeakDb, peak, static_cast<float> (engine.appliedMakeupDb));
}

void PlimProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = clearUnusedChannels (buffer);
    engine.processBypassed (buffer.getArrayOfWritePointers(), n, buffer.getNumSamples());

    meters.publishBypassed();
}

void PlimProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void PlimProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    lastStateTaken = false;
    if (! plim::couldBeOurSavedState (data, sizeInBytes, maxStateDepth))
        return;

    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
        {
            auto state = juce::ValueTree::fromXml (*xml);
            dropNonFiniteValues (state);
            parameters.replaceState (state);
            lastStateTaken = true;
        }
}

std::int32_t PlimProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    // The id the framework's VST3 wrapper (cmake/patches) asks with after a state.
    static constexpr char stateTakenQueryId[] = "JUCE:StateTaken?";
    static_assert (sizeof (stateTakenQueryId) == 17, "a VST3 interface id is 16 bytes");

    *obj = nullptr;
    if (std::memcmp (iid, stateTakenQueryId, 16) != 0)
        return -1; // not an interface of ours
    *obj = &lastStateTaken;
    return 0;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlimProcessor();
}
