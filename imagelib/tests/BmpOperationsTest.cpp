// BMP operations beyond the plain read: writing and reading back, the band
// read into a caller's buffer, padded rows, overlays, and the faults that
// must end in a clean failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>

#include "ByteOrder.h"
#include "FormatFixtures.h"
#include "ImageTestSupport.h"
#include "PixelMemory.h"
#include "TBMPImage.h"

namespace {

using namespace pixio::test;

Bytes BufferOf(const TImage& image)
{
    // Copies GetBufferByteSize bytes of the image's buffer, or gives an empty result when the
    // image has none.
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

std::string Fixture(const std::string& name)
{
    // An empty path means the fixture is unavailable; callers assert on that.
    return MakeFixture(BmpFixtures(), name);
}

// Rows of width 24-bit pixels padded to 4 bytes, every byte distinct.
Bytes PaddedRows(unsigned width, unsigned height)
{
    // Rounds the row up to a multiple of four bytes: width 5 gives 15 bytes, stored as 16; padding
    // bytes stay zero.
    const unsigned stride = (width * 3 + 3) & ~3u;
    Bytes rows(stride * height, 0);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned i = 0; i < width * 3; ++i)
            rows[y * stride + i] = static_cast<uint8_t>(y * 16 + i + 1);
    return rows;
}

TEST(BmpLayout, RowsArePaddedToFourBytes)
{
    // 5 B, G, R pixels make 15 bytes padded to a 16-byte scanline, and 3 rows make 48 bytes.
    TIMAGEINFO d = {5, 3, 8, FF_BMP, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TBMPImage image(d, 0.5f);
    EXPECT_EQ(image.GetScanlineSize(), 16u);
    EXPECT_EQ(image.GetBufferByteSize(), 48u);
    // A default-constructed image already reports BMP format and top-left orientation.
    TBMPImage fresh;
    EXPECT_EQ(fresh.GetFileFormat(), FF_BMP);
    EXPECT_EQ(fresh.GetOrientation(), OR_TOPLEFT);
}

// A file read and written back keeps its pixels, and other programs see
// the written file the right way up, whichever row order it was read in.
TEST(BmpWrite, FilesReadAndWrittenBackKeepTheirPicture)
{
    for (const std::string name : {"im_bgr24.bmp", "im_bgr24_top.bmp", "im_bgr24_mb.bmp"}) {
        const std::string source = Fixture(name);
        ASSERT_FALSE(source.empty());
        TBMPImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        const std::string written = TempPath("written.bmp");
        ASSERT_EQ(image.WriteImage(written.c_str(), 0), 1) << name;
        // Writing leaves the image bottom-left, whatever orientation it was read in.
        EXPECT_EQ(image.GetOrientation(), OR_BOTTOMLEFT);

        const Bytes file = ReadBytes(written);
        // 54 header bytes plus 45 rows of 204 bytes: 68 pixels of 3 bytes need no padding.
        EXPECT_EQ(file.size(), 54u + 68 * 3 * 45);
        // Offset 2 holds the total file size; a positive height at offset 22 marks bottom-up rows.
        EXPECT_EQ(pixio::LoadLE32(&file[2]), file.size());
        EXPECT_EQ(static_cast<int32_t>(pixio::LoadLE32(&file[22])), 45);
        const std::string reference = ReferenceOf(BmpFixtures(), name);
        EXPECT_EQ(ReferencePixels(written, "bgr"), ReferencePixels(reference, "bgr")) << name;
        // ffmpeg's raw bgr24 output gives an independent decode of the written file to compare
        // with the reference pixels.
        const Bytes ffmpeg = Capture("ffmpeg -loglevel error -i '" + written +
                                     "' -f rawvideo -pix_fmt bgr24 -");
        EXPECT_EQ(ffmpeg, ReferencePixels(reference, "bgr")) << name;

        TBMPImage back, original;
        Bytes backFrame, originalFrame;
        // Both files are read top row first, so the comparison does not depend on either file's
        // row order.
        ASSERT_TRUE(ReadFrameTopFirst(back, written, backFrame));
        ASSERT_TRUE(ReadFrameTopFirst(original, source, originalFrame));
        EXPECT_EQ(backFrame, originalFrame) << name;
    }
}

TEST(BmpWrite, HeaderOfASmallImage)
{
    TIMAGEINFO d = {3, 2, 8, FF_BMP, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    TBMPImage image(d, 0.0f);
    const std::string path = TempPath("small.bmp");
    ASSERT_EQ(image.WriteImage(path.c_str(), 1), 1);
    const Bytes file = ReadBytes(path);
    // 54 header bytes plus 2 rows of 9 bytes, each padded to 12.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // File size at offset 2, pixel data offset at 10, header size at 14, width and height at 18
    // and 22, planes at 26, bits per pixel at 28 and compression 0 (none) at 30.
    EXPECT_EQ(pixio::LoadLE32(&file[2]), 78u);
    EXPECT_EQ(pixio::LoadLE32(&file[10]), 54u);
    EXPECT_EQ(pixio::LoadLE32(&file[14]), 40u);
    EXPECT_EQ(pixio::LoadLE32(&file[18]), 3u);
    EXPECT_EQ(pixio::LoadLE32(&file[22]), 2u);
    EXPECT_EQ(pixio::LoadLE16(&file[26]), 1u);
    EXPECT_EQ(pixio::LoadLE16(&file[28]), 24u);
    EXPECT_EQ(pixio::LoadLE32(&file[30]), 0u);
}

// A B, G, R, A image becomes a 24-bit file of padded rows at every width,
// the picture ImageMagick reads back; the image's own alpha is dropped.
TEST(BmpWrite, ThirtyTwoBitImagesOfEveryWidthBecomePaddedRows)
{
    const std::string path = TempPath("bgra.bmp");
    // Widths 1 to 4 make 3, 6, 9 and 12 bytes, needing 1, 2, 3 and 0 padding bytes; 37 makes 111
    // bytes with one byte of padding.
    for (unsigned width : {1u, 2u, 3u, 4u, 5u, 37u}) {
        const unsigned height = 3;
        Bytes pixels = Pattern(width, height, 4, width);
        TIMAGEINFO layout = {width, height, 8, FF_BMP, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TBMPImage image(layout, pixels.data());
        ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1) << width;
        // After writing, the image itself reports B, G, R, matching the 24-bit file.
        EXPECT_EQ(image.GetColorModel(), CM_BGR);
        const Bytes file = ReadBytes(path);
        EXPECT_EQ(pixio::LoadLE16(&file[28]), 24u);
        // Width 5 gives 15 bytes padded to 16, three rows, and so a 102-byte file.
        EXPECT_EQ(file.size(), 54u + height * ((width * 3 + 3) & ~3u)) << width;
        Bytes expected = Pattern(width, height, 4, width);
        // A 24-bit file read back as B, G, R, A comes out opaque, so the expected alpha is 255
        // rather than the source's.
        for (size_t i = 3; i < expected.size(); i += 4)
            expected[i] = 255;
        EXPECT_EQ(ReferencePixels(path, "bgra"), expected) << width;
    }
    // An image with no pixels, and an empty path, both fail with 0.
    EXPECT_EQ(TBMPImage().WriteImage(path.c_str(), 0), 0);
    TIMAGEINFO eight = {8, 2, 8, FF_BMP, IM_PIXEL, OR_BOTTOMLEFT, CM_BGRA};
    EXPECT_EQ(TBMPImage(eight, 0.5f).WriteImage("", 0), 0);
}

// The display-ready read widens padded B, G, R rows of any width to B, G,
// R, A, and lands in the caller's buffer when one is given.
TEST(BmpCallerBuffer, DisplayReadWidensPaddedRows)
{
    const Bytes rows = PaddedRows(5, 2);
    const std::string path = TempPath("five.bmp");
    WriteBytes(path, MakeBmp({.width = 5, .height = 2}, rows));
    // Forty bytes is exactly 5 pixels times 4 bytes times 2 rows; the 0xEE fill shows any byte the
    // read leaves untouched.
    std::vector<uint8_t> buffer(40, 0xEE);
    {
        TBMPImage image;
        int order = 0;
        ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, buffer.data(), 40), 1);
        EXPECT_EQ(image.GetImageBuffer(), buffer.data());
        EXPECT_EQ(image.GetColorModel(), CM_BGRA);
        // Widened rows are 20 bytes, a multiple of four, so they carry no padding.
        EXPECT_EQ(image.GetScanlineSize(), 20u);
    }
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 5; ++x) {
            // Each pixel's B, G, R comes from the padded file row, at 16 bytes per row and 3 per
            // pixel.
            EXPECT_EQ(std::memcmp(&buffer[(y * 5 + x) * 4], &rows[y * 16 + x * 3], 3), 0) << x;
            EXPECT_EQ(buffer[(y * 5 + x) * 4 + 3], 255);
        }
    TBMPImage image;
    int order = 0;
    // A buffer one byte short of the 40 bytes needed is refused.
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, buffer.data(), 39), 0);
}

