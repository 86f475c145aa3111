#pragma once
// Writes small Targa frames through pixio for the render tests, and gives
// their folder in the test's temporary area.
#include <cstdint>
#include <string>
#include <vector>

namespace framefiles {

// A fresh, empty folder under $TMPDIR, ending with '/'.
std::string Folder(const std::string& name);

// rgb holds width x height pixels of red, green, blue, top row first.
void WriteTarga(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgb);

// A frame whose top half is colour top and whose bottom half is colour
// bottom (each 0xRRGGBB), so that an upside-down movie is caught.
std::vector<uint8_t> TwoTone(unsigned width, unsigned height, uint32_t top, uint32_t bottom);

// The same picture as rows of blue, green, red, alpha (255), top row first.
std::vector<uint8_t> ToBgra(const std::vector<uint8_t>& rgb);

// Writes frames name.0001.tga ... of the given size, each two-toned with a
// colour that changes with the frame number; returns the script line.
std::string WriteSequence(const std::string& folder, const std::string& name, int count, unsigned width,
                          unsigned height);

}  // namespace framefiles
