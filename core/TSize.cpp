/*
 * Member-wise construction and comparison of the integer size; != negates ==.
 */
#include "TSize.h"

TSize::TSize() : cx(0), cy(0) {}

TSize::TSize(int cx, int cy) : cx(cx), cy(cy) {}

bool TSize::operator==(const TSize& other) const
{
    return cx == other.cx && cy == other.cy;
}

bool TSize::operator!=(const TSize& other) const
{
    return !(*this == other);
}
