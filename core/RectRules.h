#pragma once
// Rules shared by the integer and floating-point rectangles (internal to
// corekit, not installed with the public headers).

namespace corekit_detail {

// Whether v lies strictly between the edges a and b, whichever of the two
// is the smaller: a rectangle's top may lie above or below its bottom.
template <class T>
bool StrictlyBetween(T v, T a, T b)
{
    return a < b ? (a < v && v < b) : (b < v && v < a);
}

}  // namespace corekit_detail
