/*
 * Float rectangle geometry as plain arithmetic on its four members, with the vertical containment
 * test shared with the integer rectangle through StrictlyBetween.
 */
#include "TFRect.h"

#include "RectRules.h"

#include <cmath>

TFRect::TFRect(float left, float top, float right, float bottom)
    : top(top), left(left), bottom(bottom), right(right)
{
}

TFRect::TFRect(const TFRect* other) : TFRect(other ? *other : TFRect()) {}

float TFRect::Width() const
{
    // Not absolute: with right < left the width is negative.
    return right - left;
}

float TFRect::Height() const
{
    return std::fabs(top - bottom);
}

bool TFRect::IsInRect(const TFPoint& point) const
{
    // The horizontal test has no order fix: with left >= right no point is inside.
    return left < point.x && point.x < right
        && corekit_detail::StrictlyBetween(point.y, top, bottom);
}

void TFRect::OffsetRect(const TFPoint& delta)
{
    OffsetRect(delta.x, delta.y);
}

void TFRect::OffsetRect(float dx, float dy)
{
    left -= dx;
    right -= dx;
    top -= dy;
    bottom -= dy;
}

bool TFRect::operator==(const TFRect& other) const
{
    return top == other.top && left == other.left && bottom == other.bottom
        && right == other.right;
}

bool TFRect::operator!=(const TFRect& other) const
{
    return !(*this == other);
}
