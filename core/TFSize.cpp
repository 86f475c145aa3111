/*
 * Member-wise construction and exact comparison of the float size; != negates ==.
 */
#include "TFSize.h"

TFSize::TFSize() : cx(0), cy(0) {}

TFSize::TFSize(float cx, float cy) : cx(cx), cy(cy) {}

bool TFSize::operator==(const TFSize& other) const
{
    return cx == other.cx && cy == other.cy;
}

bool TFSize::operator!=(const TFSize& other) const
{
    return !(*this == other);
}
