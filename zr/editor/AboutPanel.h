#pragma once

#include "zr/editor/EditorBase.h"

namespace zr
{

/** The about panel over the whole editor, opened from the maker's badge. */
class EditorBase::AboutPanel : public juce::Component
{
public:
    AboutPanel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace zr
