#include "zr/editor/EditorBase.h"

namespace zr
{

EditorBase::LogoBadge::LogoBadge (const juce::String& name)
    : juce::Button (name)
{
}

// The badge's drawing is still to come; the editor keeps it hidden while the art has
// no logo pictures, which is all that the current products ship.
void EditorBase::LogoBadge::paintButton (juce::Graphics&, bool, bool)
{
}

} // namespace zr
