// TIFF operations beyond the plain read: writing, thumbnails, single pixels,
// overlays, reads into a caller's buffer, the faults that must end in a
// clean failure, and the pixio tool on TIFF files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "OpenImage.h"
#include "TTIFImage.h"
#include "TiffEditing.h"
#include "TiffFixtures.h"

namespace {

using namespace pixio::test;

// A failed tool is reported but does not stop the test; the empty path then makes the read that
// follows fail.
std::string Fixture(const std::string& name)
{
    const std::string path = ReferenceTiffPath(name);
    EXPECT_FALSE(path.empty()) << "the reference tool could not write " << name;
    return path;
}

// A copy of the held pixels, of GetBufferByteSize bytes, or empty when the image holds no buffer.
Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

std::string TiffInfo(const std::string& path)
{
    // Standard error is merged in, so any warnings from tiffinfo are part of the text the tests
    // search.
    const Bytes out = Capture("tiffinfo '" + path + "' 2>&1");
    return std::string(out.begin(), out.end());
}

// A sample of an image's buffer at row, column and channel, whatever its
// depth and interleave mode.
unsigned SampleOf(const TImage& image, unsigned row, unsigned column, unsigned channel)
{
    // Example: for a 70 x 46 image, row 2, column 3, channel 1 is pixel 143. In a planar buffer it
    // is at 3220 + 143 = 3363; in an interleaved three-channel buffer it is at 143 * 3 + 1 = 430.
    const size_t pixels = size_t{image.GetWidth()} * image.GetHeight();
    const size_t pixel = size_t{row} * image.GetWidth() + column;
    const size_t at = image.GetIntlMode() == IM_PLANAR ? channel * pixels + pixel
                                                       : pixel * image.GetChannelNumber() + channel;
    // Any depth other than 8 is read as 16-bit samples.
    if (image.GetBitDepth() == 8)
        return static_cast<const uint8_t*>(image.GetImageBuffer())[at];
    return static_cast<const uint16_t*>(image.GetImageBuffer())[at];
}

TEST(TiffWrite, UncompressedRgbInStripsOfThreeRows)
{
    TTIFImage image;
    int order = 0;
    const std::string source = Fixture("im_rgba16.tif");
    ASSERT_EQ(image.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const std::string written = TempPath("written16.tif");
    ASSERT_EQ(image.WriteImage(written.c_str(), 1), 1);
    // The source has alpha, yet after WriteImage the held image reports RGB at 16 bits, so the
    // write converts the object itself.
    EXPECT_EQ(image.GetColorModel(), CM_RGB);
    EXPECT_EQ(image.GetBitDepth(), 16u);

    const std::string tags = TiffInfo(written);
    for (const char* expected :
         {"Bits/Sample: 16", "Compression Scheme: None", "Photometric Interpretation: RGB color",
          "Samples/Pixel: 3", "Rows/Strip: 3", "Planar Configuration: single image plane",
          "Orientation: row 0 top, col 0 lhs"})
        EXPECT_NE(tags.find(expected), std::string::npos) << expected << " in\n" << tags;
    // A little-endian TIFF begins with the bytes "II".
    EXPECT_EQ(ReadBytes(written)[0], 'I') << "machine byte order";
    // ImageMagick sees the colours of the original, at full depth.
    EXPECT_EQ(ReferenceSamples16(written, "rgb"), ReferenceSamples16(source, "rgb"));
}

// Every layout pixio reads is written as R, G, B at its depth and reads back
// as the converted image, orientation included.
TEST(TiffWrite, EveryReadLayoutRoundTrips)
{
    // Every file is written to the same round_trip.tif path, replacing the previous one.
    for (const ReferenceTiff& file : ReferenceTiffs()) {
        const std::string source = MakeReferenceTiff(file);
        ASSERT_FALSE(source.empty()) << file.name;
        TTIFImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(source.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        // Taken before WriteImage, because the write changes the held image, as the interleave
        // check below shows.
        const TORIENTATION orientation = image.GetOrientation();
        const std::string written = TempPath("round_trip.tif");
        ASSERT_EQ(image.WriteImage(written.c_str(), 1), 1) << file.name;
        EXPECT_EQ(image.GetIntlMode(), IM_PIXEL) << file.name;
        TTIFImage back;
        ASSERT_EQ(back.ReadImage(written.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        EXPECT_EQ(order, 1);
        EXPECT_EQ(back.GetOrientation(), orientation) << file.name;
        // Compares against the image as the write left it, that is, after its conversion.
        EXPECT_EQ(back == image, 1) << file.name;
    }
}

TEST(TiffWrite, OrientationBecomesTheTag)
{
    const std::pair<TORIENTATION, const char*> cases[] = {
        {OR_TOPLEFT, "row 0 top, col 0 lhs"},
        {OR_BOTTOMLEFT, "row 0 bottom, col 0 lhs"},
        {OR_TOPRIGHT, "row 0 top, col 0 rhs"},
        {OR_BOTTOMRIGHT, "row 0 bottom, col 0 rhs"},
    };
    for (const auto& [orientation, text] : cases) {
        // A small 8 x 2 BGRA image, made once for each orientation to write.
        TIMAGEINFO d = {8, 2, 8, FF_TIFF, IM_PIXEL, orientation, CM_BGRA};
        TTIFImage image(d, 0.5f);
        const std::string path = TempPath("oriented.tif");
        ASSERT_EQ(image.WriteImage(path.c_str(), 1), 1);
        EXPECT_NE(TiffInfo(path).find(text), std::string::npos) << text;
    }
}

TEST(TiffWrite, RefusalsCreateNoFile)
{
    TIMAGEINFO d = {4, 2, 8, FF_TIFF, IM_PIXEL, OR_TOPLEFT, CM_RGB};
    TTIFImage image(d, 0.25f);
    const std::string path = TempPath("refused.tif");
    std::filesystem::remove(path);
    // A second argument of 0 makes the write refuse, and the file must not be created.
    EXPECT_EQ(image.WriteImage(path.c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(image.WriteImage("", 1), 0);
    EXPECT_EQ(image.WriteImage(nullptr, 1), 0);
    // The folder does not exist, so the file cannot be opened.
    EXPECT_EQ(image.WriteImage(TempPath("no/such/folder/x.tif").c_str(), 1), 0);
    TTIFImage empty;
    // An object that holds no image cannot be written either.
    EXPECT_EQ(empty.WriteImage(path.c_str(), 1), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Sampled thumbnails take row (height - 1) * i / (wanted height - 1) and
// pixel (width - 1) * j / (wanted width - 1) of the picture ReadImage
// delivers, as B, G, R high bytes; pictures stored as columns are sampled
// upright.
TEST(TiffThumb, SampledThumbnailsKeepBothEnds)
{
    for (const std::string name :
         {"im_grey8.tif", "im_rgb16.tif", "im_rgba8.tif", "im_palette.tif", "im_planar.tif",
          "tc_lzw_separate16.tif", "tc_jpeg_ycbcr.tif", "im_bottomright.tif", "im_lefttop.tif",
          "im_righttop16.tif", "im_rightbottom_planar.tif", "im_leftbottom_palette.tif",
          "im_lefttop_grey16.tif"}) {
        const std::string path = Fixture(name);
        TTIFImage full;
        int order = 0;
        ASSERT_EQ(full.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        const unsigned fullWidth = full.GetWidth(), fullHeight = full.GetHeight();
        TTIFImage thumb;
        // Height 0 asks ReadThumb for the height. Example: a 70 x 46 file gives 46 * 18 / 70 = 11,
        // and a column-stored 46 x 70 one gives 70 * 18 / 46 = 27.
        unsigned width = 18, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(thumb.ReadThumb(path.c_str(), width, height, description), 1) << name;
        EXPECT_EQ(height, fullHeight * 18 / fullWidth) << name;
        TIMAGEINFO header;
        TTIFImage peek;
        ASSERT_EQ(peek.PeekImageInfo(path.c_str(), order), 1);
        peek.GetImageInfo(header);
        // The description ReadThumb returns must be the file's own header, as PeekImageInfo
        // reports it, not the thumbnail's.
        EXPECT_EQ(description, header) << name;
        EXPECT_EQ(thumb.GetWidth(), width);
        EXPECT_EQ(thumb.GetBitDepth(), 8u);
        EXPECT_EQ(thumb.GetColorModel(), CM_BGR);
        EXPECT_EQ(thumb.GetIntlMode(), IM_PIXEL);
        const auto* out = static_cast<const uint8_t*>(thumb.GetImageBuffer());
        // For 16-bit images only the high byte is compared.
        const unsigned shift = full.GetBitDepth() == 16 ? 8 : 0;
        const bool grey = full.GetColorModel() == CM_GRAY;
        for (unsigned i = 0; i < height; ++i) {
            for (unsigned j = 0; j < width; ++j) {
                // Example: with 11 thumbnail rows of a 46-row picture, i = 0 takes row 0, i = 5
                // takes 45 * 5 / 10 = 22, and i = 10 takes row 45. The formula needs height and
                // width above 1, which these files give.
                const unsigned row = (fullHeight - 1) * i / (height - 1);
                const unsigned column = (fullWidth - 1) * j / (width - 1);
                for (unsigned c = 0; c < 3; ++c)
                    ASSERT_EQ(out[(i * width + j) * 3 + c],
                              SampleOf(full, row, column, grey ? 0 : 2 - c) >> shift)
                        << name << " at " << j << "," << i << " byte " << c;
            }
        }
    }
}

// Files that are not sampled by scanline (separated ink, tiles, samples
// narrower than a byte, widened samples) give the whole image resized and
// converted to B, G, R.
TEST(TiffThumb, OtherFilesAreResizedWholeImages)
{
    for (const std::string name :
         {"im_cmyk8.tif", "tc_separate_cmyk.tif", "tc_tiled.tif", "im_palette4.tif",
          "im_grey_alpha16.tif", "im_float.tif", "tc_tiled_righttop.tif",
          "im_righttop_grey_alpha.tif"}) {
        const std::string path = Fixture(name);
        TTIFImage frame;
        int order = 0;
        // The display-ready frame is the expected picture: four bytes a pixel, from which the
        // thumbnail keeps the first three.
        ASSERT_EQ(frame.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 1);
        const unsigned fullWidth = frame.GetWidth();
        TTIFImage thumb;
        unsigned width = 20, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(thumb.ReadThumb(path.c_str(), width, height, description), 1) << name;
        // Example: a 70 x 46 file gives 46 * 20 / 70 = 13 rows.
        EXPECT_EQ(height, frame.GetHeight() * 20 / fullWidth) << name;
        EXPECT_EQ(description.width, fullWidth);
        // The frame is resized with nearest-neighbour filtering to the thumbnail's size, to serve
        // as the expected pixels.
        ASSERT_EQ(frame.Resize(width, height, FILTER_NEAREST), 1);
        EXPECT_EQ(thumb.GetColorModel(), CM_BGR);
        EXPECT_EQ(thumb.GetIntlMode(), IM_PIXEL);
        const auto* bgra = static_cast<const uint8_t*>(frame.GetImageBuffer());
        const auto* bgr = static_cast<const uint8_t*>(thumb.GetImageBuffer());
        for (unsigned i = 0; i < width * height; ++i)
            ASSERT_EQ(std::memcmp(bgr + 3 * i, bgra + 4 * i, 3), 0) << name << " pixel " << i;
    }
}

// A full-size thumbnail of a grey image the object already holds needs three
// bytes a pixel: the held one-byte-a-pixel buffer is not reused for it.
TEST(TiffThumb, HeldGreyImageIsNotReusedForColourPixels)
{
    const std::string path = Fixture("im_grey8.tif");
    TTIFImage image;
    int order = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const Bytes grey = BufferOf(image);
    TIMAGEINFO description;
    image.GetImageInfo(description);
    // The full 70 x 46 size, requested from the object that already holds the grey image.
    unsigned width = 70, height = 46;
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    const Bytes bgr = BufferOf(image);
    // Three bytes for each grey byte: every pixel's B, G and R must equal its grey value.
    ASSERT_EQ(bgr.size(), grey.size() * 3);
    for (size_t i = 0; i < grey.size(); ++i)
        ASSERT_TRUE(bgr[3 * i] == grey[i] && bgr[3 * i + 1] == grey[i] && bgr[3 * i + 2] == grey[i])
            << "pixel " << i;
}

// Single pixels straight from the file are the samples ReadImage delivers;
// x counts from the picture's left edge in right-to-left files.
TEST(TiffPixel, ValuesAgreeWithTheWholeRead)
{
    for (const ReferenceTiff& file : ReferenceTiffs()) {
        // Separated-ink and raster files are left out here; the tiled case has its own test below.
        if (file.separated || file.raster)
            continue;
        const std::string path = MakeReferenceTiff(file);
        TTIFImage full;
        int order = 0;
        ASSERT_EQ(full.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        const bool mirrored = file.orientation == OR_TOPRIGHT || file.orientation == OR_BOTTOMRIGHT;
        // Values come back widened to 32 bits by repeating the sample. Example: an 8-bit 0x3A
        // becomes 0x3A3A3A3A, and a 16-bit 0x1234 becomes 0x12341234.
        const unsigned scale = file.bitDepth == 8 ? 0x01010101u : 0x00010001u;
        const int right = static_cast<int>(full.GetWidth()) - 1;
        const int bottom = static_cast<int>(full.GetHeight()) - 1;
        TTIFImage probe;
        // The top-left corner, an inner pixel and the bottom-right corner.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{right, bottom}}) {
            unsigned values[4] = {};
            // count goes in as the room in values and comes back as the file's number of channels.
            int count = 4, depth = 0;
            ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1)
                << file.name;
            ASSERT_EQ(count, static_cast<int>(full.GetChannelNumber())) << file.name;
            EXPECT_EQ(depth, static_cast<int>(file.bitDepth));
            // In a right-to-left file, ReadImage's buffer keeps the stored column order while x
            // counts from the picture's left edge. Example: with 70 columns, x = 5 is buffer
            // column 64.
            const unsigned column = mirrored ? right - x : x;
            for (int c = 0; c < count; ++c)
                EXPECT_EQ(values[c], SampleOf(full, y, column, c) * scale)
                    << file.name << " at " << x << "," << y << " channel " << c;
        }
    }
}

// Files that cannot be read by scanline give their pixels from the raster
// of the whole image, at the file's row y.
TEST(TiffPixel, TiledFileGivesThePictureFromTheRaster)
{
    const std::string path = Fixture("tc_tiled.tif");
    // ImageMagick's 8-bit RGBA decode, rows top first.
    const Bytes reference = ReferencePixels(path, "rgba");
    TTIFImage probe;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{33, 17}, std::pair{69, 45}}) {
        unsigned values[4] = {};
        int count = 4, depth = 0;
        ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1);
        ASSERT_EQ(count, 4);
        EXPECT_EQ(depth, 8);
        for (int c = 0; c < count; ++c)
            EXPECT_EQ(values[c], reference[(y * 70 + x) * 4 + c] * 0x01010101u) << x << "," << y;
    }
    // Here three values are accepted from a four-channel file and count stays 3, unlike the
    // scanline file in the next test.
    unsigned three[3] = {};
    int count = 3, depth = 0;
    ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), 1, 1, count, three, depth), 1);
    EXPECT_EQ(count, 3);
}

TEST(TiffPixel, RequestsOutsideTheImageOrTooFewValuesFail)
{
    const std::string path = Fixture("im_rgba8.tif");
    TTIFImage probe;
    unsigned values[4];
    const struct {
        int x, y, count;
    } cases[] = {{-1, 0, 4}, {0, -1, 4}, {70, 0, 4}, {0, 46, 4}, {0, 0, 3}};
    for (const auto& c : cases) {
        int count = c.count, depth = 0;
        EXPECT_EQ(probe.GetPixelValueFromFile(path.c_str(), c.x, c.y, count, values, depth), 0)
            << c.x << "," << c.y << " count " << c.count;
    }
}

class TiffOverlay : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own overlay folder, where ReadOverlay is given room for scratch files.
        folder = TempPath("overlay");
        std::filesystem::create_directories(folder);
    }
    // Scratch files left in the overlay folder.
    size_t ScratchFiles() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += entry.path().filename().string().rfind("~tp", 0) == 0 ? 1 : 0;
        return count;
    }
    std::string folder;
};

