/*
 * Builds the layer stems once and hands them out by reference.
 */
#include "editor/FaceNames.h"

FaceNames::FaceNames()
{
    // Index 3 takes level 65 and becomes "mic65".
    for (size_t i = 0; i < mic.size(); ++i)
        mic[i] = "mic" + juce::String (micLevels[i]);
}

std::array<const juce::String*, 21> FaceNames::sceneLayers() const noexcept
{
    // The pointers refer to this object's own members.
    return { &crowd, &flashes, &mic[0], &mic[1], &mic[2], &mic[3], &mic[4], &mic[5], &wince,
             &stick[0], &stick[1], &stick[2], &stick[3], &stick[4],
             &blink, &spray, &ropesFront, &clang, &bell, &lampLit, &lampRays };
}

const juce::String& FaceNames::stickName (int frame) const noexcept
{
    return stick[(size_t) juce::jlimit (0, (int) stick.size() - 1, frame)];
}

const juce::String& FaceNames::micName (int frame) const noexcept
{
    return mic[(size_t) juce::jlimit (0, (int) mic.size() - 1, frame)];
}

const FaceNames& faceNames()
{
    // Built on the first call and kept until the program ends, so references to its strings stay
    // valid.
    static const FaceNames names;
    return names;
}
