#include "SnareEngine.h"

void SnareEngine::prepare (double, int) { reset(); }

void SnareEngine::reset()
{
    knobCurrent = knobTarget;
    blockMaxGrDb = 0.0f;
    blockClipPeakDb = 0.0f;
}

void SnareEngine::setKnobNow (float value) { knobCurrent = knobTarget = value; }
void SnareEngine::setKnobTarget (float value) { knobTarget = value; }

void SnareEngine::process (float* const*, int, int)
{
    knobCurrent = knobTarget;
    blockMaxGrDb = 0.0f;
    blockClipPeakDb = 0.0f;
}

void SnareEngine::processBypassed (float* const*, int, int) { blockMaxGrDb = 0.0f; }