// 8-bit contiguous files are read straight into the target's rows, clipped
// to the smaller width and height, separated ink converted.
TEST_F(TiffOverlay, EightBitRowsGoStraightIntoTheTarget)
{
    for (const std::string name : {"im_rgb8.tif", "im_grey8.tif", "im_cmyk8.tif", "tc_lzw.tif"}) {
        const std::string path = Fixture(name);
        TTIFImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        const unsigned channels = image.GetChannelNumber();
        // One target is smaller and one larger than the 70 x 46 file, so that clipping is checked
        // in both directions.
        for (auto [width, height] : {std::pair{40u, 30u}, std::pair{100u, 60u}}) {
            // The target starts as bottom-up BGRA. After the overlay it keeps its width and format
            // but takes the file's colour model and a top-left orientation.
            TIMAGEINFO d = {width, height, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_BGRA};
            TImage target(d, 0.0f);
            // The whole file is passed in memory, as a block and its length.
            Bytes block = ReadBytes(path);
            TTIFImage overlay;
            ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target,
                                          folder.c_str(), 0),
                      1)
                << name;
            EXPECT_EQ(target.GetWidth(), width);
            EXPECT_EQ(target.GetFileFormat(), FF_NONE);
            EXPECT_EQ(target.GetColorModel(), image.GetColorModel());
            EXPECT_EQ(target.GetOrientation(), OR_TOPLEFT);
            const auto* dest = static_cast<const uint8_t*>(target.GetImageBuffer());
            const auto* source = static_cast<const uint8_t*>(image.GetImageBuffer());
            // Example: for a 40-wide target, 40 * channels bytes are compared per row; for a
            // 100-wide one, the file's 70 * channels. Target rows are width * channels bytes,
            // using the file's channel count.
            const unsigned rowBytes = std::min(width, 70u) * channels;
            for (unsigned row = 0; row < std::min(height, 46u); ++row)
                ASSERT_EQ(std::memcmp(dest + row * width * channels, source + row * 70 * channels,
                                      rowBytes),
                          0)
                    << name << " row " << row << " into " << width;
        }
    }
    // No scratch file may remain once all the overlays are done.
    EXPECT_EQ(ScratchFiles(), 0u);
}

