#pragma once

#include <cstddef>

namespace plim
{
// How deep the framework's XML parser would nest the elements of this text (a
// root alone is 1, a root with children 2), found without recursion so that a
// state nested deeper than any stack can be refused before it is parsed. Reading
// stops at the end or at the first zero byte, as the parser's does. Returns -1
// for what a saved state never holds and the scan could not follow exactly:
// document type declarations (their entities expand into elements), entities
// other than the ones the framework writes, tags without a name, attributes
// that are not name="value", and a tag or a quoted value left open at the end.
int xmlNestingDepth (const char* text, std::size_t size) noexcept;
} // namespace plim
