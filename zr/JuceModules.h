#pragma once

// The framework modules the library is written against, included by module so that
// the library needs no product's generated header and sees no product's settings.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
