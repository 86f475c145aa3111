// Reading Cineon and DPX files written by ImageMagick and ffmpeg, and the
// variants derived from them, compared with an independent decode of the
// same picture: every read of the two classes, in both byte orders and both
// packings, with every orientation code.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ByteOrder.h"
#include "PackedFixtures.h"
#include "PackedTestSupport.h"

namespace {

using namespace pixio::test;
using pixio::LoadBE32;

// SetUp makes the fixture file, decodes its reference picture and keeps the file's bytes. A
// fixture that the reference tool cannot write or decode fails the test before any read.
class PackedFile : public testing::TestWithParam<FixtureFile> {
protected:
    void SetUp() override
    {
        const std::string& name = GetParam().name;
        path = MakeFixture(PackedFixtures(name), name);
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << name;
        // The reference comes from the tool-written file ReferenceOf names for this fixture. A
        // derived variant is therefore compared with the picture it was derived from.
        samples = ReferenceSamples(ReferenceOf(PackedFixtures(name), name));
        ASSERT_FALSE(samples.empty()) << "the reference tool could not decode " << name;
        file = ReadBytes(path);
    }

    // The 10-bit sample of channel c (0 R, 1 G, 2 B) of stored pixel (x, y).
    unsigned Sample(unsigned width, unsigned x, unsigned y, unsigned c) const
    {
        // Samples are R, G, B triples in stored row order. At width 4, channel 2 of pixel (1, 2)
        // is index (2 * 4 + 1) * 3 + 2 = 29.
        return samples[(size_t{y} * width + x) * 3 + c];
    }

    std::string path;
    std::vector<uint16_t> samples;
    Bytes file;
};

TEST_P(PackedFile, DescriptionMatchesTheFile)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        // PeekImageInfo reads the description only. The buffer stays null and the image counts as
        // packed.
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        EXPECT_EQ(nativeOrder, IsLittleEndianFile(file) ? 1 : 0);
        EXPECT_EQ(size_t{image.GetWidth()} * image.GetHeight() * 3, samples.size());
        EXPECT_EQ(image.GetBitDepth(), 10u);
        EXPECT_EQ(image.IsPacked(), 1);
        EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
        EXPECT_EQ(image.GetOrientation(), GetParam().orientation);
        EXPECT_EQ(image.GetColorModel(), GetParam().model);
        // Each pixel is one 32-bit word of three 10-bit samples, so a row is 4 bytes per pixel.
        EXPECT_EQ(image.GetScanlineSize(), 4 * image.GetWidth());
        EXPECT_EQ(image.GetImageBuffer(), nullptr);
    });
}

// The renderer's frame holds the reference picture in stored row order, in
// the image's buffer or in the caller's.
TEST_P(PackedFile, FrameIsTheReferencePicture)
{
    const Bytes expected = FrameOf(samples);
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 1);
        EXPECT_EQ(image.GetBitDepth(), 8u);
        EXPECT_EQ(image.GetColorModel(), CM_BGRA);
        EXPECT_EQ(image.IsPacked(), 0);
        EXPECT_EQ(image.External(), 0);
        EXPECT_TRUE(SamePixels(BufferOf(image), expected, 4));

        // A caller's buffer exactly the frame's size is filled in place. One byte less is refused.
        Bytes caller(expected.size(), 0);
        ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, caller.data(),
                                                     static_cast<unsigned>(caller.size())),
                  1);
        EXPECT_EQ(image.GetImageBuffer(), caller.data());
        EXPECT_EQ(image.External(), 1);
        EXPECT_TRUE(SamePixels(caller, expected, 4));
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, caller.data(),
                                                     static_cast<unsigned>(caller.size() - 1)),
                  0);
    });
}