// Other files are read whole, brought to 8-bit interleaved samples, and
// copied row by row.
TEST_F(TiffOverlay, OtherFilesAreReadWholeThenCopied)
{
    for (const std::string name :
         {"im_rgb16.tif", "im_palette.tif", "im_planar.tif", "tc_tiled.tif", "im_grey2.tif",
          "im_grey_alpha.tif", "im_half.tif", "im_lefttop.tif", "tc_tiled_leftbottom.tif"}) {
        const std::string path = Fixture(name);
        TTIFImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        // The expected pixels are the whole read converted to 8-bit interleaved samples, as the
        // overlay delivers them.
        OpenImage expected(&image);
        ASSERT_EQ(expected.ChangeBitDepth(8, 0), 1);
        ASSERT_EQ(expected.ChangeInterleaveMode(IM_PIXEL), 1);
        // A 64 x 40 target is narrower than the 70-wide files and shorter than every file. The
        // 46-wide column files are clipped by their own width below.
        TIMAGEINFO d = {64, 40, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TImage target(d, 0.0f);
        Bytes block = ReadBytes(path);
        TTIFImage overlay;
        ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target,
                                      folder.c_str(), 0),
                  1)
            << name;
        EXPECT_EQ(target.GetColorModel(), expected.GetColorModel());
        EXPECT_EQ(target.GetOrientation(), expected.GetOrientation());
        const unsigned channels = expected.GetChannelNumber();
        const unsigned width = expected.GetWidth();
        const auto* dest = static_cast<const uint8_t*>(target.GetImageBuffer());
        const auto* source = static_cast<const uint8_t*>(expected.GetImageBuffer());
        for (unsigned row = 0; row < 40; ++row)
            ASSERT_EQ(std::memcmp(dest + row * 64 * channels, source + row * width * channels,
                                  std::min(64u, width) * channels),
                      0)
                << name << " row " << row;
    }
    EXPECT_EQ(ScratchFiles(), 0u);
}

