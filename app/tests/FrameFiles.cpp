/*
 * Test helpers that make frame files: Folder gives an empty folder under $TMPDIR, WriteTarga saves
 * RGB rows as an 8-bit top-left Targa through TTGAImage, and TwoTone and ToBgra build and convert
 * the pixel data. WriteSequence joins these to write numbered frames and returns the script line
 * that names them.
 */
#include "FrameFiles.h"

#include "TTGAImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace framefiles {

std::string Folder(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / name;
    // Removing first keeps frames from an earlier run out of this test's folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

void WriteTarga(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgb)
{
    TIMAGEINFO info{};
    info.width = width;
    info.height = height;
    info.bitDepth = 8;
    info.fileFormat = FF_TARGA;
    info.intlMode = IM_PIXEL;
    info.orientation = OR_TOPLEFT;
    info.colorModel = CM_RGB;
    // TTGAImage takes a non-const pointer, so a local copy of the caller's const pixels is passed.
    std::vector<uint8_t> pixels = rgb;
    TTGAImage image(info, static_cast<void*>(pixels.data()));
    // WriteImage reports success with 1; ASSERT_EQ here only returns from this function, not from
    // the calling test.
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1) << path;
}

std::vector<uint8_t> TwoTone(unsigned width, unsigned height, uint32_t top, uint32_t bottom)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (unsigned y = 0; y < height; ++y) {
        // For an odd height, the middle row takes the bottom colour: height 5 gives rows 0 and 1
        // top, rows 2 to 4 bottom.
        const uint32_t colour = y < height / 2 ? top : bottom;
        for (unsigned x = 0; x < width; ++x) {
            rgb.push_back(static_cast<uint8_t>(colour >> 16));
            rgb.push_back(static_cast<uint8_t>(colour >> 8));
            rgb.push_back(static_cast<uint8_t>(colour));
        }
    }
    return rgb;
}

std::vector<uint8_t> ToBgra(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> bgra;
    bgra.reserve(rgb.size() / 3 * 4);
    // A trailing partial pixel (one or two bytes) is dropped.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        bgra.push_back(rgb[i + 2]);
        bgra.push_back(rgb[i + 1]);
        bgra.push_back(rgb[i]);
        bgra.push_back(255);
    }
    return bgra;
}

std::string WriteSequence(const std::string& folder, const std::string& name, int count, unsigned width,
                          unsigned height)
{
    for (int frame = 1; frame <= count; ++frame) {
        char file[64];
        std::snprintf(file, sizeof file, "%s.%04d.tga", name.c_str(), frame);
        // The shade is frame * 40 mod 256 (frame 7 gives 280 % 256 = 24). It flips bits of the top
        // colour's red byte and the bottom colour's blue byte, so every frame differs.
        const uint32_t shade = static_cast<uint32_t>(frame * 40 % 256);
        WriteTarga(folder + file, width, height, TwoTone(width, height, 0x2080F0 ^ (shade << 16), 0xF0E010 ^ shade));
    }
    // The line is tab-separated with IN 1 and OUT count, matching the four-digit names written
    // above.
    return "\"" + folder + name + ".####.tga\"\t1\t" + std::to_string(count) + "\n";
}

}  // namespace framefiles