TEST(BmpBand, RowsAreClippedToTheImage)
{
    const Bytes rows = PaddedRows(16, 12);
    const std::string path = TempPath("twelve.bmp");
    WriteBytes(path, MakeBmp({.width = 16, .height = 12}, rows));
    TBMPImage image;
    int order = 0;
    TIMAGEINFO description = {};
    Bytes band(48 * 5, 0xEE);
    // Five rows are asked for from row 10, but only rows 10 and 11 exist, so just 96 bytes (two
    // 48-byte rows) are written.
    ASSERT_EQ(image.ReadImageToRectBuffer(path.c_str(), order, description, 16, 5, 10, 24, band.data()),
              1);
    // Row 10 starts 480 bytes into the stored rows, and the two rows run to their end.
    EXPECT_EQ(Bytes(band.begin(), band.begin() + 96), Bytes(rows.begin() + 480, rows.end()));
    // The first byte past the clipped rows keeps its fill value, and the description still reports
    // the full 12-row height.
    EXPECT_EQ(band[96], 0xEE);
    EXPECT_EQ(description.height, 12u);

    struct Refusal {
        const char* name;
        int destWidth, rowCount, firstRow, bits;
    };
    const Refusal refusals[] = {
        {"32 bits for a 24-bit file", 16, 2, 0, 32}, {"narrower destination", 15, 2, 0, 24},
        {"first row past the end", 16, 2, 12, 24},   {"negative first row", 16, 2, -1, 24},
        {"no rows", 16, 0, 0, 24},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), order, description, r.destWidth,
                                              r.rowCount, r.firstRow, r.bits, band.data()),
                  0)
            << r.name;
    // An empty path fails like every refusal above.
    EXPECT_EQ(image.ReadImageToRectBuffer("", order, description, 16, 2, 0, 24, band.data()), 0);
}

