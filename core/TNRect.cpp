/*
 * Integer rectangle arithmetic routed through WrapSub, so widths, heights and offsets wrap instead
 * of overflowing; containment uses the same StrictlyBetween rule as the float rectangle.
 */
#include "TNRect.h"

#include "RectRules.h"

namespace {

// a - b modulo 2^32: defined for every pair of ints.
int WrapSub(int a, int b)
{
    // Unsigned subtraction is defined for every pair; for example INT_MAX minus INT_MIN gives 2^32
    // - 1, which reads back as -1.
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

}  // namespace

TNRect::TNRect() : top(0), left(0), bottom(0), right(0) {}

TNRect::TNRect(int left, int top, int right, int bottom)
    : top(top), left(left), bottom(bottom), right(right)
{
}

TNRect::TNRect(const TNRect* other) : TNRect(other ? *other : TNRect()) {}

int TNRect::Width() const
{
    return WrapSub(right, left);
}

int TNRect::Height() const
{
    // The larger edge is subtracted from, so the result is non-negative unless the span exceeds
    // INT_MAX and wraps.
    return top >= bottom ? WrapSub(top, bottom) : WrapSub(bottom, top);
}

bool TNRect::IsInRect(const TNPoint& point) const
{
    return left < point.x && point.x < right
        && corekit_detail::StrictlyBetween(point.y, top, bottom);
}

void TNRect::OffsetRect(const TNPoint& delta)
{
    OffsetRect(delta.x, delta.y);
}

void TNRect::OffsetRect(int dx, int dy)
{
    left = WrapSub(left, dx);
    right = WrapSub(right, dx);
    top = WrapSub(top, dy);
    bottom = WrapSub(bottom, dy);
}

bool TNRect::operator==(const TNRect& other) const
{
    return top == other.top && left == other.left && bottom == other.bottom
        && right == other.right;
}

bool TNRect::operator!=(const TNRect& other) const
{
    return !(*this == other);
}
