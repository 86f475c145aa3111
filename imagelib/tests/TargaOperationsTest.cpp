// Targa operations beyond the plain read: writing, thumbnails, single
// pixels, reads into a caller's buffer and overlays, and the faults that
// must end in a clean failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ImageTestSupport.h"
#include "PixelMemory.h"
#include "TTGAImage.h"
#include "TargaFixtures.h"

namespace {

using namespace pixio::test;

std::string Fixture(const std::string& name)
{
    // Looks the name up in the fixture table and writes that file; returns an empty path when the
    // name is absent or the tool failed.
    for (const ReferenceTarga& file : ReferenceTargas())
        if (file.name == name)
            return MakeReferenceTarga(file);
    return {};
}

std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    // Tests reuse names such as fault.tga, so each call overwrites the file that the previous case
    // left.
    const std::string path = TempPath(name);
    WriteBytes(path, bytes);
    return path;
}

Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    // Copies the whole buffer, or returns no bytes when the image has none.
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

TEST(TargaWrite, ThirtyTwoBitImageBecomesA24BitFileOthersReadAlike)
{
    const std::string source = Fixture("im_bgra.tga");
    ASSERT_FALSE(source.empty());
    TTGAImage image;
    int order = 0;
    ASSERT_EQ(image.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const std::string written = TempPath("written.tga");
    // Writing drops alpha: the image in memory is itself turned into CM_BGR, which is why the
    // reread below compares equal to it.
    ASSERT_EQ(image.WriteImage(written.c_str(), 0), 1);
    EXPECT_EQ(image.GetColorModel(), CM_BGR);

    const Bytes file = ReadBytes(written);
    // An 18-byte header followed by the 70 x 46 rose at 3 bytes per pixel: 9660 pixel bytes, 9678
    // in total.
    ASSERT_EQ(file.size(), 18u + 70 * 46 * 3);
    // Type 2 is uncompressed true colour, byte 16 is the pixel depth and descriptor 0 means
    // bottom-left rows with no alpha bits.
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 24);
    EXPECT_EQ(file[17], 0);
    // ImageMagick sees the colours of the original.
    EXPECT_EQ(ReferencePixels(written, "bgr"), ReferencePixels(source, "bgr"));
    TTGAImage back;
    ASSERT_EQ(back.ReadImage(written.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(back == image, 1);
}

// A top-first image (ffmpeg's descriptor 0x20 file) is written as a
// descriptor 0 file with bottom-first rows: other readers see it upright.
TEST(TargaWrite, TopFirstImageIsWrittenUpright)
{
    for (const std::string name : {"ff_bgr_rle.tga", "im_bgra_top_rle.tga"}) {
        const std::string source = Fixture(name);
        ASSERT_FALSE(source.empty());
        TTGAImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        ASSERT_EQ(image.GetOrientation(), OR_TOPLEFT);
        const std::string written = TempPath("upright.tga");
        ASSERT_EQ(image.WriteImage(written.c_str(), 0), 1);
        // Writing reorders the image in memory to bottom-left along with the file.
        EXPECT_EQ(image.GetOrientation(), OR_BOTTOMLEFT);
        EXPECT_EQ(ReadBytes(written)[17], 0);
        EXPECT_EQ(ReferencePixels(written, "bgr"), ReferencePixels(source, "bgr")) << name;
    }
}

TEST(TargaWrite, RefusalsWriteNothing)
{
    const std::string path = TempPath("refused_write.tga");
    std::filesystem::remove(path);
    // The Targa width and height fields are 16 bits, so 65536 cannot be stored while 65535 still
    // fits.
    TIMAGEINFO wide = {65536, 1, 8, FF_TARGA, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    TTGAImage tooWide(wide, 0.5f);
    EXPECT_EQ(tooWide.WriteImage(path.c_str(), 0), 0);
    TIMAGEINFO tall = {1, 65536, 8, FF_TARGA, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    TTGAImage tooTall(tall, 0.5f);
    EXPECT_EQ(tooTall.WriteImage(path.c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    TIMAGEINFO largest = {65535, 1, 8, FF_TARGA, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    TTGAImage fits(largest, 0.5f);
    EXPECT_EQ(fits.WriteImage(path.c_str(), 0), 1);

    // An image with no buffer, an empty path and a path into a missing folder are each refused.
    EXPECT_EQ(TTGAImage().WriteImage(path.c_str(), 0), 0);
    EXPECT_EQ(fits.WriteImage("", 0), 0);
    EXPECT_EQ(fits.WriteImage(TempPath("no/such/folder/x.tga").c_str(), 0), 0);
}

TEST(TargaPixelValues, SamplesAreReplicatedToThirtyTwoBits)
{
    TargaHeader h{.imageType = 2, .width = 2, .height = 2, .pixelDepth = 32};
    // Four 32-bit pixels of B, G, R, A; pixel (1, 1) is the last stored one, 0x80 0x81 0x82 0xFF.
    const Bytes pixels = {1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40, 5, 6, 7, 8, 0x80, 0x81, 0x82, 0xFF};
    for (bool runLength : {false, true}) {
        h.imageType = runLength ? 10 : 2;
        const std::string path =
            WriteFile("values.tga", MakeTarga(h, runLength ? EncodeTargaRle(pixels, 4) : pixels));
        TTGAImage image;
        unsigned values[5] = {9, 9, 9, 9, 9};
        int count = 5, depth = 0;
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 1, 1, count, values, depth), 1);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(depth, 8);
        // Each 8-bit sample is repeated in all four bytes: the first stored byte 0x80 becomes
        // 0x80808080, and alpha 0xFF comes last as 0xFFFFFFFF.
        EXPECT_EQ(values[0], 0x80808080u);
        EXPECT_EQ(values[3], 0xFFFFFFFFu);  // alpha last
        // The slot past the four channels is cleared to zero.
        EXPECT_EQ(values[4], 0u);

        count = 3;
        // A count of 3 cannot hold four channels, so the read is refused.
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0);
        // x = 2 and y = 2 are one past the 2 x 2 file and x = -1 is negative; each is refused and
        // clears values[0] from 7 to 0.
        for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}}) {
            count = 4;
            values[0] = 7;
            EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 0);
            EXPECT_EQ(values[0], 0u);
        }
    }
}