// Without unpacking, the words come big-endian whatever the file's order.
TEST_P(PackedFile, PackedFrameIsBigEndian)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        // With 0 the words are kept packed. Compared through LoadBE32 with WordsOf's machine-order
        // values, they must be held big-endian.
        ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 0, nullptr, 0), 1);
        EXPECT_EQ(image.IsPacked(), 1);
        const Bytes held = BufferOf(image);
        const auto words = WordsOf(file, held.size() / 4);
        for (size_t i = 0; i < words.size(); ++i)
            ASSERT_EQ(LoadBE32(&held[4 * i]), words[i]) << "word " << i;
    });
}

TEST_P(PackedFile, SixteenBitSamplesAreTheReference)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        for (int toNative : {0, 1}) {
            int nativeOrder = -1;
            ASSERT_EQ(
                image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, toNative, nullptr, nullptr),
                1);
            // The words are in machine order when the file is little-endian or toNative asked for
            // it. Unpack is told which.
            const int native = nativeOrder || toNative ? 1 : 0;
            ASSERT_EQ(image.Unpack(16, CM_RGB, native, nullptr, 0), 1);
            ASSERT_EQ(image.GetBitDepth(), 16u);
            const auto* wide = static_cast<const uint16_t*>(image.GetImageBuffer());
            for (size_t i = 0; i < samples.size(); ++i)
                ASSERT_EQ(wide[i], (samples[i] << 6) | (samples[i] >> 4))
                    << "sample " << i << " toNative " << toNative;
        }
    });
}

// Reads from a memory block, copied or in place, and overlays give the
// picture of the file read; an overlay of the same block twice too (its
// words were swapped in place the first time).
TEST_P(PackedFile, MemoryReadsGiveTheSamePicture)
{
    const Bytes expected = FrameOf(samples);
    WithPackedImage(GetParam().name, [&](auto& image) {
        for (int inPlace : {0, 1}) {
            // A fresh copy on each pass, because a read in place may change the block.
            Bytes block = file;
            int nativeOrder = -1;
            ASSERT_EQ(image.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()),
                                             nativeOrder, inPlace),
                      1);
            // Only the in-place read keeps the caller's block as its buffer.
            EXPECT_EQ(image.External(), inPlace);
            ASSERT_EQ(image.Unpack(8, CM_BGRA, nativeOrder, nullptr, 0), 1);
            EXPECT_TRUE(SamePixels(BufferOf(image), expected, 4)) << "inPlace " << inPlace;
        }
        TIMAGEINFO layout = {image.GetWidth(), image.GetHeight(), 8,      FF_NONE,
                             IM_PIXEL,         OR_TOPLEFT,        CM_BGRA};
        TImage target(layout, 0.0f);
        // The same block is used for both overlay calls. The second call sees words the first one
        // swapped and must still give the same picture.
        Bytes block = file;
        for (int call = 0; call < 2; ++call) {
            ASSERT_EQ(image.ReadOverlay(block.data(), static_cast<int>(block.size()), &target,
                                        nullptr, 1),
                      1);
            EXPECT_EQ(target.GetColorModel(), CM_BGRA);
            EXPECT_EQ(target.GetIntlMode(), IM_PIXEL);
            EXPECT_EQ(target.GetOrientation(), GetParam().orientation);
            EXPECT_TRUE(SamePixels(BufferOf(target), expected, 4)) << "call " << call;
        }
    });
}

// An overlay without unpacking receives the words big-endian, clipped to
// the target's rows.
TEST_P(PackedFile, PackedOverlayIsClippedAndBigEndian)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        const unsigned width = image.GetWidth(), height = image.GetHeight();
        // The target is two columns wider and one row shorter. Only height - 1 rows are written,
        // and the extra columns keep their 0 fill.
        TIMAGEINFO layout = {width + 2, height - 1, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TImage target(layout, 0.0f);
        Bytes block = file;
        ASSERT_EQ(
            image.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 0),
            1);
        EXPECT_EQ(target.GetWidth(), width + 2);
        EXPECT_EQ(target.GetBitDepth(), 8u);
        const Bytes held = BufferOf(target);
        const auto words = WordsOf(file, size_t{width} * height);
        for (unsigned y = 0; y < height - 1; ++y) {
            for (unsigned x = 0; x < width + 2; ++x) {
                const uint32_t expected = x < width ? words[size_t{y} * width + x] : 0;
                ASSERT_EQ(LoadBE32(&held[(size_t{y} * (width + 2) + x) * 4]), expected)
                    << x << "," << y;
            }
        }
    });
}