TEST_F(TiffOverlay, RefusedBlocksLeaveNoScratchFile)
{
    TIMAGEINFO d = {8, 8, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage target(d, 0.0f);
    // 300 bytes that do not begin with a TIFF header.
    Bytes garbage(300, 0x5A);
    TTIFImage overlay;
    EXPECT_EQ(overlay.ReadOverlay(garbage.data(), static_cast<int>(garbage.size()), &target,
                                  folder.c_str(), 0),
              0);
    // A null block, an empty block and a null target are each refused.
    EXPECT_EQ(overlay.ReadOverlay(nullptr, 10, &target, folder.c_str(), 0), 0);
    EXPECT_EQ(overlay.ReadOverlay(garbage.data(), 0, &target, folder.c_str(), 0), 0);
    Bytes block = ReadBytes(Fixture("im_rgb8.tif"));
    EXPECT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), nullptr,
                                  folder.c_str(), 0),
              0);
    // Refused calls, garbage included, must leave no scratch file behind.
    EXPECT_EQ(ScratchFiles(), 0u);
}

// The display-ready read of a separate-planes file ends pixel-interleaved,
// in the caller's buffer when one is given; too small a buffer fails.
TEST(TiffFrame, SeparatePlanesEndInterleavedInTheCallersBuffer)
{
    const std::string path = Fixture("tc_separate.tif");
    TTIFImage reference;
    Bytes frame;
    // The frame the reference reads top first, to compare with what lands in the caller's buffer.
    ASSERT_TRUE(ReadFrameTopFirst(reference, path, frame));
    // 16 extra bytes of 0xEE past the 70 * 46 * 4 frame show whether the read writes beyond it.
    std::vector<uint8_t> buffer(70 * 46 * 4 + 16, 0xEE);
    TTIFImage image;
    int order = 0;
    ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, buffer.data(),
                                                 static_cast<unsigned>(buffer.size())),
              1);
    // The image must use the caller's buffer, not a copy.
    EXPECT_EQ(image.GetImageBuffer(), buffer.data());
    EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 70 * 46 * 4), frame);
    EXPECT_EQ(buffer[70 * 46 * 4], 0xEE);

    // One byte short of a full frame; both reads must refuse it.
    std::vector<uint8_t> small(70 * 46 * 4 - 1);
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, small.data(),
                                                 static_cast<unsigned>(small.size())),
              0);
    EXPECT_EQ(
        image.ReadImage(path.c_str(), order, small.data(), 70 * 46 * 4 - 1, 1, nullptr, nullptr),
        0);
}