// A 400 x 300 file reduced to width 100: 100 x 75, every fourth pixel, the
// caller's empty description receiving the full size.
TEST(TargaThumb, ReducesByPointSampling)
{
    const Bytes pixels = Pattern(400, 300, 3);
    for (bool runLength : {false, true}) {
        TargaHeader h{.imageType = uint8_t(runLength ? 10 : 2), .width = 400, .height = 300};
        const std::string path =
            WriteFile("thumb.tga", MakeTarga(h, runLength ? EncodeTargaRle(pixels, 3) : pixels));
        TTGAImage image;
        unsigned width = 100, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
        // The height keeps the aspect ratio: 300 x 100 / 400 = 75.
        EXPECT_EQ(height, 75u);
        EXPECT_EQ(image.GetWidth(), 100u);
        EXPECT_EQ(image.GetHeight(), 75u);
        EXPECT_EQ(description.width, 400u);
        EXPECT_EQ(description.height, 300u);
        const Bytes thumb = BufferOf(image);
        ASSERT_EQ(thumb.size(), 100u * 75 * 3);
        // Thumbnail pixel (x, y) is the stored pixel (4x, 4y), for both the verbatim and the
        // run-length file.
        for (unsigned y = 0; y < 75; ++y)
            for (unsigned x = 0; x < 100; ++x)
                ASSERT_EQ(std::memcmp(&thumb[(y * 100 + x) * 3], &pixels[(4 * y * 400 + 4 * x) * 3], 3),
                          0)
                    << "runLength " << runLength << " at " << x << "," << y;
    }
    unsigned none = 0, zero = 0;
    TIMAGEINFO description = {};
    // A requested width of 0 is refused.
    EXPECT_EQ(TTGAImage().ReadThumb(TempPath("thumb.tga").c_str(), none, zero, description), 0);
}

TEST(TargaThumb, FullSizeThumbnailReusesTheBuffer)
{
    TargaHeader h{.imageType = 2, .width = 8, .height = 4};
    const Bytes pixels = Pattern(8, 4, 3);
    const std::string path = WriteFile("reuse.tga", MakeTarga(h, pixels));
    TTGAImage image;
    unsigned width = 8, height = 4;
    TIMAGEINFO description = {};
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    const void* buffer = image.GetImageBuffer();
    // A second full-size read into the same image keeps its buffer, and the bytes stay in stored
    // order.
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(image.GetImageBuffer(), buffer);
    EXPECT_EQ(BufferOf(image), pixels);
}

