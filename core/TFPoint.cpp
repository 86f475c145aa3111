/*
 * Member-wise construction and exact comparison of the float point; != is the negation of ==.
 */
#include "TFPoint.h"

TFPoint::TFPoint() : x(0), y(0) {}

TFPoint::TFPoint(float x, float y) : x(x), y(y) {}

bool TFPoint::operator==(const TFPoint& other) const
{
    return x == other.x && y == other.y;
}

bool TFPoint::operator!=(const TFPoint& other) const
{
    return !(*this == other);
}
