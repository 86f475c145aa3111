// Points, sizes and rectangles.
#include "TFPoint.h"
#include "TFRect.h"
#include "TFSize.h"
#include "TNPoint.h"
#include "TNRect.h"
#include "TSize.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Geometry, Defaults)
{
    // Every default is zero except TFRect, whose constructor defaults give the unit rectangle (0,
    // 0, 1, 1).
    EXPECT_EQ(TNPoint(), TNPoint(0, 0));
    EXPECT_EQ(TFPoint(), TFPoint(0, 0));
    EXPECT_EQ(TSize(), TSize(0, 0));
    EXPECT_EQ(TFSize(), TFSize(0, 0));
    EXPECT_EQ(TNRect(), TNRect(0, 0, 0, 0));

    const TFRect unit;
    EXPECT_EQ(unit.left, 0.0f);
    EXPECT_EQ(unit.top, 0.0f);
    EXPECT_EQ(unit.right, 1.0f);
    EXPECT_EQ(unit.bottom, 1.0f);
}

TEST(Geometry, MembersAndEquality)
{
    const TNPoint p(3, -4);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    EXPECT_NE(p, TNPoint(3, 4));
    EXPECT_NE(p, TNPoint(-3, -4));

    const TSize s(640, 480);
    EXPECT_EQ(s.cx, 640);
    EXPECT_EQ(s.cy, 480);
    EXPECT_NE(s, TSize(640, 481));

    const TFSize fs(1.5f, 2.5f);
    EXPECT_EQ(fs, TFSize(1.5f, 2.5f));
    // 2.5000002f rounds to a different float than 2.5, and the exact comparison tells them apart.
    EXPECT_NE(fs, TFSize(1.5f, 2.5000002f));

    TFPoint fp(0.25f, 0.75f);
    const TFPoint copy = fp;
    fp.x = 0.5f;
    EXPECT_EQ(copy, TFPoint(0.25f, 0.75f));
    EXPECT_NE(fp, copy);
}

TEST(Geometry, RectanglesStoreTopFirstFromLeftTopRightBottom)
{
    const TNRect r(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    // Each rectangle differs from r in one member, so each of the four members must take part in
    // ==.
    for (const TNRect& other : {TNRect(9, 2, 3, 4), TNRect(1, 9, 3, 4), TNRect(1, 2, 9, 4), TNRect(1, 2, 3, 9)})
        EXPECT_NE(r, other);

    const TFRect f(0.5f, 1.5f, 2.5f, 3.5f);
    EXPECT_EQ(f.left, 0.5f);
    EXPECT_EQ(f.top, 1.5f);
    EXPECT_EQ(f.right, 2.5f);
    EXPECT_EQ(f.bottom, 3.5f);
    EXPECT_NE(f, TFRect());
}

TEST(Geometry, RectanglesFromAPointer)
{
    const TNRect r(1, 2, 3, 4);
    EXPECT_EQ(TNRect(&r), r);
    // A null pointer gives the same rectangle as the default constructor: zeros for TNRect, the
    // unit rectangle for TFRect.
    EXPECT_EQ(TNRect(static_cast<const TNRect*>(nullptr)), TNRect());

    const TFRect f(0.5f, 1.5f, 2.5f, 3.5f);
    EXPECT_EQ(TFRect(&f), f);
    EXPECT_EQ(TFRect(static_cast<const TFRect*>(nullptr)), TFRect());
}

// The same rectangle with its top above or below its bottom.
TEST(Geometry, EitherVerticalOrder)
{
    for (const TNRect& r : {TNRect(0, 10, 5, 0), TNRect(0, 0, 5, 10)}) {
        SCOPED_TRACE(testing::Message() << "top " << r.top << " bottom " << r.bottom);
        EXPECT_EQ(r.Width(), 5);
        EXPECT_EQ(r.Height(), 10);
        struct Case { int x; int y; bool inside; };
        // Each case is checked against both vertical orders: points strictly inside, points on
        // each of the four edges, and points just outside.
        const Case cases[] = {
            {2, 5, true}, {1, 1, true}, {4, 9, true},
            {0, 5, false}, {5, 5, false}, {2, 10, false}, {2, 0, false},  // edges
            {-1, 5, false}, {2, 11, false}, {2, -1, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << '(' << c.x << ", " << c.y << ')');
            TNPoint p(c.x, c.y);
            EXPECT_EQ(r.IsInRect(p), c.inside);
            TFPoint fp(static_cast<float>(c.x), static_cast<float>(c.y));
            // The float rectangle is built from the same edges, so both types must agree on every
            // case.
            const TFRect f(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                           static_cast<float>(r.bottom));
            EXPECT_EQ(f.IsInRect(fp), c.inside);
        }
    }
    // With top equal to bottom, StrictlyBetween(3, 3, 3) is false on both of its branches.
    EXPECT_FALSE(TNRect(0, 3, 5, 3).IsInRect(TNPoint(2, 3)));  // no height, nothing inside
    EXPECT_TRUE(TFRect().IsInRect(TFPoint(0.5f, 0.5f)));
    EXPECT_FLOAT_EQ(TFRect(0, 2.5f, 1.5f, 0).Height(), 2.5f);
    EXPECT_FLOAT_EQ(TFRect(0, 0, 1.5f, 2.5f).Width(), 1.5f);
}

TEST(Geometry, OffsetRectSubtracts)
{
    TNRect r(0, 10, 5, 0);
    r.OffsetRect(1, 1);
    // Subtracting 1 moves left 0 to -1, right 5 to 4, top 10 to 9 and bottom 0 to -1.
    EXPECT_EQ(r, TNRect(-1, 9, 4, -1));
    r.OffsetRect(TNPoint(-1, -1));
    EXPECT_EQ(r, TNRect(0, 10, 5, 0));

    TFRect f;
    f.OffsetRect(0.5f, -1.0f);
    // From (0, 0, 1, 1), left and right lose 0.5 and top and bottom gain 1; all the values are
    // exact in float, so == holds.
    EXPECT_EQ(f, TFRect(-0.5f, 1.0f, 0.5f, 2.0f));
    f.OffsetRect(TFPoint(-0.5f, 1.0f));
    EXPECT_EQ(f, TFRect());
}

// Extents beyond the int range wrap around rather than overflow (the
// sanitizer build would report an overflow).
TEST(Geometry, ExtremeIntegerRectanglesWrap)
{
    TNRect r(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
    // INT_MAX - INT_MIN is 2^32 - 1 modulo 2^32, which reads as -1; Height takes the same
    // subtraction because top >= bottom.
    EXPECT_EQ(r.Width(), -1);
    EXPECT_EQ(r.Height(), -1);
    r.OffsetRect(1, -1);
    // left INT_MIN - 1 wraps to INT_MAX and top INT_MAX + 1 wraps to INT_MIN, swapping the
    // extremes.
    EXPECT_EQ(r, TNRect(INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1));
}

}  // namespace