TEST(TargaCallerBuffer, DisplayReadLandsInTheCallersBuffer)
{
    TargaHeader h{.imageType = 2, .width = 4, .height = 2};
    const Bytes pixels = Pattern(4, 2, 3);
    const std::string path = WriteFile("caller.tga", MakeTarga(h, pixels));
    // 4 x 2 pixels at 4 bytes each is exactly 32 bytes; 0xEE marks what was never written.
    std::vector<uint8_t> buffer(32, 0xEE);
    {
        TTGAImage image;
        int order = 0;
        ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, buffer.data(), 32), 1);
        // The image uses the caller's buffer instead of allocating one; the pixels are checked
        // after the image is destroyed, so that destruction leaves them in the vector.
        EXPECT_EQ(image.GetImageBuffer(), buffer.data());
        EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    }
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(std::memcmp(&buffer[i * 4], &pixels[i * 3], 3), 0) << i;
        // The file has no alpha, so each pixel gets 255 in its fourth byte.
        EXPECT_EQ(buffer[i * 4 + 3], 255);
    }
    // A buffer too small for the B, G, R, A pixels (even if it could hold
    // the stored ones) is refused before anything is written into it.
    for (unsigned tooSmall : {31u, 24u, 20u}) {
        std::vector<uint8_t> small(32, 0xEE);
        TTGAImage image;
        int order = 0;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, small.data(), tooSmall),
                  0)
            << tooSmall;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << tooSmall;
        EXPECT_EQ(small, std::vector<uint8_t>(32, 0xEE)) << tooSmall;
    }
}

TEST(TargaOverlay, CopiesRowsIntoTheTargetsBuffer)
{
    TargaHeader h{.imageType = 2, .width = 2, .height = 1};
    Bytes block = MakeTarga(h, {1, 2, 3, 4, 5, 6});
    TIMAGEINFO d = {4, 2, 8, FF_BMP, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TImage target(d, 0.0f);
    TTGAImage overlay;
    // The 2 x 1 file lands at the start of the 4 x 2 target; the target keeps its size, takes
    // bottom-left orientation and keeps zeros elsewhere.
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 0), 1);
    EXPECT_EQ(target.GetWidth(), 4u);
    EXPECT_EQ(target.GetOrientation(), OR_BOTTOMLEFT);
    EXPECT_EQ(BufferOf(target), (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0}));
    // A null target is refused.
    EXPECT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), nullptr, nullptr, 0), 0);
}

// Faults that once would have left garbage or crashed: each is a clean
// failure that leaves the image without buffer.
TEST(TargaFaults, ShortAndOverpromisingFilesFail)
{
    const Bytes pixels = Pattern(4, 4, 3);
    TargaHeader raw{.imageType = 2, .width = 4, .height = 4};
    Bytes truncated = MakeTarga(raw, pixels);
    truncated.pop_back();
    TargaHeader rle{.imageType = 10, .width = 4, .height = 4};
    Bytes packets = EncodeTargaRle(pixels, 3);
    packets.resize(packets.size() / 2);
    // 30000 x 30000 x 4 bytes is 3.6 GB, far more than the 48 pixel bytes that follow.
    TargaHeader huge{.imageType = 2, .width = 30000, .height = 30000, .pixelDepth = 32};
    TargaHeader hugeRle{.imageType = 10, .width = 30000, .height = 30000, .pixelDepth = 32};

    // The run-length case has a single packet, 0xFF: a run of 128 copies of one pixel.
    const std::pair<const char*, Bytes> cases[] = {
        {"pixel data one byte short", truncated},
        {"run-length data ends early", MakeTarga(rle, packets)},
        {"header promises 3.6 GB", MakeTarga(huge, pixels)},
        {"run-length header promises 3.6 GB", MakeTarga(hugeRle, {0xFF, 1, 2, 3, 4})},
    };
    // Each case goes through the file, memory and display-ready reads, and each must fail.
    for (const auto& [name, bytes] : cases) {
        const std::string path = WriteFile("fault.tga", bytes);
        TTGAImage image;
        int order = 0;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << name;
        Bytes block = bytes;
        EXPECT_EQ(image.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()), order, 0), 0)
            << name;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << name;
    }
}

TEST(TargaFaults, AllocationFailureIsAFailedRead)
{
    const std::string path = Fixture("im_bgra_rle.tga");
    ASSERT_FALSE(path.empty());
    TTGAImage image;
    int order = 0;
    // The 70 x 46 B, G, R, A frame needs 70 x 46 x 4 = 12880 bytes, so a 1000-byte limit makes its
    // allocation fail; the limit is lifted before any expectation is checked.
    pixio::SetPixelAllocationLimit(1000);
    const int result = image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0);
    pixio::SetPixelAllocationLimit(UINT64_MAX);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
    // Once the limit is lifted, the same image object reads the file successfully.
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 1);
}

}  // namespace
