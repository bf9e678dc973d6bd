#include "zr/editor/AboutPanel.h"

namespace zr
{

// The panel's labels and buttons are still to come; until then it is an empty layer.
EditorBase::AboutPanel::AboutPanel() = default;

} // namespace zr