// The handle form reads from the handle's position and leaves it open; the
// first block must be whole, so files under 512 bytes are refused.
TEST(BmpBand, HandleFormLeavesTheHandleOpen)
{
    // Forty rows of 12 bytes make a 534-byte file, enough for the 512-byte first block.
    const Bytes rows = PaddedRows(4, 40);
    const std::string path = TempPath("forty.bmp");
    WriteBytes(path, MakeBmp({.width = 4, .height = 40}, rows));
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    TBMPImage image;
    int order = 0;
    TIMAGEINFO description = {};
    Bytes band(12 * 2);
    // The handle form receives the address of the descriptor instead of a path.
    ASSERT_EQ(image.ReadImageToRectBuffer(static_cast<void*>(&fd), order, description, 4, 2, 1, 24,
                                          band.data()),
              1);
    // Rows 1 and 2 of 12 bytes each are bytes 12 to 35.
    EXPECT_EQ(band, Bytes(rows.begin() + 12, rows.begin() + 36));
    uint8_t first;
    // A successful pread shows that the descriptor is still open after the read.
    EXPECT_EQ(pread(fd, &first, 1, 0), 1);
    close(fd);

    const std::string small = TempPath("small.bmp");
    // A 4 x 2 file is 54 + 24 = 78 bytes, short of a whole first block, so it is refused.
    WriteBytes(small, MakeBmp({.width = 4, .height = 2}, PaddedRows(4, 2)));
    EXPECT_EQ(image.ReadImageToRectBuffer(small.c_str(), order, description, 4, 2, 0, 24, band.data()),
              0);
}

TEST(BmpOverlay, CopiesRowsIntoTheTargetsBuffer)
{
    Bytes block = MakeBmp({.width = 2, .height = 1, .bits = 32}, {1, 2, 3, 4, 5, 6, 7, 8});
    TIMAGEINFO d = {3, 2, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage target(d, 0.0f);
    TBMPImage overlay;
    // The 2 x 1 block of 32-bit pixels is 8 bytes, copied into the start of the target's 3 x 2 B,
    // G, R, A buffer of 24 bytes; the rest stays zero.
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 0), 1);
    EXPECT_EQ(target.GetColorModel(), CM_BGRA);
    // The overlay also sets the target's orientation to bottom-left.
    EXPECT_EQ(target.GetOrientation(), OR_BOTTOMLEFT);
    Bytes expected(24, 0);
    std::iota(expected.begin(), expected.begin() + 8, 1);
    EXPECT_EQ(BufferOf(target), expected);
}