// A target whose buffer was made for a smaller layout (one grey plane)
// receives the rows its buffer holds and nothing beyond.
TEST_P(PackedFile, OverlayStaysInsideASmallTargetBuffer)
{
    const Bytes expected = FrameOf(samples);
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        const unsigned width = image.GetWidth(), height = image.GetHeight();
        // A grey planar target holds width * height bytes, a quarter of a B, G, R, A frame. At 8 x
        // 8 that is 64 bytes, which is two full rows of 32 bytes; every byte past them must stay
        // 0.
        TIMAGEINFO layout = {width, height, 8, FF_NONE, IM_PLANAR, OR_TOPLEFT, CM_GRAY};
        TImage target(layout, 0.0f);
        Bytes block = file;
        ASSERT_EQ(
            image.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 1),
            1);
        const size_t held = size_t{width} * height;
        const auto* data = static_cast<const uint8_t*>(target.GetImageBuffer());
        const size_t rows = held / (4 * size_t{width});
        EXPECT_TRUE(std::equal(data, data + rows * 4 * width, expected.begin()));
        EXPECT_TRUE(
            std::all_of(data + rows * 4 * width, data + held, [](uint8_t b) { return b == 0; }));
    });
}

TEST_P(PackedFile, PixelValuesAreTheReferenceSamples)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        const unsigned width = image.GetWidth(), height = image.GetHeight();
        // For right-hand orientations x counts from the other end of the stored row; y is not
        // flipped.
        const bool mirrored =
            GetParam().orientation == OR_TOPRIGHT || GetParam().orientation == OR_BOTTOMRIGHT;
        for (auto [x, y] : {std::pair{0u, 0u}, std::pair{width - 1, height - 1},
                            std::pair{width / 2, height / 3}, std::pair{1u, height - 2}}) {
            // The preset 9s show which slots the call writes. The fourth slot is cleared and count
            // comes back as 3.
            unsigned values[4] = {9, 9, 9, 9};
            int count = 4, depth = 0;
            ASSERT_EQ(
                image.GetPixelValueFromFile(path.c_str(), int(x), int(y), count, values, depth), 1);
            EXPECT_EQ(count, 3);
            EXPECT_EQ(depth, 10);
            EXPECT_EQ(values[3], 0u);
            const unsigned column = mirrored ? width - 1 - x : x;
            for (unsigned c = 0; c < 3; ++c)
                EXPECT_EQ(values[c], Sample(width, column, y, c) * 4198404u)
                    << x << "," << y << " channel " << c;
        }
        unsigned values[3];
        int count = 3, depth = 0;
        // An x at the width, a negative y, and a count below three channels are each refused.
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), int(width), 0, count, values, depth),
                  0);
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, -1, count, values, depth), 0);
        count = 2;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0);
    });
}

