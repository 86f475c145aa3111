#pragma once
// Fixture of the QuickTime writer's tests: a private folder and registry per
// test case (CTest runs cases side by side), a recording user interface,
// synthetic frames in the shared frame bitmap, and machine registry values.
#include "DibSection.h"
#include "UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace movtest {

class MovFixture : public testing::Test {
protected:
    void SetUp() override;

    // A 32-bit bitmap of the movie size, top-down as the render driver makes
    // it unless asked otherwise.
    std::unique_ptr<platform::bitmap::DibSection> MakeBitmap(int width, int height, bool topDown = true);
    // Paints synthetic frame number frame into the bitmap and returns it as
    // top-down BGRA rows.
    static std::vector<uint8_t> PaintFrame(platform::bitmap::DibSection& bitmap, int frame);
    // Sets a string value of the movie engine's key in the machine hive.
    static void SetMachineValue(const char* name, const std::string& value);
    // The texts of the messages shown so far.
    std::vector<std::string> Shown() const;

    std::string folder;  // ends with '/'
    std::unique_ptr<platform::bitmap::MemoryDC> dc;
    platform::ui::RecordingBackend* ui = new platform::ui::RecordingBackend;

private:
    platform::ui::ScopedBackend scope{std::unique_ptr<platform::ui::Backend>(ui)};
};

}  // namespace movtest
