// Files built to make a reader misbehave: extents whose sizes wrap 32-bit
// arithmetic, run-length tables that point every row at one run, and paths
// that are not regular files. Each must be refused cleanly, before anything
// large is allocated and without waiting.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "FormatDetection.h"
#include "FormatFixtures.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "OpenImage.h"
#include "WideTiff.h"

namespace pixio::test {
namespace {

TImage* CreateImageForPath(const std::string& path)
{
    int yuvFlag = 0;
    return CreateImage(DetectFormat(path.c_str(), yuvFlag));
}

const widetiff::WideTiff kWideTiffs[] = {widetiff::kWideGrey16, widetiff::kWidePlanarRgb};

std::string MakeWideTiff(const widetiff::WideTiff& wide)
{
    const std::string path = TempPath(wide.name);
    return widetiff::WriteWideTiff(wide, path) ? path : "";
}

class WideTiffFile : public testing::TestWithParam<widetiff::WideTiff> {};

TEST_P(WideTiffFile, IsRefusedByEveryRead)
{
    const std::string path = MakeWideTiff(GetParam());
    ASSERT_FALSE(path.empty());
    std::unique_ptr<TImage> image(CreateImageForPath(path));
    ASSERT_TRUE(image);
    int order = 0;
    EXPECT_EQ(image->PeekImageInfo(path.c_str(), order), 0);
    EXPECT_EQ(image->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image->ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0);
    unsigned width = 64, height = 0;
    TIMAGEINFO description{};
    EXPECT_EQ(image->ReadThumb(path.c_str(), width, height, description), 0);
    EXPECT_EQ(image->GetImageBuffer(), nullptr);
}

TEST_P(WideTiffFile, ToolRefusesWithAMessage)
{
    const std::string path = MakeWideTiff(GetParam());
    ASSERT_FALSE(path.empty());
    int status = 0;
    const Bytes said = Capture(std::string(std::getenv("STROBIX_BIN_DIR")) + "/pixio convert '" + path + "' '" +
                                   TempPath("wide-out.tga") + "' 2>&1",
                               &status);
    ASSERT_TRUE(WIFEXITED(status)) << "the tool ended on a signal";
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_FALSE(said.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, WideTiffFile, testing::ValuesIn(kWideTiffs),
                         [](const testing::TestParamInfo<widetiff::WideTiff>& info) {
                             return CaseName(info.param.name);
                         });

// Sizes of the image model past 32 bits are 0 (no pixels), never a wrapped
// small number that a conversion would then overrun.
TEST(ImageModelSize, LargeExtentsDoNotWrap)
{
    struct Case {
        unsigned width, height, depth;
        TCOLORMODEL model;
        TINTLMODE mode;
        unsigned scanline, bytes;
    };
    const Case cases[] = {
        {268435460u, 1, 16, CM_GRAY, IM_PIXEL, 536870920u, 536870920u},
        {536870916u, 1, 8, CM_RGB, IM_PIXEL, 1610612748u, 1610612748u},
        {536870916u, 1, 8, CM_RGB, IM_PLANAR, 536870916u, 1610612748u},
        {1100000000u, 1, 16, CM_RGBA, IM_PIXEL, 0, 0},
        {65536, 65536, 8, CM_BGRA, IM_PIXEL, 262144, 0},
        {1920, 1080, 16, CM_RGBA, IM_PLANAR, 3840, 3840u * 1080 * 4},
    };
    for (const Case& c : cases) {
        TIMAGEINFO d = {c.width, c.height, c.depth, FF_NONE, c.mode, OR_TOPLEFT, c.model};
        OpenImage image(d, static_cast<void*>(nullptr));
        EXPECT_EQ(image.GetScanlineSize(), c.scanline) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetBufferByteSize(), c.bytes) << c.width << "x" << c.height;
    }
}

// An 8-bit run-length SGI file whose offset tables point every row of every
// plane at the same packets: one run of width samples.
Bytes SharedRowSgi(uint16_t side, uint16_t channels)
{
    SgiLayout layout;
    layout.storage = 1;
    layout.width = side;
    layout.height = side;
    layout.channels = channels;
    const uint32_t entries = uint32_t{side} * channels;
    const uint32_t packetsAt = 512 + 8 * entries;
    Bytes run;
    for (unsigned left = side; left > 0;) {
        const unsigned count = std::min(left, 127u);
        run.push_back(static_cast<uint8_t>(count));
        run.push_back(0x40);
        left -= count;
    }
    run.push_back(0);
    Bytes data;
    auto put32 = [&data](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(v >> shift));
    };
    for (uint32_t i = 0; i < entries; ++i)
        put32(packetsAt);
    for (uint32_t i = 0; i < entries; ++i)
        put32(static_cast<uint32_t>(run.size()));
    data.insert(data.end(), run.begin(), run.end());
    return MakeSgi(layout, data);
}

// Rows that share their packets are read while the picture stays within a
// sane multiple of the file; tables that blow a small file up are refused.
TEST(SgiSharedRows, DecodedSizeIsBoundedByTheFile)
{
    struct Case {
        uint16_t side, channels;
        bool read;
    };
    const Case cases[] = {{64, 3, true}, {512, 3, true}, {10000, 4, false}};
    for (const Case& c : cases) {
        const std::string path = TempPath("shared-" + std::to_string(c.side) + ".sgi");
        WriteBytes(path, SharedRowSgi(c.side, c.channels));
        std::unique_ptr<TImage> image(CreateImageForPath(path));
        int order = 0;
        EXPECT_EQ(image->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), c.read ? 1 : 0)
            << c.side;
        if (c.read) {
            EXPECT_EQ(static_cast<const uint8_t*>(image->GetImageBuffer())[c.side * c.side - 1], 0x40);
        }
    }
}

// A FIFO with the name of a frame of every format: every reader and the
// detection refuse it at once instead of waiting for a writer. An alarm
// ends the test program if anything blocks.
TEST(NonRegularFile, FifoIsRefusedWithoutWaiting)
{
    const char* const names[] = {"f.tga", "f.bmp", "f.sgi", "f.cin", "f.dpx", "f.tif",
                                 "f.raw", "f.yuv", "fifo-without-extension"};
    alarm(20);
    for (const char* name : names) {
        const std::string path = TempPath(name);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << name;
        int yuvFlag = 0;
        const int format = DetectFormat(path.c_str(), yuvFlag);
        EXPECT_EQ(std::string(name).find('.') == std::string::npos, format == FF_NONE) << name;
        std::unique_ptr<TImage> image(CreateImageForPath(path));
        if (!image)
            continue;
        int order = 0;
        unsigned width = 8, height = 8;
        TIMAGEINFO description{};
        EXPECT_EQ(image->PeekImageInfo(path.c_str(), order), 0) << name;
        EXPECT_EQ(image->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        EXPECT_EQ(image->ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << name;
        EXPECT_EQ(image->ReadThumb(path.c_str(), width, height, description), 0) << name;
    }
    alarm(0);
}

}  // namespace
}  // namespace pixio::test