// Pixel data that ends early fails the read, whether the read goes by
// scanline or through the raster: no row is left unwritten.
TEST(TiffFaults, ShortPixelDataFailsTheRead)
{
    for (const std::string name : {"im_rgb8.tif", "tc_lzw.tif", "im_zip16.tif", "tc_separate.tif",
                                   "im_jpeg.tif", "tc_tiled.tif"}) {
        Bytes file = ReadBytes(Fixture(name));
        // Each file's last strip or tile is moved to the end and cut in half, leaving every tag
        // intact.
        ASSERT_TRUE(CutLastStrip(file)) << name;
        const std::string path = TempPath("short.tif");
        WriteBytes(path, file);
        TTIFImage image;
        int order = 0;
        // The header still reads, so any failure below comes from the pixel data.
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), order), 1) << name;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        // A failed read leaves no buffer behind.
        EXPECT_EQ(image.GetImageBuffer(), nullptr);
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0)
            << name;
    }
}

TEST(TiffTool, InfoAndConvert)
{
    // The tool binary is found in the folder given by the environment.
    const std::string bin = std::string(std::getenv("STROBIX_BIN_DIR")) + "/pixio";
    const std::string planar = Fixture("tc_separate.tif");
    // info prints the path, class, size, depth, colour model, interleave mode and orientation on
    // one line.
    const Bytes info = Capture(bin + " info '" + planar + "'");
    EXPECT_EQ(std::string(info.begin(), info.end()),
              planar + ": TTIFImage, 70 x 46, 8 bits, CM_RGBA, IM_PLANAR, OR_TOPLEFT\n");

    // The .raw output is the renderer's frame.
    std::unique_ptr<TImage> raw(pixio::CreateImage(FF_RAW));
    // The test needs the raw image format to be registered.
    ASSERT_TRUE(raw);
    for (const std::string name : {"tc_separate.tif", "im_bottomleft.tif", "tc_tiled.tif"}) {
        const std::string input = Fixture(name);
        const std::string output = TempPath("frame.raw");
        ASSERT_TRUE(pixio::test::Run(bin + " convert '" + input + "' '" + output + "'")) << name;
        EXPECT_TRUE(FrameMatchesReference(ReadBytes(output), input, name == "tc_separate.tif"))
            << name;
    }
    // A Targa frame written as TIFF shows other programs the same picture.
    const std::string targa = TempPath("card.tga");
    // A bottom-up Targa file, so the TIFF written from it must keep the picture upright.
    ASSERT_TRUE(pixio::test::Run("convert rose: -orient bottomleft '" + targa + "'"));
    const std::string tiff = TempPath("card.tif");
    ASSERT_TRUE(pixio::test::Run(bin + " convert '" + targa + "' '" + tiff + "'"));
    // ImageMagick must decode the same RGB pixels from the TIFF as from the Targa file.
    EXPECT_EQ(ReferencePixels(tiff, "rgb"), ReferencePixels(targa, "rgb"));
}

}  // namespace
