/*
 * Opens, steps, paints and closes twelve editors in turn on one processor while a second thread
 * keeps calling processBlock. No result is compared: the test passes by reaching its end.
 */
#include "FaceFixture.h"

#include <thread>

// Editors come and go while the audio thread keeps publishing meter values.
TEST (FaceTeardown, EditorsOpenAndCloseWhileAudioRuns)
{
    PlimProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio ([&processor, &running] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        int n = 0;

        while (running.load())
        {
            // Quiet blocks peak near -40 dBFS, and each 40th is loud.
            const float level = (++n % 40) == 0 ? 0.8f : 0.01f;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    juce::Image canvas (juce::Image::ARGB, 840, 630, true);

    for (int round = 0; round < 12; ++round)
    {
        auto editor = std::make_unique<PlimEditor> (processor);
        editor->setSize (840, 630);
        double now = 1000.0;

        for (int frame = 0; frame < 20; ++frame)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            // The frame clock is made up: it moves 16.7 ms per frame, however long the sleep took.
            editor->frameStep (now += 16.7);

            if (frame % 5 == 0)
            {
                juce::Graphics g (canvas);
                editor->paintEntireComponent (g, true);
            }
        }

        // Set with the editor still open and no frame to follow, so it closes on a change it has
        // not stepped through.
        if (round % 3 == 0)
            processor.knob().setValueNotifyingHost ((float) round / 12.0f);

        editor.reset();
    }

    // The flag must fall before the join, or the loop would never end. The thread uses the
    // processor by reference, so it has to finish before the processor goes.
    running.store (false);
    audio.join();
    SUCCEED();
}
