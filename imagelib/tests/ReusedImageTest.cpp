// One image object used for many files, as the renderer uses it: whatever a
// later read, peek or pixel query does, the buffer the object keeps always
// fits its description, so Flop, Resize and WriteImage stay inside it (the
// sanitizer build checks every access). Overlays write no further than the
// target's buffer reaches.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "DamagedFiles.h"
#include "FormatDetection.h"
#include "FormatFixtures.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "TTIFImage.h"
#include "TYUVImage.h"

namespace pixio::test {
namespace {

// A small picture the object holds first, and a larger one in the same
// format whose reads then go wrong.
struct FormatCase {
    const char* extension;
    const char* options;  // ImageMagick's options for the format

    friend void PrintTo(const FormatCase& format, std::ostream* out)
    {
        *out << format.extension << " " << format.options;
    }
};

const FormatCase kFormats[] = {
    {"tga", ""}, {"bmp", "-type TrueColor"}, {"sgi", ""},   {"dpx", "-depth 10"},
    {"cin", "-depth 10"}, {"tif", "-depth 8"}, {"tif", "-depth 16"},
};

std::string MakePicture(const FormatCase& format, const std::string& size, const std::string& stem)
{
    const std::string path = TempPath(stem + "." + format.extension);
    const bool made = Run("convert -size " + size + " gradient:red-blue " + format.options + " '" +
                          path + "'");
    return made ? path : "";
}

class ReusedImage : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override
    {
        const std::string stem = std::string(GetParam().extension) + GetParam().options;
        small = MakePicture(GetParam(), "16x8", CaseName(stem + "small"));
        large = MakePicture(GetParam(), "96x64", CaseName(stem + "large"));
        ASSERT_FALSE(small.empty());
        ASSERT_FALSE(large.empty());
        const Bytes whole = ReadBytes(large);
        cut = TempPath(CaseName(stem + "cut") + "." + GetParam().extension);
        WriteBytes(cut, Cut(whole, whole.size() / 3));
        int yuvFlag = 0;
        image.reset(CreateImage(DetectFormat(small.c_str(), yuvFlag)));
        ASSERT_TRUE(image);
        int order = 0;
        ASSERT_EQ(image->ReadImage(small.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
        held = std::make_unique<HeldImage>(*image);
    }

    // The object keeps either no pixels or the ones it held, under their
    // description; then every operation on the pixels runs.
    void ExpectConsistent(const char* after)
    {
        EXPECT_TRUE(KeepsOnlyFittingPixels(*image, *held)) << after;
        image->Flop();
        image->Resize(7u, 5u, FILTER_NEAREST);
        image->WriteImage(TempPath(std::string("out.") + GetParam().extension).c_str(), 0);
    }

    std::string small, large, cut;
    std::unique_ptr<TImage> image;
    std::unique_ptr<HeldImage> held;
};

TEST_P(ReusedImage, FailedReadOfALargerFile)
{
    int order = 0;
    EXPECT_EQ(image->ReadImage(cut.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0);
    ExpectConsistent("a failed read");
}

TEST_P(ReusedImage, FailedDisplayReadOfALargerFile)
{
    int order = 0;
    EXPECT_EQ(image->ReadGraphicCardFriendlyImage(cut.c_str(), order, 1, nullptr, 0), 0);
    ExpectConsistent("a failed display-ready read");
}

TEST_P(ReusedImage, PeekAtALargerFile)
{
    int order = 0;
    EXPECT_EQ(image->PeekImageInfo(large.c_str(), order), 1);
    ExpectConsistent("a peek");
}

TEST_P(ReusedImage, PixelOfALargerFile)
{
    int count = 4, depth = 0;
    unsigned values[4];
    image->GetPixelValueFromFile(large.c_str(), 90, 60, count, values, depth);
    ExpectConsistent("a pixel query");
}

INSTANTIATE_TEST_SUITE_P(Formats, ReusedImage, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             return CaseName(std::string(info.param.extension) + info.param.options);
                         });

// A target whose buffer was made for one grey byte per pixel, followed by
// guard bytes that no overlay may touch.
struct GuardedTarget {
    static constexpr size_t kGuard = 64;
    GuardedTarget(unsigned width, unsigned height)
        : bytes(size_t{width} * height + kGuard, 0xA5),
          description{width, height, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_GRAY},
          image(description, static_cast<void*>(bytes.data()))
    {
    }
    bool GuardIntact() const
    {
        return std::all_of(bytes.end() - kGuard, bytes.end(), [](uint8_t b) { return b == 0xA5; });
    }
    Bytes bytes;
    TIMAGEINFO description;
    TImage image;
};

TEST(OverlayIntoSmallerBuffer, YuvStopsAtTheTargetsCapacity)
{
    Bytes block(640 * 480 * 2, 128);
    GuardedTarget target(64, 48);
    TYUVImage overlay;
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target.image,
                                  nullptr, 0),
              1);
    EXPECT_TRUE(target.GuardIntact());
}

TEST(OverlayIntoSmallerBuffer, TiffRowsStopAtTheTargetsCapacity)
{
    const std::string path = TempPath("overlay-rgb8.tif");
    ASSERT_TRUE(pixio::test::Run("convert -size 64x48 gradient:red-blue -depth 8 '" + path + "'"));
    Bytes block = ReadBytes(path);
    GuardedTarget target(64, 48);
    TTIFImage overlay;
    const std::string folder = TempPath("");
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target.image,
                                  folder.c_str(), 0),
              1);
    EXPECT_TRUE(target.GuardIntact());
}

}  // namespace
}  // namespace pixio::test
