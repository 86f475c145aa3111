/*
 * Gives each test case its own folder under the temp folder, named after the suite and the test,
 * and points the registry layer at a registry subfolder through STROBIX_REGISTRY_DIR, so machine
 * values set by one case never reach another. Frames are painted as a top-down BGRA picture, then
 * copied row by row into the bitmap in whichever order it stores rows. The picture is returned as
 * the reference that a decoded frame is compared with.
 */
#include "MovTestSupport.h"

#include "Files.h"
#include "Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace movtest {

void MovFixture::SetUp()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised names contain '/', as in
    // "Qualities/MovRoundTripTest.PlaysBackTheFramesWritten/Low24fps"; replacing it keeps the name
    // at one folder level.
    for (char& c : name)
        if (c == '/')
            c = '_';
    folder = platform::files::TempFolder() + name + "/";
    // Leftovers from an earlier run of the same case are removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "registry");
    setenv("STROBIX_REGISTRY_DIR", (folder + "registry").c_str(), 1);
    dc = platform::bitmap::MemoryDC::Create();
    ASSERT_TRUE(dc);
}

std::unique_ptr<platform::bitmap::DibSection> MovFixture::MakeBitmap(int width, int height, bool topDown)
{
    platform::bitmap::BitmapInfoHeader header;
    header.width = width;
    // A negative height asks for a top-down bitmap.
    header.height = topDown ? -height : height;
    header.bitCount = 32;
    return platform::bitmap::DibSection::Create(*dc, header);
}

std::vector<uint8_t> MovFixture::PaintFrame(platform::bitmap::DibSection& bitmap, int frame)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &picture[(static_cast<size_t>(y) * width + x) * 4];
            // Smooth waves that move with the frame, and a block that jumps.
            pixel[0] = static_cast<uint8_t>(128 + 100 * std::sin((x + 7.0 * frame) / 9.0));
            pixel[1] = static_cast<uint8_t>(128 + 100 * std::cos((y - 5.0 * frame) / 7.0));
            pixel[2] = static_cast<uint8_t>((x + y) * 255 / (width + height));
            pixel[3] = 255;
            // The block moves 13 pixels per frame and wraps within width - 16; at width 96, frame
            // 7 puts it at 91 % 80 = 11.
            const int blockX = (frame * 13) % (width - 16);
            if (x >= blockX && x < blockX + 16 && y >= 8 && y < 24) {
                pixel[0] = 30;
                pixel[1] = 200;
                pixel[2] = 240;
            }
        }
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // A bottom-up bitmap keeps picture row y at stored row height - 1 - y.
        const int stored = bitmap.IsTopDown() ? y : height - 1 - y;
        std::copy_n(&picture[y * rowBytes], rowBytes, bitmap.Bits() + stored * bitmap.Stride());
    }
    return picture;
}

void MovFixture::SetMachineValue(const char* name, const std::string& value)
{
    using namespace platform::registry;
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::LocalMachine, "Software\\Apple Computer, Inc.\\QuickTime"), Status::Success);
    ASSERT_EQ(key.SetString(name, value), Status::Success);
}

std::vector<std::string> MovFixture::Shown() const
{
    std::vector<std::string> texts;
    for (const platform::ui::Message& message : ui->shown) {
        // Every message is checked for the writer's caption and a single OK button.
        EXPECT_EQ(message.caption, "Strobix");
        EXPECT_EQ(message.buttons, platform::ui::Buttons::Ok);
        texts.push_back(message.text);
    }
    return texts;
}

}  // namespace movtest
