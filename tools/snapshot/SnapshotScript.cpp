#include "SnapshotScript.h"

#include "editor/PlimArtSource.h"
#include "editor/PlimEditor.h"

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;

/** A synthetic snare: a noise crack over a short shell tone, on a faint room bed. */
class SnareTrack
{
public:
    SnareTrack (std::vector<double> hitTimes, float hitDbfs)
        : hits (std::move (hitTimes)), gain (std::pow (10.0f, hitDbfs / 20.0f) / 1.2f)
    {
    }

    void render (juce::AudioBuffer<float>& buffer, double startSeconds)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = startSeconds + (double) i / sampleRate;
            float v = 0.003f * (random.nextFloat() * 2.0f - 1.0f);

            for (const double h : hits)
            {
                const double age = t - h;

                if (age < 0.0 || age > 0.8)
                    continue;

                const auto crack = 0.7f * (random.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-age / 0.07);
                const auto shell = 0.5f * (float) (std::sin (juce::MathConstants<double>::twoPi * 185.0 * age) * std::exp (-age / 0.12));
                v += gain * (crack + shell);
            }

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, juce::jlimit (-1.0f, 1.0f, v));
        }
    }

private:
    std::vector<double> hits;
    float gain;
    juce::Random random { 0x736e6172 };
};
}

juce::Image renderSnapshot (const SnapshotOptions& options)
{
    PlimProcessor processor;
    processor.knob() = options.knob;

    // The reduced face is what an editor shows when a scene layer is missing.
    const PlimArtWithout withoutBell ({ "bell" });
    auto editor = std::make_unique<PlimEditor> (processor, options.reduced ? withoutBell.source() : plimArtSource());
    editor->setSize (options.width, options.height);

    // A press on the bell, as the window would deliver it, held until the picture is taken.
    PlimEditor::RoundDial* dial = nullptr;

    for (auto* child : editor->getChildren())
        if (auto* d = dynamic_cast<PlimEditor::RoundDial*> (child); d != nullptr && d->isVisible())
            dial = d;

    const auto press = [dial] (juce::ModifierKeys mods) {
        const auto centre = dial->getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, dial, dial, now, centre, now, 1, false);
    };

    if (options.dragging && dial != nullptr)
    {
        dial->mouseEnter (press ({}));
        dial->mouseDown (press (juce::ModifierKeys::leftButtonModifier));
    }

    const double frame = editor->showsScene() ? 1.0 / 60.0 : 1.0 / 30.0;
    const int blockSize = juce::roundToInt (sampleRate * frame);
    const bool playing = ! options.hits.empty();

    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    SnareTrack track (options.hits, options.hitDbfs);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    double start = options.at;

    for (const double h : options.hits)
        start = std::min (start, h);

    start -= 0.5;
    const int frames = juce::roundToInt ((options.at - start) / frame);

    for (int i = 0; i < frames; ++i)
    {
        if (playing)
        {
            track.render (buffer, start + i * frame);
            processor.processBlock (buffer, midi);
        }

        editor->tick ((float) frame);
    }

    const int w = juce::roundToInt ((float) options.width * options.pixelScale);
    const int h = juce::roundToInt ((float) options.height * options.pixelScale);
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (options.pixelScale));
        editor->paintEntireComponent (g, true);
    }

    if (options.dragging && dial != nullptr)
        dial->mouseUp (press ({}));

    editor.reset();
    processor.releaseResources();
    return image;
}
