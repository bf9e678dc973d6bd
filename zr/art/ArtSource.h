#pragma once

#include <functional>

namespace zr
{

/** A product's table of embedded resources, as the binary-data generator makes it.
    The bytes belong to the module and outlive every store built from the table. */
struct ArtSource
{
    /** Resource names in table order; the address of this list identifies the table. */
    const char* const* names = nullptr;
    int count = 0;
    /** Returns the bytes of a resource and sets the size, or null (size 0) for an unknown name. */
    std::function<const char*(const char* name, int& size)> fetch;
};

} // namespace zr
