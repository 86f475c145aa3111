#include "MqDecoder.h"

namespace platform::imaging {

// Probability estimate, next state after a more and a less probable symbol,
// and whether a less probable symbol swaps the meaning of the symbols.
const MqDecoder::State MqDecoder::kStates[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

void MqDecoder::Start(const uint8_t* data, size_t length)
{
    data_ = data;
    length_ = length;
    position_ = 0;
    for (Context& cx : contexts_)
        cx = {0, 0};
    contexts_[0].state = 4;
    contexts_[kRunLengthContext].state = 3;
    contexts_[kUniformContext].state = 46;
    c_ = uint32_t{ByteAt(0)} << 16;
    ByteIn();
    c_ <<= 7;
    ct_ -= 7;
    a_ = 0x8000;
}

void MqDecoder::ByteIn()
{
    if (ByteAt(position_) != 0xFF) {
        ++position_;
        c_ += uint32_t{ByteAt(position_)} << 8;
        ct_ = 8;
        return;
    }
    const uint8_t next = ByteAt(position_ + 1);
    if (next > 0x8F) {
        // A marker (or the end of the segment): feed ones from here on.
        c_ += 0xFF00;
        ct_ = 8;
        return;
    }
    ++position_;
    c_ += uint32_t{next} << 9;
    ct_ = 7;
}

}  // namespace platform::imaging
