// SGI operations beyond the plain read: byte order of 16-bit samples, the
// header's limits, single pixels, thumbnails, writing in either byte order,
// overlays through a scratch file, and the faults that must end in a clean
// failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ByteOrder.h"
#include "DamagedFiles.h"
#include "FormatFixtures.h"
#include "ImageTestSupport.h"
#include "PixelMemory.h"
#include "TSGIImage.h"

namespace {

using namespace pixio::test;

// A TSGIImage whose protected bit-depth change the tests may call.
class OpenSgi : public TSGIImage {
public:
    using TImage::ChangeBitDepth;
};

// The buffer is copied for its full GetBufferByteSize(). An image that holds no buffer gives an
// empty Bytes.
Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

std::string Fixture(const std::string& name)
{
    return MakeFixture(SgiFixtures(), name);
}

// The file is written under the temporary folder and its path is returned.
std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = TempPath(name);
    WriteBytes(path, bytes);
    return path;
}

// Three planes of a 2 x 2 RGB picture, bottom row first: R 1..4, G 5..8,
// B 9..12.
const Bytes kPlanes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(SgiSamples, SixteenBitByteOrderFollowsToNative)
{
    // 1 x 2 grey, big-endian samples 0x1234 and 0xABCD.
    const SgiLayout layout{.bytesPerChannel = 2, .dimension = 2, .width = 1, .height = 2, .channels = 1};
    const std::string path = WriteFile("words.sgi", MakeSgi(layout, {0x12, 0x34, 0xAB, 0xCD}));
    OpenSgi image;
    // order starts at -1, so the check below proves that the read set it to 0 for a big-endian
    // file.
    int order = -1;
    ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(order, 0);
    const auto* words = static_cast<const uint16_t*>(image.GetImageBuffer());
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0xABCD);

    // With toNative 0, the buffer keeps the file's big-endian bytes. The bit-depth change then
    // keeps the first byte of each sample, 0x12 and 0xAB, which is the high byte.
    ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(BufferOf(image), (Bytes{0x12, 0x34, 0xAB, 0xCD}));
    ASSERT_EQ(image.ChangeBitDepth(8, 1), 1);
    EXPECT_EQ(BufferOf(image), (Bytes{0x12, 0xAB}));

    // Run-length data comes out in machine order whatever toNative says.
    SgiLayout rle = layout;
    rle.storage = 1;
    // Tables (rows at 528 and 534, 6 bytes each), then each row's packets:
    // a literal of one word, a run of one word, each closed by a zero word.
    const Bytes tables = {0x00, 0x00, 0x02, 0x10, 0x00, 0x00, 0x02, 0x16, 0, 0, 0, 6, 0, 0, 0, 6,
                          0x00, 0x81, 0x12, 0x34, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xCD, 0x00, 0x00};
    const std::string runs = WriteFile("words_rle.sgi", MakeSgi(rle, tables));
    for (int toNative : {0, 1}) {
        ASSERT_EQ(image.ReadImage(runs.c_str(), order, nullptr, 0, toNative, nullptr, nullptr), 1);
        const auto* decoded = static_cast<const uint16_t*>(image.GetImageBuffer());
        EXPECT_EQ(decoded[0], 0x1234) << toNative;
        EXPECT_EQ(decoded[1], 0xABCD) << toNative;
    }
}

