// TJP2Image: JPEG 2000 files made by opj_compress read through the image
// model: descriptions, display-ready frames of any width, grey files as
// B = G = R, single pixels, thumbnails, overlays from memory, refusals, and
// the temporary picture, which never outlives a call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Files.h"
#include "Jp2Fixtures.h"
#include "TJP2Image.h"

namespace {

namespace fs = std::filesystem;
using namespace pixio::test;

// B, G, R, A rows of a picture of R, G, B (or grey) samples.
Bytes ToBgra(const Picture& picture)
{
    // Grey samples are repeated into B, G and R, colour samples are reversed from R, G, B, and
    // alpha is set to 255.
    Bytes bgra;
    for (size_t i = 0; i < picture.samples.size(); i += picture.channels) {
        const uint8_t* s = &picture.samples[i];
        if (picture.channels == 1)
            bgra.insert(bgra.end(), {s[0], s[0], s[0], 255});
        else
            bgra.insert(bgra.end(), {s[2], s[1], s[0], 255});
    }
    return bgra;
}

// The "~tp" files in a folder.
int PictureFilesIn(const std::string& folder)
{
    int count = 0;
    // rfind at position 0 is a prefix test, so only names beginning with ~tp count; the tests
    // expect none to be left after a read.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("~tp", 0) == 0)
            ++count;
    return count;
}

std::string MakeFile(const std::string& name, const Picture& picture, const std::string& options = "")
{
    const std::string path = TempPath(name);
    // An empty path means opj_compress failed; callers check for it with ASSERT_FALSE.
    return Compress(picture, path, options) ? path : "";
}

TEST(Jp2Image, NewObjectsAndPaddedRows)
{
    TJP2Image image;
    EXPECT_EQ(image.GetFileFormat(), FF_JPEG2000);
    EXPECT_EQ(image.GetOrientation(), OR_TOPLEFT);
    TIMAGEINFO d = {5, 3, 8, FF_JPEG2000, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TJP2Image filled(d, 0.5f);
    // 5 pixels of 3 bytes take 15 bytes, padded to 16; three rows give 48.
    EXPECT_EQ(filled.GetScanlineSize(), 16u);
    EXPECT_EQ(filled.GetBufferByteSize(), 48u);
    // WriteImage is expected to return 0 for a JPEG 2000 object.
    EXPECT_EQ(image.WriteImage(TempPath("out.jp2").c_str(), 0), 0);
}

TEST(Jp2Image, PeekReportsTheImageHeader)
{
    struct Case {
        unsigned channels;
        TCOLORMODEL model;
    };
    // One, three and four components must be described as grey, B, G, R and B, G, R, A; the peek
    // fills only the description, so the buffer stays null.
    for (const Case& c : {Case{1, CM_GRAY}, Case{3, CM_BGR}, Case{4, CM_BGRA}}) {
        const std::string file = MakeFile("peek.jp2", SmoothPicture(45, 21, c.channels), "-n 3");
        ASSERT_FALSE(file.empty());
        TJP2Image image;
        int nativeOrder = 0;
        ASSERT_TRUE(image.PeekImageInfo(file.c_str(), nativeOrder)) << c.channels;
        EXPECT_EQ(nativeOrder, 1);
        TIMAGEINFO info{};
        image.GetImageInfo(info);
        const TIMAGEINFO expected = {45, 21, 8, FF_JPEG2000, IM_PIXEL, OR_TOPLEFT, c.model};
        EXPECT_TRUE(info == expected) << c.channels;
        EXPECT_EQ(image.GetImageBuffer(), nullptr);
    }
}

TEST(Jp2Image, ReadsBottomFirstBgrRows)
{
    const Picture source = BusyPicture(37, 23, 3);
    const std::string file = MakeFile("read.jp2", source, "-n 4");
    ASSERT_FALSE(file.empty());
    TJP2Image image;
    int nativeOrder = 0;
    // With no caller buffer and no wanted description, the read gives the native layout:
    // bottom-left rows of B, G, R.
    ASSERT_TRUE(image.ReadImage(file.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr));
    TIMAGEINFO info{};
    image.GetImageInfo(info);
    const TIMAGEINFO expected = {37, 23, 8, FF_JPEG2000, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    EXPECT_TRUE(info == expected);
    // 37 pixels of 3 bytes are 111 bytes, padded to 112.
    ASSERT_EQ(image.GetScanlineSize(), 112u);
    // The bottom row comes first, in B, G, R order.
    const auto* rows = static_cast<const uint8_t*>(image.GetImageBuffer());
    // Row 22 is the last of the 23 source rows; its first pixel's R, G, B appear reversed at the
    // start of the buffer.
    const size_t bottom = size_t{22} * 37 * 3;
    EXPECT_EQ(rows[0], source.samples[bottom + 2]);
    EXPECT_EQ(rows[1], source.samples[bottom + 1]);
    EXPECT_EQ(rows[2], source.samples[bottom]);

    // A caller's buffer is used when it is large enough, refused otherwise.
    Bytes mine(112 * 23);
    ASSERT_TRUE(image.ReadImage(file.c_str(), nativeOrder, mine.data(), 112 * 23, 1, nullptr, nullptr));
    EXPECT_EQ(image.GetImageBuffer(), mine.data());
    // One byte less than 112 x 23 rows makes the caller's buffer too small, so the read fails.
    EXPECT_FALSE(image.ReadImage(file.c_str(), nativeOrder, mine.data(), 112 * 23 - 1, 1, nullptr, nullptr));
    TIMAGEINFO wanted = expected;
    // Passing a wanted description makes this read fail, even when it is the file's own
    // description.
    EXPECT_FALSE(image.ReadImage(file.c_str(), nativeOrder, nullptr, 0, 1, &wanted, nullptr));
}

TEST(Jp2Image, FramesOfAnyWidthMatchTheSource)
{
    struct Case {
        unsigned width;
        unsigned channels;
        const char* options;
    };
    // Widths with and without row padding; lossless colour and grey, and lossy.
    const Case cases[] = {{37, 3, "-n 4"}, {64, 3, "-n 4"}, {50, 1, "-n 4"}, {61, 3, "-n 4 -I -q 45"}};
    for (const Case& c : cases) {
        const Picture source = SmoothPicture(c.width, 29, c.channels);
        const std::string file = MakeFile("frame.jp2", source, c.options);
        ASSERT_FALSE(file.empty());
        TJP2Image image;
        Bytes frame;
        ASSERT_TRUE(ReadFrameTopFirst(image, file, frame)) << c.width;
        // The display-ready read turns every file, grey or colour, into B, G, R, A.
        EXPECT_EQ(image.GetColorModel(), CM_BGRA);
        const Bytes expected = ToBgra(source);
        ASSERT_EQ(frame.size(), expected.size()) << c.width;
        int largest = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            largest = std::max(largest, std::abs(int{frame[i]} - int{expected[i]}));
        const bool lossy = std::string(c.options).find("-I") != std::string::npos;
        // Lossless files must match exactly; the 9/7 filter at quality 45 may move a sample by up
        // to 8.
        EXPECT_LE(largest, lossy ? 8 : 0) << c.width << " " << c.channels;
    }
}

TEST(Jp2Image, GreyFilesReadAsEqualBlueGreenRed)
{
    const Picture source = BusyPicture(19, 7, 1);
    const std::string file = MakeFile("grey.jp2", source, "-n 2");
    ASSERT_FALSE(file.empty());
    TJP2Image image;
    int nativeOrder = 0;
    ASSERT_TRUE(image.ReadImage(file.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr));
    // A grey file reads natively as three equal channels, not as one.
    EXPECT_EQ(image.GetColorModel(), CM_BGR);
    int count = 3;
    unsigned values[3];
    int depth = 0;
    // Pixel coordinates count buffer rows, which run bottom-first.
    ASSERT_TRUE(image.GetPixelValueFromFile(file.c_str(), 5, 2, count, values, depth));
    // Row 2 of the buffer is the third row from the bottom.
    const uint8_t grey = source.samples[size_t{4} * 19 + 5];
    for (unsigned v : values)
        EXPECT_EQ(v, grey * 0x01010101u);
}

TEST(Jp2Image, PixelValuesThumbnailsAndOverlays)
{
    const Picture source = SmoothPicture(40, 30, 3);
    const std::string file = MakeFile("ops.jp2", source, "-n 4");
    ASSERT_FALSE(file.empty());

    TJP2Image fresh;
    int count = 4;
    unsigned values[4] = {};
    int depth = 0;
    // The pixel is read straight from the file with no earlier ReadImage; count is lowered from
    // the 4 asked for to the file's 3 channels.
    ASSERT_TRUE(fresh.GetPixelValueFromFile(file.c_str(), 3, 29, count, values, depth));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(values[0], source.samples[3 * 3 + 2] * 0x01010101u);  // buffer row 29 is the top row
    // x = 40 is one past the last column of a 40-pixel row, so the call fails.
    EXPECT_FALSE(fresh.GetPixelValueFromFile(file.c_str(), 40, 0, count, values, depth));

    TJP2Image thumb;
    unsigned width = 20;
    unsigned height = 0;
    TIMAGEINFO full{};
    // A height of 0 keeps the aspect ratio, so 40 x 30 scaled to width 20 gives 15 rows; full
    // receives the file's own size.
    ASSERT_TRUE(thumb.ReadThumb(file.c_str(), width, height, full));
    EXPECT_EQ(height, 15u);
    EXPECT_EQ(full.width, 40u);
    EXPECT_EQ(thumb.GetWidth(), 20u);

    // The overlay decodes a file image in memory into the target's buffer,
    // its temporary picture in the folder it is given.
    Bytes block = ReadBytes(file);
    TIMAGEINFO d = {40, 30, 8, FF_BMP, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TImage target(d, 0.0f);
    const std::string folder = TempPath("overlay");
    fs::create_directories(folder);
    TJP2Image overlay;
    ASSERT_TRUE(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, folder.c_str(), 0));
    // The decoded rows replace the target's, so the target takes on the file's native bottom-left
    // orientation.
    EXPECT_EQ(target.GetOrientation(), OR_BOTTOMLEFT);
    const auto* rows = static_cast<const uint8_t*>(target.GetImageBuffer());
    // The first byte is the blue of the first pixel of the bottom source row.
    EXPECT_EQ(rows[0], source.samples[size_t{29} * 40 * 3 + 2]);
    EXPECT_EQ(PictureFilesIn(folder), 0);
    // Half a file must fail without leaving its temporary picture behind.
    block.resize(block.size() / 2);
    EXPECT_FALSE(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, folder.c_str(), 0));
    EXPECT_EQ(PictureFilesIn(folder), 0);
}

TEST(Jp2Image, RefusedFilesFailAndLeaveNoPicture)
{
    // The platform's temporary folder and the current folder are both checked at the end for
    // leftover ~tp files.
    const std::string folder = platform::files::TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string good = MakeFile("good.jp2", SmoothPicture(32, 32, 3));
    const std::string four = MakeFile("four.jp2", SmoothPicture(32, 32, 4));
    // Four components and two rates, which give two quality layers, are both outside the subset;
    // the truncated file loses its last 40 bytes.
    const std::string layers = MakeFile("layers.jp2", SmoothPicture(32, 32, 3), "-r 20,10");
    ASSERT_FALSE(good.empty() || four.empty() || layers.empty());
    Bytes cut = ReadBytes(good);
    cut.resize(cut.size() - 40);
    const std::string truncated = TempPath("truncated.jp2");
    WriteBytes(truncated, cut);

    TJP2Image image;
    int nativeOrder = 0;
    // A good read comes first, so that each refusal below starts from an object that holds pixels.
    ASSERT_TRUE(image.ReadImage(good.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr));
    // After each refusal the object may keep its old pixels under their old description or hold
    // none, but nothing else.
    for (const std::string& path : {four, layers, truncated, TempPath("missing.jp2"), std::string()}) {
        const HeldImage before(image);
        EXPECT_FALSE(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr)) << path;
        EXPECT_TRUE(KeepsOnlyFittingPixels(image, before)) << path;
    }
    EXPECT_EQ(PictureFilesIn(folder), 0);
    EXPECT_EQ(PictureFilesIn(fs::current_path().string()), 0);
}

// The pixio tool describes JPEG 2000 files and converts them.
TEST(Jp2Image, ToolInfoAndConvert)
{
    const Picture source = SmoothPicture(40, 24, 3);
    const std::string file = MakeFile("tool.jp2", source, "-n 4");
    ASSERT_FALSE(file.empty());
    const std::string tool = std::string(STROBIX_BIN_DIR) + "/pixio";
    const Bytes info = Capture("'" + tool + "' info '" + file + "'");
    // The info line gives the header peek's description, which is top-left even though a plain
    // read delivers bottom-left rows.
    EXPECT_EQ(std::string(info.begin(), info.end()),
              file + ": TJP2Image, 40 x 24, 8 bits, CM_BGR, IM_PIXEL, OR_TOPLEFT\n");
    const std::string output = TempPath("tool.bmp");
    ASSERT_TRUE(pixio::test::Run("'" + tool + "' convert '" + file + "' '" + output + "'"));
    Bytes expected;
    // The converted BMP is read back by ImageMagick in B, G, R order, so each source pixel's R, G,
    // B is reversed for the comparison.
    for (size_t i = 0; i < source.samples.size(); i += 3)
        expected.insert(expected.end(), {source.samples[i + 2], source.samples[i + 1], source.samples[i]});
    EXPECT_EQ(ReferencePixels(output, "bgr"), expected);
}

}  // namespace
