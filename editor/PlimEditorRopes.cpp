/*
 * Draws the front ropes as one still, fully opaque picture.
 */
#include "editor/PlimEditorRopes.h"

#include "editor/FaceNames.h"

void PlimEditor::Ropes::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    editor.drawLayer (g, faceNames().ropesFront, layout.ropesFront, {}, 1.0f);
}
