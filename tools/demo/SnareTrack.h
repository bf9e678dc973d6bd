#pragma once

#include "DemoSnare.h"

namespace plim
{
// Played snare tracks, synthesised deterministically: every hit is drawn anew
// (its strength shapes the stick, the shell's pitch and the wires, the stick
// lands a little off the grid), with ghost notes, flams, rolls and the bleed
// of a kick and a hi-hat. Unlike the demo no two hits are scaled copies.
enum class SnareTrackStyle
{
    groove, // 98 BPM sixteenths: backbeats, ghosts, flams and a roll every eighth bar, peaks near -1 dBFS
    ballad, // 68 BPM: sparse backbeats and cross-sticks with a long room, a quiet take peaking near -20 dBFS
};

DemoAudio makeSnareTrack (SnareTrackStyle style, double sampleRate, double seconds, int numChannels);
} // namespace plim