// Files shorter than their header promises, and headers promising more
// than any file of their length holds, fail cleanly; the promise is
// refused before the image gives up its buffer or allocates a new one.
TEST(BmpFaults, ShortAndOverpromisingFilesFail)
{
    const std::string good = TempPath("good.bmp");
    WriteBytes(good, MakeBmp({.width = 4, .height = 4}, PaddedRows(4, 4)));
    Bytes shortRows = MakeBmp({.width = 4, .height = 4}, PaddedRows(4, 4));
    shortRows.pop_back();
    // Five 8-bit indices pad to 8 bytes per row, so 3 rows take 24 bytes; one is then removed.
    Bytes shortIndices = MakeBmp({.width = 5, .height = 3, .bits = 8}, Bytes(24, 9));
    shortIndices.pop_back();
    const std::pair<const char*, Bytes> cases[] = {
        {"24-bit rows one byte short", shortRows},
        {"8-bit rows one byte short", shortIndices},
        {"header promises 30000 x 30000", MakeBmp({.width = 30000, .height = 30000}, PaddedRows(4, 4))},
        {"header promises 2^31 rows", MakeBmp({.width = 1, .height = INT32_MIN}, PaddedRows(4, 4))},
        {"pixel data offset past the end",
         [] {
             Bytes file = MakeBmp({.width = 4, .height = 4}, PaddedRows(4, 4));
             pixio::StoreLE32(&file[10], 0xFFFFFF00u);
             return file;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = TempPath("fault.bmp");
        WriteBytes(path, bytes);
        TBMPImage image;
        int order = 0;
        // A good image is read first so that it holds a buffer; the failed read that follows must
        // leave only pixels that fit, checked against the held copy.
        ASSERT_EQ(image.ReadImage(good.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        const HeldImage previous(image);
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        EXPECT_TRUE(KeepsOnlyFittingPixels(image, previous)) << name;
        // The memory read takes a writable pointer, so each case reads a copy of its bytes.
        Bytes block = bytes;
        EXPECT_EQ(image.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()), order, 0), 0)
            << name;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << name;
        unsigned width = 2, height = 0;
        TIMAGEINFO description = {};
        EXPECT_EQ(image.ReadThumb(path.c_str(), width, height, description), 0) << name;
    }
}

// A stream (no length to check beforehand) is refused before anything is
// read: nobody waits for its writer, and no buffer is left behind.
TEST(BmpFaults, StreamIsRefused)
{
    for (uint16_t bits : {24, 8}) {
        const std::string path = TempPath("stream.bmp");
        // An earlier iteration's pipe is removed first, because mkfifo fails on an existing path.
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        TBMPImage image;
        int order = 0;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << bits;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << bits;
    }
}

TEST(BmpFaults, OverpromisingHeaderIsRefusedBeforeAllocating)
{
    const std::string path = TempPath("promise.bmp");
    // 20000 x 20000 pixels of 4 bytes promise 1.6e9 bytes, far beyond the 4 x 4 rows present.
    WriteBytes(path, MakeBmp({.width = 20000, .height = 20000, .bits = 32}, PaddedRows(4, 4)));
    const std::string good = TempPath("good.bmp");
    WriteBytes(good, MakeBmp({.width = 4, .height = 4}, PaddedRows(4, 4)));
    TBMPImage image;
    int order = 0;
    ASSERT_EQ(image.ReadImage(good.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const HeldImage previous(image);
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(KeepsOnlyFittingPixels(image, previous));
}

TEST(BmpFaults, AllocationFailureIsAFailedRead)
{
    const std::string path = Fixture("im_bgr24.bmp");
    ASSERT_FALSE(path.empty());
    TBMPImage image;
    int order = 0;
    // With the limit at 1000 bytes the pixel allocation fails; the limit is restored before any
    // check so that the second read, which must succeed, and later tests allocate normally.
    pixio::SetPixelAllocationLimit(1000);
    const int result = image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0);
    pixio::SetPixelAllocationLimit(UINT64_MAX);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
    // The same image reads successfully once allocation is possible again.
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 1);
}

}  // namespace