TEST(SgiHeader, LimitsAndChannelLayouts)
{
    struct Case {
        const char* name;
        SgiLayout layout;
        bool accepted;
        TCOLORMODEL model;
    };
    // 10000 is accepted on either axis and 10001 is refused. A dimension-2 file is grey even with
    // z 3. Dimension 1, two channels, three bytes a sample and a colour map are all refused.
    const Case cases[] = {
        {"x size 10000", {.dimension = 2, .width = 10000, .height = 1, .channels = 1}, true, CM_GRAY},
        {"x size 10001", {.dimension = 2, .width = 10001, .height = 1, .channels = 1}, false, CM_NONE},
        {"y size 10001", {.dimension = 2, .width = 1, .height = 10001, .channels = 1}, false, CM_NONE},
        {"x size 0", {.dimension = 2, .width = 0, .height = 1, .channels = 1}, false, CM_NONE},
        {"dimension 2, z 1", {.dimension = 2, .width = 2, .height = 2, .channels = 1}, true, CM_GRAY},
        {"dimension 3, z 1", {.dimension = 3, .width = 2, .height = 2, .channels = 1}, true, CM_GRAY},
        {"dimension 3, z 3", {.dimension = 3, .width = 2, .height = 2, .channels = 3}, true, CM_RGB},
        {"dimension 3, z 4", {.dimension = 3, .width = 2, .height = 2, .channels = 4}, true, CM_RGBA},
        {"dimension 2, z 3", {.dimension = 2, .width = 2, .height = 2, .channels = 3}, true, CM_GRAY},
        {"dimension 1", {.dimension = 1, .width = 2, .height = 1, .channels = 1}, false, CM_NONE},
        {"two channels", {.dimension = 3, .width = 2, .height = 2, .channels = 2}, false, CM_NONE},
        {"3 bytes a sample", {.bytesPerChannel = 3, .width = 2, .height = 2}, false, CM_NONE},
        {"colour-mapped", {.width = 2, .height = 2, .colorMap = 3}, false, CM_NONE},
    };
    for (const Case& c : cases) {
        // The payload matches the header's size, so a refusal comes from the header and not from
        // missing data. A width of 0 gives an empty payload.
        const size_t bytes = size_t{c.layout.width} * c.layout.height * c.layout.channels * c.layout.bytesPerChannel;
        const std::string path = WriteFile("limits.sgi", MakeSgi(c.layout, Bytes(bytes, 0x55)));
        TSGIImage image;
        int order = 0;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr),
                  c.accepted ? 1 : 0)
            << c.name;
        if (c.accepted) {
            EXPECT_EQ(image.GetColorModel(), c.model) << c.name;
        }
    }
    // Changing the second magic byte makes even a peek, which reads only the header, fail.
    Bytes badMagic = MakeSgi({.width = 2, .height = 2}, kPlanes);
    badMagic[1] = 0xDB;
    TSGIImage image;
    int order = 0;
    EXPECT_EQ(image.PeekImageInfo(WriteFile("magic.sgi", badMagic).c_str(), order), 0);
}

// (0, 0) is the first sample of every plane: the bottom-left pixel.
TEST(SgiPixelValues, FirstSampleOfEveryPlane)
{
    const SgiLayout verbatim{.width = 2, .height = 2};
    SgiLayout rle = verbatim;
    rle.storage = 1;
    const std::pair<const char*, Bytes> files[] = {
        {"verbatim", MakeSgi(verbatim, kPlanes)},
        {"run-length", MakeSgi(rle, EncodeSgiRle(rle, kPlanes))},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = WriteFile("values.sgi", bytes);
        TSGIImage image;
        // The preset 7s show that the call fills count and that it clears values[3], which has no
        // channel here.
        unsigned values[4] = {7, 7, 7, 7};
        int count = 4, depth = 0;
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 1) << name;
        EXPECT_EQ(count, 3) << name;
        EXPECT_EQ(depth, 8) << name;
        // Each 8-bit sample is repeated into all four bytes of the value: 0x01 -> 0x01010101.
        EXPECT_EQ(values[0], 0x01010101u) << name;
        EXPECT_EQ(values[1], 0x05050505u) << name;
        EXPECT_EQ(values[2], 0x09090909u) << name;
        EXPECT_EQ(values[3], 0u) << name;
        // With planes bottom row first, (1, 1) is index 3 of the B plane (9, 10, 11, 12), which is
        // 12 = 0x0C.
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 1, 1, count, values, depth), 1) << name;
        EXPECT_EQ(values[2], 0x0C0C0C0Cu) << name;
        // Asking for fewer values than the file's three channels is refused, as is x = 2 on a
        // width of 2.
        count = 2;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0) << name;
        count = 3;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 2, 0, count, values, depth), 0) << name;
    }
}

