#pragma once

#include "editor/PlimEditorBell.h"
#include "editor/PlimEditorBlink.h"
#include "editor/PlimEditorClang.h"
#include "editor/PlimEditorCrowd.h"
#include "editor/PlimEditorHitDetector.h"
#include "editor/PlimEditorLamp.h"
#include "editor/PlimEditorMicrophone.h"
#include "editor/PlimEditorRopes.h"
#include "editor/PlimEditorSpray.h"
#include "editor/PlimEditorStick.h"
#include "editor/PlimEditorValueTag.h"

/** The scene's moving parts: the hit detector and one element for each thing drawn. */
struct PlimEditor::Elements
{
    Elements (const FaceLayout& layout, float knob, const juce::RangedAudioParameter* knobParameter)
        : bell (layout, knob), microphone (layout, knob), stick (layout), spray (layout), ropes (layout),
          crowd (layout), blink (layout), lamp (layout), clang (layout), valueTag (layout, knobParameter)
    {
    }

    HitDetector hits;
    Bell bell;
    Microphone microphone;
    Stick stick;
    Spray spray;
    Ropes ropes;
    Crowd crowd;
    Blink blink;
    Lamp lamp;
    Clang clang;
    ValueTag valueTag;
    juce::Random random { 0x506C696D }; // the crowd's flashes and the blinks draw from it in turn

    JUCE_DECLARE_NON_COPYABLE (Elements)
};
