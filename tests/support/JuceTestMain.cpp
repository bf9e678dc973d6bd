#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

// Test programs that use the plug-in's code run with JUCE initialised, as a host would.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
