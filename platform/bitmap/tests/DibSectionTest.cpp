/*
 * Checks DibSection against a MemoryDC: a top-down 32-bit section read back in both row orders,
 * row padding, refused headers and injected creation failures. The tests rely only on the values
 * they assert, such as sizes, strides, the header the query fills in and the bytes CopyRows
 * writes.
 */
#include "DibSection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform::bitmap;

namespace {

// Builds a header that sets only width, height and bit count, leaving every other field at its
// default.
BitmapInfoHeader Header(int width, int height, int bitCount)
{
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = static_cast<uint16_t>(bitCount);
    return header;
}

}  // namespace

TEST(DibSection, TopDownBitmapReadsBackInEitherRowOrder)
{
    auto dc = MemoryDC::Create();
    ASSERT_TRUE(dc);
    // A negative height asks for a top-down section: 3 pixels of 4 bytes give 12-byte rows, and 2
    // rows give 24 bytes.
    auto dib = DibSection::Create(*dc, Header(3, -2, 32));
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->ByteSize(), 24u);
    for (size_t i = 0; i < dib->ByteSize(); ++i)
        dib->Bits()[i] = static_cast<uint8_t>(i);

    BitmapInfoHeader query;
    dib->QueryHeader(query);
    EXPECT_EQ(query.size, 40u);
    EXPECT_EQ(query.width, 3);
    EXPECT_EQ(query.height, 2);  // reported bottom-up, as the query does
    EXPECT_EQ(query.bitCount, 32);
    EXPECT_EQ(query.sizeImage, 24u);

    std::vector<uint8_t> bottomUp(24), topDown(24);
    EXPECT_EQ(dib->CopyRows(0, 2, bottomUp.data(), query), 2);
    // With a positive query height, rows come out bottom row first, so the stored second row
    // (bytes 12 to 23) comes out first.
    EXPECT_EQ(bottomUp[0], 12);  // first row out is the picture's bottom row
    EXPECT_EQ(bottomUp[12], 0);
    BitmapInfoHeader wantTop = query;
    wantTop.height = -2;
    EXPECT_EQ(dib->CopyRows(0, 2, topDown.data(), wantTop), 2);
    EXPECT_EQ(std::memcmp(topDown.data(), dib->Bits(), 24), 0);

    BitmapRecord record = dib->Record();
    EXPECT_EQ(record.width, 3);
    EXPECT_EQ(record.height, 2);
    EXPECT_EQ(record.widthBytes, 12);
    EXPECT_EQ(record.bitsPixel, 32);
}

TEST(DibSection, PadsRowsAndRefusesBadHeaders)
{
    auto dc = MemoryDC::Create();
    auto dib24 = DibSection::Create(*dc, Header(5, 2, 24));
    ASSERT_TRUE(dib24);
    // 5 pixels of 3 bytes make 15 bytes, padded to 16.
    EXPECT_EQ(dib24->Stride(), 16u);

    // Zero width, zero height, an unsupported bit count, negative width and a size too large must
    // all fail.
    const BitmapInfoHeader bad[] = {Header(0, 2, 32), Header(2, 0, 32), Header(2, 2, 12),
                                    Header(-4, 2, 32), Header(70000, 70000, 32)};
    for (const BitmapInfoHeader& header : bad)
        EXPECT_FALSE(DibSection::Create(*dc, header)) << header.width << "x" << header.height;
    BitmapInfoHeader compressed = Header(2, 2, 32);
    compressed.compression = 3;
    EXPECT_FALSE(DibSection::Create(*dc, compressed));
}

TEST(DibSection, InjectedFailures)
{
    // The two failures are taken by MemoryDC::Create and the first DibSection::Create; the
    // directly constructed dc is not expected to take one.
    FailNextCreations(2);
    EXPECT_FALSE(MemoryDC::Create());
    auto dc = std::make_unique<MemoryDC>();
    EXPECT_FALSE(DibSection::Create(*dc, Header(4, 4, 32)));
    EXPECT_TRUE(DibSection::Create(*dc, Header(4, 4, 32)));
}
