// The image object: construction, copying, comparison and ownership.
#include <gtest/gtest.h>

#include <vector>

#include "OpenImage.h"
#include "PixelMemory.h"
#include "TTGAImage.h"

namespace {

using pixio::test::OpenImage;

// Fills a description in the field order width, height, bit depth, file format, interleave mode,
// orientation, colour model, with no file format and top-left rows; pixel interleave unless a mode
// is given.
TIMAGEINFO Describe(unsigned width, unsigned height, unsigned depth, TCOLORMODEL model,
                    TINTLMODE mode = IM_PIXEL)
{
    return {width, height, depth, FF_NONE, mode, OR_TOPLEFT, model};
}

TEST(ImageModel, DefaultImageIsEmptyAndInvalid)
{
    TImage image;
    TIMAGEINFO d;
    image.GetImageInfo(d);
    // A default image is 0 x 0 at depth 8 with bottom-left rows and no colour model, and it has no
    // buffer.
    EXPECT_EQ(d, (TIMAGEINFO{0, 0, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_NONE}));
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
    EXPECT_EQ(image.IsValid(), 0);
    // The Targa image sets its own file format, but it keeps the default bottom-left orientation.
    TTGAImage targa;
    EXPECT_EQ(targa.GetFileFormat(), FF_TARGA);
    EXPECT_EQ(targa.GetOrientation(), OR_BOTTOMLEFT);
}

TEST(ImageModel, FillConstructorRoundsToSampleRange)
{
    struct Case {
        unsigned depth;
        float fill;
        unsigned expected;
    };
    // Fill values map 0..1 onto the sample range with rounding: 0.5 x 255 = 127.5 gives 128, and
    // 0.5 x 65535 = 32767.5 gives 32768.
    for (const Case& c : {Case{8, 0.5f, 128}, Case{8, 1.0f, 255}, Case{8, 0.0f, 0},
                          Case{16, 0.5f, 32768}, Case{16, 1.0f, 65535}}) {
        TIMAGEINFO d = Describe(3, 2, c.depth, CM_RGB);
        OpenImage image(d, c.fill);
        ASSERT_EQ(image.IsValid(), 1);
        for (unsigned sample : image.Samples())
            ASSERT_EQ(sample, c.expected) << "depth " << c.depth << " fill " << c.fill;
    }
    // Depth 12 is neither 8 nor 16, so the fill constructor leaves the image without a buffer.
    TIMAGEINFO odd = Describe(3, 2, 12, CM_RGB);
    EXPECT_EQ(TImage(odd, 0.5f).GetImageBuffer(), nullptr);
}

TEST(ImageModel, ChannelCountsAndSizes)
{
    TImage image;
    // An unknown model value (9) counts as zero channels, the same as CM_NONE.
    const std::vector<std::pair<TCOLORMODEL, unsigned>> channels = {
        {CM_NONE, 0}, {CM_GRAY, 1}, {CM_RGB, 3},  {CM_RGBA, 4},   {CM_ARGB, 4},
        {CM_BGR, 3},  {CM_ABGR, 4}, {CM_BGRA, 4}, {CM_OTHER3, 3}, {static_cast<TCOLORMODEL>(9), 0}};
    for (auto [model, count] : channels)
        EXPECT_EQ(image.GetChannelNumber(&model), count) << model;

    TIMAGEINFO d = Describe(5, 2, 16, CM_RGB);
    TImage sixteen(d, 0.0f);
    // 5 x 2 pixels x 3 samples x 2 bytes = 60.
    EXPECT_EQ(sixteen.GetBufferByteSize(), 60u);
    TIMAGEINFO planar = Describe(5, 2, 8, CM_RGB, IM_PLANAR);
    TImage planes(planar, 0.0f);
    // In planar mode a scanline is one plane's row, 5 samples of one byte, and the buffer holds
    // three planes: 5 x 2 x 3 = 30.
    EXPECT_EQ(planes.GetScanlineSize(), 5u);
    EXPECT_EQ(planes.GetBufferByteSize(), 30u);
}

TEST(ImageModel, EqualityComparesDescriptionAndBytes)
{
    OpenImage a = OpenImage::Make(2, 2, 8, CM_GRAY, IM_PIXEL, {1, 2, 3, 4});
    OpenImage b = OpenImage::Make(2, 2, 8, CM_GRAY, IM_PIXEL, {1, 2, 3, 4});
    OpenImage c = OpenImage::Make(2, 2, 8, CM_GRAY, IM_PIXEL, {1, 2, 3, 5});
    OpenImage taller = OpenImage::Make(2, 3, 8, CM_GRAY, IM_PIXEL, {1, 2, 3, 4, 0, 0});
    EXPECT_EQ(a == b, 1);
    EXPECT_EQ(a == c, 0);
    EXPECT_EQ(a == taller, 0);
    TImage empty;
    // An image without a buffer never compares equal, not even to itself.
    EXPECT_EQ(empty == empty, 0);

    TIMAGEINFO d = Describe(2, 2, 8, CM_GRAY);
    // The wrapper shares a's bytes without copying them, and it compares equal on description and
    // bytes.
    TImage wrapper(d, a.GetImageBuffer());
    wrapper.SetFileFormat(FF_NONE);
    EXPECT_EQ(wrapper == a, 1);
}

TEST(ImageModel, CopiesAreIndependent)
{
    OpenImage original = OpenImage::Make(2, 1, 8, CM_RGB, IM_PIXEL, {1, 2, 3, 4, 5, 6});
    OpenImage copy(original);
    OpenImage assigned;
    assigned = original;
    TImage fromPointer(&original);
    // Each of the three copies owns a separate buffer holding the same six bytes, so writing to
    // one leaves the original at 1.
    for (TImage* image : {static_cast<TImage*>(&copy), static_cast<TImage*>(&assigned), &fromPointer}) {
        ASSERT_NE(image->GetImageBuffer(), original.GetImageBuffer());
        EXPECT_EQ(std::memcmp(image->GetImageBuffer(), original.GetImageBuffer(), 6), 0);
    }
    static_cast<uint8_t*>(copy.GetImageBuffer())[0] = 99;
    EXPECT_EQ(static_cast<uint8_t*>(original.GetImageBuffer())[0], 1);

    // Self-assignment must keep the buffer and the description intact.
    assigned = assigned;
    EXPECT_EQ(assigned == original, 1);
    // Copying from a null pointer yields an empty image.
    TImage fromNull(static_cast<TImage*>(nullptr));
    EXPECT_EQ(fromNull.GetWidth(), 0u);
    // Building a Targa image from another image gives it the Targa file format but keeps the
    // source's colour model.
    TTGAImage converted(&original);
    EXPECT_EQ(converted.GetFileFormat(), FF_TARGA);
    EXPECT_EQ(converted.GetColorModel(), CM_RGB);
}

TEST(ImageModel, SetBufferFollowsBitDepth)
{
    // At depth 10, SetBuffer records only the external flag and does not adopt the pointer.
    TIMAGEINFO d = Describe(2, 1, 10, CM_RGB);
    TImage packed(d, 0.0f);
    uint8_t words[8] = {};
    packed.SetBuffer(words, true);
    EXPECT_EQ(packed.GetImageBuffer(), nullptr);  // only the flag changed

    TIMAGEINFO e = Describe(2, 1, 8, CM_RGB);
    OpenImage image(e, 0.0f);
    auto* owned = static_cast<uint8_t*>(pixio::AllocatePixels(6));
    // A buffer from AllocatePixels passed as not external becomes owned by the image, which frees
    // it later; the stack array that follows is marked external so that it is never freed.
    image.SetBuffer(owned, false);
    EXPECT_EQ(image.GetImageBuffer(), owned);
    EXPECT_EQ(image.External(), 0);
    uint8_t mine[6] = {1, 2, 3, 4, 5, 6};
    image.SetBuffer(mine, true);
    EXPECT_EQ(image.GetImageBuffer(), mine);
    EXPECT_EQ(image.External(), 1);
}

// A caller's buffer wrapped by an image is never freed or changed, whatever
// the image does; after a conversion the image owns a new buffer.
TEST(ImageModel, WrappedBufferIsNeverTouched)
{
    // 4 x 2 BGR pixels at 8 bits take exactly these 24 bytes.
    std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120,
                                   1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12};
    const std::vector<uint8_t> before = pixels;
    TIMAGEINFO d = Describe(4, 2, 8, CM_BGR);
    {
        OpenImage image(d, static_cast<void*>(pixels.data()));
        // BGRA needs 32 bytes, so the conversion puts the result in a new owned buffer and leaves
        // the caller's 24 bytes as they were.
        ASSERT_EQ(image.ChangeColorModel(CM_BGRA, 0.222f, 0.707f, 0.071f), 1);
        EXPECT_NE(image.GetImageBuffer(), pixels.data());
        EXPECT_EQ(image.External(), 0);
    }
    {
        OpenImage image(d, static_cast<void*>(pixels.data()));
        // Flop ends with the image owning its buffer (External 0), so the Resize that follows
        // works on the image's copy rather than on the vector.
        ASSERT_EQ(image.Flop(), 1);
        EXPECT_EQ(image.External(), 0);
        ASSERT_EQ(image.Resize(8u, 0u, FILTER_NEAREST), 1);
    }
    {
        OpenImage image(d, static_cast<void*>(pixels.data()));
        // Destroying an image that is marked external must not free the vector's storage.
        image.SetExternal(1);
    }
    EXPECT_EQ(pixels, before);
}

TEST(ImageModel, ChangeImageInfoRunsAllThreeConversions)
{
    // 16-bit RGB to 8-bit BGRA: each sample keeps its high byte, the order reverses and alpha
    // becomes 255; the target's 99 x 99 size does not resize the image.
    OpenImage image = OpenImage::Make(1, 1, 16, CM_RGB, IM_PIXEL, {0x1200, 0x3400, 0x5600});
    TIMAGEINFO target = Describe(99, 99, 8, CM_BGRA, IM_PIXEL);
    ASSERT_EQ(image.ChangeImageInfo(target), 1);
    EXPECT_EQ(image.Samples(), (std::vector<unsigned>{0x56, 0x34, 0x12, 255}));
    EXPECT_EQ(image.GetWidth(), 1u);
    TIMAGEINFO refused = Describe(1, 1, 8, CM_OTHER3);
    // A CM_OTHER3 target is refused.
    EXPECT_EQ(image.ChangeImageInfo(refused), 0);
}

}  // namespace
