#pragma once
// Edits of the first directory of a little-endian classic TIFF file (as
// ImageMagick and tiffcp write them on this machine), for the variants and
// faults no tool writes.
#include <cstdint>
#include <optional>

#include "ImageTestSupport.h"

namespace pixio::test {

struct TiffEntry {
    size_t at;  // offset of the 12-byte entry
    uint16_t tag;
    uint16_t type;
    uint32_t count;
};

// The entry of tag in the first directory, if any.
std::optional<TiffEntry> FindTiffTag(const Bytes& file, uint16_t tag);
// Value i of a SHORT or LONG entry.
uint32_t TiffValue(const Bytes& file, const TiffEntry& entry, size_t i);
// Sets value i of a SHORT or LONG entry.
void SetTiffValue(Bytes& file, const TiffEntry& entry, size_t i, uint32_t value);
// Sets every value of tag; a single value becomes a LONG, so that values
// beyond 16 bits fit. False when the file has no such tag.
bool SetTiffTag(Bytes& file, uint16_t tag, uint32_t value);

// Copies the last strip (or tile) of the image to the end of the file,
// points the directory at the copy and cuts the file inside it: the pixel
// data ends early while every tag stays readable.
bool CutLastStrip(Bytes& file);

}  // namespace pixio::test
