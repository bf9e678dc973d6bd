#pragma once

namespace plim
{
// Whether a blob handed to setStateInformation can be a state this plug-in
// wrote: the framework's packed XML form (magic number, length, text) whose
// text is plain printable ASCII with no zero byte before its end, no quote or
// tag left open, and elements nested no deeper than maxDepth. Anything else is
// refused before the framework's parser sees it: that parser decodes UTF-8
// without bounds (an overlong "<" slips past a byte count, a lead byte before
// the terminator reads beyond it) and recurses once per level.
bool couldBeOurSavedState (const void* data, int sizeInBytes, int maxDepth) noexcept;
} // namespace plim
