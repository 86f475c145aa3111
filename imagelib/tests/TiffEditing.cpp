/*
 * Reads and patches entries of the first image directory of a little-endian classic TIFF held in
 * memory, so tests can make files no tool writes. FindTiffTag locates a 12-byte entry and records
 * its offset, type and count. TiffValue and SetTiffValue reach value i of that entry through
 * ValueAt, either inside the entry or at the offset it holds. SetTiffTag and CutLastStrip first
 * find an entry, then rewrite the file in place.
 */
#include "TiffEditing.h"

#include "ByteOrder.h"

namespace pixio::test {
namespace {

// TIFF field type codes: a SHORT value takes two bytes, a LONG value four.
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kStripOffsets = 273, kStripByteCounts = 279;
constexpr uint16_t kTileOffsets = 324, kTileByteCounts = 325;

// Any type other than SHORT is treated as four bytes wide.
size_t ValueWidth(const TiffEntry& entry)
{
    return entry.type == kShort ? 2 : 4;
}

// Where value i of the entry is stored: inside the entry when all values
// fit in four bytes, else at the offset the entry holds.
size_t ValueAt(const Bytes& file, const TiffEntry& entry, size_t i)
{
    const size_t width = ValueWidth(entry);
    // Example: a SHORT entry with count 2 needs 4 bytes, so its values start at at + 8. With count
    // 3 it needs 6 bytes, so at + 8 holds the file offset of the first value.
    const size_t first = width * entry.count <= 4 ? entry.at + 8 : LoadLE32(&file[entry.at + 8]);
    return first + i * width;
}

}  // namespace

std::optional<TiffEntry> FindTiffTag(const Bytes& file, uint16_t tag)
{
    if (file.size() < 8)
        return std::nullopt;
    // Bytes 4 to 7 of the header give the offset of the first directory. The byte-order mark in
    // bytes 0 and 1 is not checked.
    const size_t directory = LoadLE32(&file[4]);
    if (directory + 2 > file.size())
        return std::nullopt;
    const unsigned count = LoadLE16(&file[directory]);
    // The loop stops at the first 12-byte entry that would run past the end of the file, so a
    // short directory gives no match instead of an out-of-range read.
    for (unsigned i = 0; i < count && directory + 2 + 12 * (i + 1) <= file.size(); ++i) {
        const size_t at = directory + 2 + 12 * i;
        if (LoadLE16(&file[at]) == tag)
            return TiffEntry{at, tag, LoadLE16(&file[at + 2]), LoadLE32(&file[at + 4])};
    }
    return std::nullopt;
}

uint32_t TiffValue(const Bytes& file, const TiffEntry& entry, size_t i)
{
    const size_t at = ValueAt(file, entry, i);
    return entry.type == kShort ? LoadLE16(&file[at]) : LoadLE32(&file[at]);
}

void SetTiffValue(Bytes& file, const TiffEntry& entry, size_t i, uint32_t value)
{
    const size_t at = ValueAt(file, entry, i);
    // A SHORT entry keeps only the low 16 bits of value.
    if (entry.type == kShort)
        StoreLE16(&file[at], static_cast<uint16_t>(value));
    else
        StoreLE32(&file[at], value);
}

bool SetTiffTag(Bytes& file, uint16_t tag, uint32_t value)
{
    std::optional<TiffEntry> entry = FindTiffTag(file, tag);
    if (!entry)
        return false;
    // A single value fits inside the entry in either type, so widening it to LONG only rewrites
    // the type field. Entries with more values keep their type and their offset.
    if (entry->count == 1) {
        StoreLE16(&file[entry->at + 2], kLong);
        entry->type = kLong;
    }
    for (size_t i = 0; i < entry->count; ++i)
        SetTiffValue(file, *entry, i, value);
    return true;
}

bool CutLastStrip(Bytes& file)
{
    std::optional<TiffEntry> offsets = FindTiffTag(file, kStripOffsets);
    std::optional<TiffEntry> counts = FindTiffTag(file, kStripByteCounts);
    if (!offsets) {
        offsets = FindTiffTag(file, kTileOffsets);
        counts = FindTiffTag(file, kTileByteCounts);
    }
    if (!offsets || !counts || offsets->count == 0)
        return false;
    const size_t last = offsets->count - 1;
    const uint32_t start = TiffValue(file, *offsets, last);
    const uint32_t bytes = TiffValue(file, *counts, last);
    // A strip under 2 bytes would have no half to copy, and one that reaches past the end of the
    // file cannot be copied.
    if (bytes < 2 || uint64_t{start} + bytes > file.size())
        return false;
    // Example: the last strip is 600 bytes at offset 5000 in a 12000-byte file. Its first 300
    // bytes are appended at 12000, and the offset becomes 12000 while the count stays 600, so the
    // strip runs 300 bytes past the new end of 12300.
    const uint32_t copy = static_cast<uint32_t>(file.size());
    // The half is copied out first because inserting a vector's own range into it can invalidate
    // the source iterators.
    const Bytes half(file.begin() + start, file.begin() + start + bytes / 2);
    file.insert(file.end(), half.begin(), half.end());
    SetTiffValue(file, *offsets, last, copy);
    return true;
}

}  // namespace pixio::test
