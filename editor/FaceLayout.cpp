/*
 * Looks up the face's named rectangles in the art description and stores them as plain fields.
 */
#include "editor/FaceLayout.h"

#include "editor/FaceNames.h"

FaceLayout FaceLayout::read (const zr::ArtDescription& description)
{
    const auto rect = [&description] (const char* name) { return description.layoutRect (name, {}); };
    const auto point = [&rect] (const char* name) { return rect (name).getPosition(); };

    FaceLayout layout;
    layout.crowd = rect ("crowd");
    layout.flashes = rect ("flashes");
    layout.mic = rect ("mic");
    layout.wince = rect ("wince");
    layout.stick = rect ("stick");
    layout.blink = rect ("blink");
    layout.spray = rect ("spray");
    layout.ropesFront = rect ("ropesFront");
    layout.clang = rect ("clang");
    layout.bell = rect ("bell");
    layout.bellHit = rect ("bellHit");
    layout.lampLit = rect ("lampLit");
    layout.lampRays = rect ("lampRays");
    layout.bellPivot = point ("bellPivot");
    layout.lampCentre = point ("lampCentre");
    layout.sprayFrom = point ("sprayFrom");
    // Single numbers are stored as rectangles too: these two use x, while the pivot height uses y.
    layout.bellAngle = rect ("bellAngle").getX();
    layout.recoilShear = rect ("recoilShear").getX();
    layout.recoilPivotY = rect ("recoilPivotY").getY();

    for (size_t i = 0; i < layout.blinkOK.size(); ++i)
        layout.blinkOK[i] = description.layoutRect ("blinkOK" + faceNames().stick[i], {}).getX() > 0.5f;

    return layout;
}