// A 400 x 300 file reduced to width 100: every fourth pixel, 8-bit B, G, R,
// A interleaved with the alpha from the fourth plane.
TEST(SgiThumb, ReducesByPointSamplingWithAlpha)
{
    const SgiLayout layout{.width = 400, .height = 300, .channels = 4};
    const Bytes planes = Pattern(400, 300, 4);
    const std::string path = WriteFile("thumb.sgi", MakeSgi(layout, planes));
    TSGIImage image;
    // Only the width is asked for. The height comes out as 300 x 100 / 400 = 75, while the
    // description still reports the file's width of 400.
    unsigned width = 100, height = 0;
    TIMAGEINFO description = {};
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(height, 75u);
    EXPECT_EQ(description.width, 400u);
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
    const Bytes thumb = BufferOf(image);
    ASSERT_EQ(thumb.size(), 100u * 75 * 4);
    const auto plane = [&](unsigned c, unsigned x, unsigned y) {
        return planes[(size_t{c} * 300 + y) * 400 + x];
    };
    for (unsigned y = 0; y < 75; ++y)
        for (unsigned x = 0; x < 100; ++x) {
            // The thumbnail is B, G, R, A, so bytes 0 to 2 come from planes 2, 1, 0 and byte 3
            // from plane 3. Sampling every fourth pixel follows from 400 / 100.
            const uint8_t* p = &thumb[(y * 100 + x) * 4];
            ASSERT_EQ(p[0], plane(2, 4 * x, 4 * y)) << x << "," << y;
            ASSERT_EQ(p[1], plane(1, 4 * x, 4 * y)) << x << "," << y;
            ASSERT_EQ(p[2], plane(0, 4 * x, 4 * y)) << x << "," << y;
            ASSERT_EQ(p[3], plane(3, 4 * x, 4 * y)) << x << "," << y;
        }

    // Run-length data is read whole and resized to B, G, R.
    SgiLayout rle = layout;
    rle.storage = 1;
    const std::string runs = WriteFile("thumb_rle.sgi", MakeSgi(rle, EncodeSgiRle(rle, planes)));
    TSGIImage fromRuns;
    width = 100;
    height = 0;
    ASSERT_EQ(fromRuns.ReadThumb(runs.c_str(), width, height, description), 1);
    EXPECT_EQ(fromRuns.GetColorModel(), CM_BGR);
    const Bytes reduced = BufferOf(fromRuns);
    for (unsigned i = 0; i < 100u * 75; ++i)
        ASSERT_EQ(std::memcmp(&reduced[i * 3], &thumb[i * 4], 3), 0) << i;
}

