/*
 * Implements the bounds-checked cursor. Every read first calls Need against the bytes remaining,
 * and only then advances position_. Multi-byte values are decoded big-endian through LoadBE16 and
 * LoadBE32.
 */
#include "ByteSource.h"

#include <cstdint>

#include "ByteOrder.h"
#include "JP2Exception.h"

namespace pixio::jp2 {
namespace {

constexpr size_t kLongestBlock = INT32_MAX;
constexpr int kBlockTooLong = 1;
constexpr int kPastEnd = 1;

}  // namespace

ByteSource::ByteSource(const uint8_t* start, size_t length) : start_(start), length_(length)
{
    if (length >= kLongestBlock)
        throw DecoderInconsistency(kBlockTooLong);
}

void ByteSource::Need(size_t bytes) const
{
    // Comparing with Remaining, rather than adding to position_, cannot overflow.
    if (bytes > Remaining())
        throw ByteInputException(kPastEnd);
}

uint8_t ByteSource::U8()
{
    Need(1);
    return start_[position_++];
}

uint16_t ByteSource::U16()
{
    Need(2);
    const uint16_t value = LoadBE16(Current());
    position_ += 2;
    return value;
}

uint32_t ByteSource::U32()
{
    Need(4);
    const uint32_t value = LoadBE32(Current());
    position_ += 4;
    return value;
}

uint64_t ByteSource::U64()
{
    // The high half is read into a variable first, because the two operands of | may be evaluated
    // in either order.
    const uint64_t high = U32();
    return (high << 32) | U32();
}

void ByteSource::Skip(size_t bytes)
{
    Need(bytes);
    position_ += bytes;
}

ByteSource ByteSource::Take(size_t bytes)
{
    Need(bytes);
    ByteSource part(Current(), bytes);
    position_ += bytes;
    return part;
}

uint16_t ByteSource::PeekU16() const
{
    return Remaining() >= 2 ? LoadBE16(Current()) : 0;
}

}  // namespace pixio::jp2