// Half-size thumbnails take every second pixel of every second stored row;
// asked again at the same size they refill the same buffer.
TEST_P(PackedFile, ThumbnailTakesEverySecondStoredPixel)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        TIMAGEINFO full;
        image.GetImageInfo(full);
        // Only even sizes are tested, where half the size is exact.
        if (full.width % 2 != 0 || full.height % 2 != 0)
            GTEST_SKIP() << "odd size";
        TIMAGEINFO description = {};
        // Half the width is asked for; height 0 is set by ReadThumb and must come back as half the
        // full height.
        unsigned width = full.width / 2, height = 0;
        ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
        EXPECT_EQ(height, full.height / 2);
        EXPECT_TRUE(description == full);
        EXPECT_EQ(image.GetColorModel(), CM_BGR);
        EXPECT_EQ(image.GetBitDepth(), 8u);
        EXPECT_EQ(image.IsPacked(), 0);
        Bytes expected;
        // The thumbnail is B, G, R at 8 bits, from every second stored pixel of every second
        // stored row, with the two low bits dropped.
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                for (unsigned c : {2u, 1u, 0u})
                    expected.push_back(
                        static_cast<uint8_t>(Sample(full.width, 2 * x, 2 * y, c) >> 2));
        EXPECT_TRUE(SamePixels(BufferOf(image), expected, 3));

        // Asking again at the same size must reuse the buffer and fill it again.
        const void* first = image.GetImageBuffer();
        ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
        EXPECT_EQ(image.GetImageBuffer(), first);
        EXPECT_TRUE(SamePixels(BufferOf(image), expected, 3));
    });
}

// A band of rows lands in the caller's surface at its pitch, words as
// stored; through a path and through an open descriptor alike.
TEST_P(PackedFile, BandReadCopiesStoredRows)
{
    WithPackedImage(GetParam().name, [&](auto& image) {
        int nativeOrder = -1;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
        const unsigned width = image.GetWidth(), height = image.GetHeight();
        const size_t rowBytes = 4 * size_t{width};
        // The file's own pixel words, in file byte order, which the band read copies unchanged.
        const uint8_t* stored = file.data() + DataOffsetOf(file);
        for (unsigned pitch : {width, width + 3}) {
            Bytes surface(4 * size_t{pitch} * height, 0xEE);
            TIMAGEINFO description = {};
            // The full pitch asks for 5 rows more than the file has, so the read must stop at the
            // last row. The wider pitch asks for 4 rows.
            const int rows = pitch == width ? int(height) + 5 : 4;
            ASSERT_EQ(image.ReadImageToRectBuffer(path.c_str(), nativeOrder, description,
                                                  int(pitch), rows, 1, 32, surface.data()),
                      1);
            EXPECT_EQ(description.width, width);
            EXPECT_EQ(description.bitDepth, 8u);
            EXPECT_EQ(description.colorModel, CM_BGRA);
            // Rows beyond the image, and the surface beyond each row, stay untouched.
            Bytes expected(surface.size(), 0xEE);
            // The band starts at row 1, so at most height - 1 rows exist. At height 6, asking for
            // 11 rows copies 5.
            const unsigned copied = std::min<unsigned>(rows, height - 1);
            for (unsigned k = 0; k < copied; ++k)
                std::copy_n(stored + (1 + k) * rowBytes, rowBytes,
                            expected.begin() + k * 4 * size_t{pitch});
            EXPECT_TRUE(surface == expected) << "pitch " << pitch;
        }
        // An open descriptor is passed by its address in place of the path. This read starts at
        // row 0 and takes every row.
        int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        Bytes surface(rowBytes * height);
        TIMAGEINFO description = {};
        EXPECT_EQ(image.ReadImageToRectBuffer(static_cast<void*>(&fd), nativeOrder, description,
                                              int(width), int(height), 0, 32, surface.data()),
                  1);
        close(fd);
        EXPECT_TRUE(std::equal(stored, stored + rowBytes * height, surface.begin()));
        // Refused cases: 24 bits per pixel, a pitch narrower than the image, and a start row past
        // the last.
        EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), nativeOrder, description, int(width), 1,
                                              0, 24, surface.data()),
                  0);
        EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), nativeOrder, description,
                                              int(width) - 1, 1, 0, 32, surface.data()),
                  0);
        EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), nativeOrder, description, int(width), 1,
                                              int(height), 32, surface.data()),
                  0);
    });
}

// One instance per fixture of both tables, named by CaseName from the fixture's file name.
INSTANTIATE_TEST_SUITE_P(Files, PackedFile, testing::ValuesIn(AllPackedFixtures()),
                         [](const testing::TestParamInfo<FixtureFile>& info) {
                             return CaseName(info.param.name);
                         });

}  // namespace