// The written file is the standard big-endian one unless machine order is
// asked for; other programs read the standard file as the same picture,
// and pixio reads both back.
TEST(SgiWrite, BothByteOrdersReadBack)
{
    for (const std::string name : {"im_rgb8_rle.sgi", "ff_rgba16.sgi", "le_rgb16.sgi"}) {
        const std::string source = Fixture(name);
        ASSERT_FALSE(source.empty());
        TSGIImage original;
        int order = 0;
        ASSERT_EQ(original.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        for (int machineOrder : {0, 1}) {
            // Each byte order starts from a copy, because writing changes the image: its colour
            // model is CM_RGB afterwards.
            TSGIImage image = original;
            const std::string written = TempPath("written.sgi");
            ASSERT_EQ(image.WriteImage(written.c_str(), machineOrder), 1) << name;
            EXPECT_EQ(image.GetColorModel(), CM_RGB);
            const Bytes file = ReadBytes(written);
            // The file is the 512-byte header plus the buffer unchanged, so it is written without
            // run-length coding.
            EXPECT_EQ(file.size(), 512u + image.GetBufferByteSize());
            // The first magic byte tells a standard file from a machine-order one, and reading it
            // back reports the same order.
            EXPECT_EQ(file[0], machineOrder ? 0xDA : 0x01) << name;

            TSGIImage back;
            ASSERT_EQ(back.ReadImage(written.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
            EXPECT_EQ(order, machineOrder);
            EXPECT_EQ(back == image, 1) << name << " order " << machineOrder;
            // Only the standard big-endian file is compared with ImageMagick's reading of the
            // original fixture.
            if (!machineOrder) {
                EXPECT_EQ(ReferencePixels(written, "bgr"),
                          ReferencePixels(ReferenceOf(SgiFixtures(), name), "bgr"))
                    << name;
            }
        }
    }
}

// A top-first image is turned over on writing, so the file shows upright.
TEST(SgiWrite, TopFirstImageIsWrittenUpright)
{
    TIMAGEINFO d = {2, 2, 8, FF_SGI, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // top row first
    TSGIImage image(d, static_cast<void*>(pixels));
    const std::string path = TempPath("upright.sgi");
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1);
    // Writing turns the object itself bottom-first, while the caller's pixel array keeps its
    // top-first order.
    EXPECT_EQ(image.GetOrientation(), OR_BOTTOMLEFT);
    const Bytes file = ReadBytes(path);
    // Plane R, bottom row first: the bottom row's reds 9 and 12 lead.
    EXPECT_EQ(Bytes(file.begin() + 512, file.begin() + 516), (Bytes{9, 12, 3, 6}));
    // Read back top-first, the file gives exactly the caller's B, G, R bytes.
    EXPECT_EQ(ReferencePixels(path, "bgr"), Bytes(pixels, pixels + 12));
    EXPECT_EQ(pixels[0], 1) << "the caller's buffer is left alone";
}

TEST(SgiWrite, RefusalsWriteNothing)
{
    const std::string path = TempPath("refused.sgi");
    // Removing the file first lets the refusals below prove that they wrote nothing.
    std::filesystem::remove(path);
    EXPECT_EQ(TSGIImage().WriteImage(path.c_str(), 0), 0);
    // A width of 65536 does not fit the header's 16-bit x size field.
    TIMAGEINFO wide = {65536, 1, 8, FF_SGI, IM_PLANAR, OR_BOTTOMLEFT, CM_GRAY};
    TSGIImage tooWide(wide, 0.5f);
    EXPECT_EQ(tooWide.WriteImage(path.c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    TIMAGEINFO rgba = {2, 1, 8, FF_SGI, IM_PLANAR, OR_BOTTOMLEFT, CM_RGBA};
    TSGIImage fine(rgba, 0.5f);
    // An empty path is refused. The valid RGBA image is then written with a z size of 3, at offset
    // 10.
    EXPECT_EQ(fine.WriteImage("", 0), 0);
    ASSERT_EQ(fine.WriteImage(path.c_str(), 0), 1);
    EXPECT_EQ(pixio::LoadBE16(&ReadBytes(path)[10]), 3u) << "the alpha plane is dropped";
}

// Overlays decode verbatim blocks in memory and run-length blocks through a
// "~tp" file in the given folder, which is gone afterwards.
TEST(SgiOverlay, RunLengthBlocksGoThroughAScratchFile)
{
    const SgiLayout verbatim{.width = 2, .height = 2};
    SgiLayout rle = verbatim;
    rle.storage = 1;
    const std::string folder = TempPath("overlay");
    std::filesystem::create_directories(folder);
    for (Bytes block : {MakeSgi(verbatim, kPlanes), MakeSgi(rle, EncodeSgiRle(rle, kPlanes))}) {
        // The target starts as top-first BGRA. After the overlay it is bottom-first RGB, so pixel
        // (0, 0) is R 1, G 5, B 9 from the three planes.
        TIMAGEINFO d = {2, 2, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TImage target(d, 0.0f);
        TSGIImage overlay;
        ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target,
                                      folder.c_str(), 0),
                  1);
        EXPECT_EQ(target.GetColorModel(), CM_RGB);
        EXPECT_EQ(target.GetOrientation(), OR_BOTTOMLEFT);
        const Bytes rows = BufferOf(target);
        EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 6), (Bytes{1, 5, 9, 2, 6, 10}));
        // After each block, run-length or not, the scratch folder must be empty again.
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    Bytes garbage = Garbage(600, 5);
    TIMAGEINFO d = {2, 2, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage target(d, 0.0f);
    TSGIImage overlay;
    // Garbage is refused, and the refusal also leaves no scratch file behind.
    EXPECT_EQ(overlay.ReadOverlay(garbage.data(), 600, &target, folder.c_str(), 0), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A big-endian 16-bit block in memory keeps its byte order; the overlay
// still takes the high byte of each sample.
TEST(SgiOverlay, BigEndianWordsInMemory)
{
    const SgiLayout layout{.bytesPerChannel = 2, .dimension = 2, .width = 2, .height = 1, .channels = 1};
    Bytes block = MakeSgi(layout, {0x12, 0x34, 0xAB, 0xCD});
    TIMAGEINFO d = {2, 1, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_GRAY};
    TImage target(d, 0.0f);
    TSGIImage overlay;
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 0), 1);
    // Only the high bytes 0x12 and 0xAB reach the 8-bit grey target.
    EXPECT_EQ(BufferOf(target), (Bytes{0x12, 0xAB}));
}

TEST(SgiFaults, ShortAndOverpromisingFilesFail)
{
    const SgiLayout layout{.width = 2, .height = 2};
    Bytes shortPlanes = MakeSgi(layout, kPlanes);
    shortPlanes.pop_back();
    SgiLayout rle = layout;
    rle.storage = 1;
    // Forty bytes cannot hold both tables: 2 rows x 3 planes x 4 bytes x 2 tables = 48.
    Bytes shortTables = MakeSgi(rle, Bytes(40, 0));
    Bytes pastTheEnd = MakeSgi(rle, EncodeSgiRle(rle, kPlanes));
    // 512 + 4 x 5 is the last start entry (entry 5 of 6). 512 + 24 begins the length table, so the
    // next damage sets length entry 2.
    pixio::StoreBE32(&pastTheEnd[512 + 4 * 5], 0x7FFFFFF0u);
    Bytes longLength = MakeSgi(rle, EncodeSgiRle(rle, kPlanes));
    pixio::StoreBE32(&longLength[512 + 24 + 4 * 2], 0xFFFFFFFFu);
    Bytes shortRow = MakeSgi(rle, EncodeSgiRle(rle, kPlanes));
    shortRow[512 + 48] = 0x00;  // the first row ends before its first sample
    // 10000 x 10000 x 4 channels x 2 bytes = 800,000,000 bytes promised, against a 12-byte
    // payload.
    const SgiLayout huge{.bytesPerChannel = 2, .width = 10000, .height = 10000, .channels = 4};
    const std::pair<const char*, Bytes> cases[] = {
        {"planes one byte short", shortPlanes},
        {"tables cut short", shortTables},
        {"row starting past the end", pastTheEnd},
        {"row running past the end", longLength},
        {"row decoding short of its width", shortRow},
        {"header promises 800 MB", MakeSgi(huge, kPlanes)},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = WriteFile("fault.sgi", bytes);
        TSGIImage image;
        int order = 0;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        // A failed read leaves no buffer. The display-ready read must refuse the same file too.
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << name;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << name;
    }
}

TEST(SgiFaults, OverpromisingHeaderIsRefusedBeforeAllocating)
{
    const SgiLayout layout{.width = 2, .height = 2};
    const std::string good = WriteFile("good.sgi", MakeSgi(layout, kPlanes));
    const SgiLayout huge{.width = 10000, .height = 10000, .channels = 4};
    // 10000 x 10000 x 4 is within the header limits but far beyond the 12 data bytes. The read
    // must fail while the pixels of the good file still fit their description.
    const std::string promise = WriteFile("promise.sgi", MakeSgi(huge, kPlanes));
    TSGIImage image;
    int order = 0;
    ASSERT_EQ(image.ReadImage(good.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const HeldImage previous(image);
    EXPECT_EQ(image.ReadImage(promise.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(KeepsOnlyFittingPixels(image, previous));
}

TEST(SgiFaults, AllocationFailureIsAFailedRead)
{
    for (const std::string name : {"im_rgb8.sgi", "im_rgb8_rle.sgi"}) {
        const std::string path = Fixture(name);
        ASSERT_FALSE(path.empty());
        TSGIImage image;
        int order = 0;
        // The limit is raised again right after the call, before any expectation, so that no
        // failing check can leave later reads limited.
        pixio::SetPixelAllocationLimit(1000);
        const int result = image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0);
        pixio::SetPixelAllocationLimit(UINT64_MAX);
        EXPECT_EQ(result, 0) << name;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << name;
        // Once the limit is lifted, the same object reads the file, so a failed allocation leaves
        // it usable.
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 1) << name;
    }
}

}  // namespace
