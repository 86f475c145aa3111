#pragma once
// A cursor over a block of memory: the file's boxes and the codestream's
// marker segments are read through it, big-endian, and every read is
// checked against the block's end (ByteInputException), so no parser reads
// past the mapping.
#include <cstddef>
#include <cstdint>

namespace pixio::jp2 {

class ByteSource {
public:
    // Blocks of 2^31 - 1 bytes or more are refused (DecoderInconsistency).
    ByteSource(const uint8_t* start, size_t length);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    void Skip(size_t bytes);
    // The next bytes as a source of their own; this one moves past them.
    ByteSource Take(size_t bytes);
    // The next two bytes, without moving; 0 when fewer remain.
    uint16_t PeekU16() const;

    const uint8_t* Current() const { return start_ + position_; }
    const uint8_t* Start() const { return start_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return length_ - position_; }
    size_t Length() const { return length_; }
    bool AtEnd() const { return position_ == length_; }

private:
    void Need(size_t bytes) const;

    const uint8_t* start_;
    size_t position_ = 0;
    size_t length_;
};

}  // namespace pixio::jp2
