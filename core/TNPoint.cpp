/*
 * Member-wise construction and comparison of the integer point; != negates ==.
 */
#include "TNPoint.h"

TNPoint::TNPoint() : x(0), y(0) {}

TNPoint::TNPoint(int x, int y) : x(x), y(y) {}

bool TNPoint::operator==(const TNPoint& other) const
{
    return x == other.x && y == other.y;
}

bool TNPoint::operator!=(const TNPoint& other) const
{
    return !(*this == other);
}
