// Huffman decoding of JPEG blocks (ITU-T T.81 F.2.2 and G.1.2).
#include "JpegHuffmanDecode.h"

#include <bit>
#include <cstring>

#include "JpegBlock.h"

namespace platform::imaging {
namespace {

// The predictor plus a difference, kept to 16 bits as the coefficients are
// (valid data never leaves that range; corrupt data wraps instead of
// overflowing).
int AddDifference(int predictor, int difference)
{
    return static_cast<int16_t>(static_cast<uint16_t>(predictor + difference));
}

// The coefficient entries of one code: every prefix that begins with the
// code and holds all of its symbol's value bits.
void FillCoefficientEntries(JpegHuffmanDecodeTable& table, int32_t code, int length, uint8_t symbol)
{
    constexpr int kBits = JpegHuffmanDecodeTable::kCoefficientBits;
    const int size = symbol & 15;
    if (length + size > kBits)
        return;
    const int spread = kBits - length;
    for (int tail = 0; tail < (1 << spread); ++tail) {
        const int value = ExtendJpegValue(tail >> (spread - size), size);
        table.coefficient[(code << spread) | tail] =
            static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | static_cast<uint32_t>(symbol) << 8 |
                                 static_cast<uint32_t>(length + size));
    }
}

}  // namespace

void JpegBitReader::Reset(const uint8_t* data, const uint8_t* end)
{
    next_ = data;
    end_ = end;
    bits_ = 0;
    count_ = 0;
    phantom_ = 0;
    atMarker_ = data >= end;
}

void JpegBitReader::Refill()
{
    // The common case: eight bytes ahead, none of them 0xFF, so no stuffed
    // byte and no marker among them: the whole bytes that fit go in at once.
    if (!atMarker_ && end_ - next_ >= 8) {
        uint64_t word;
        std::memcpy(&word, next_, 8);
        const uint64_t inverted = ~word;
        const bool anyFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!anyFF) {
            const int bytes = (64 - count_) / 8;
            const int filled = count_ + 8 * bytes;
            const uint64_t kept = filled == 64 ? ~uint64_t{0} : ~(~uint64_t{0} >> filled);
            bits_ |= (__builtin_bswap64(word) >> count_) & kept;
            count_ = filled;
            next_ += bytes;
            atMarker_ = next_ >= end_;
            return;
        }
    }
    while (count_ <= 56) {
        unsigned byte = 0;
        if (atMarker_) {
            phantom_ += 8;
        } else if (next_[0] != 0xFF) {
            byte = *next_++;
        } else if (next_ + 1 < end_ && next_[1] == 0x00) {
            // A stuffed zero after a data byte of 0xFF.
            byte = 0xFF;
            next_ += 2;
        } else {
            atMarker_ = true;
            phantom_ += 8;
        }
        bits_ |= static_cast<uint64_t>(byte) << (56 - count_);
        count_ += 8;
        if (next_ >= end_)
            atMarker_ = true;
    }
}

bool BuildJpegHuffmanDecodeTable(const uint8_t counts[16], const uint8_t* values,
                                 JpegHuffmanDecodeTable& table)
{
    std::memset(table.fast, 0, sizeof table.fast);
    std::memset(table.coefficient, 0, sizeof table.coefficient);
    int total = 0;
    int32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        table.valueOffset[length] = total - code;
        table.maxCode[length] = count ? code + count - 1 : -1;
        if (total + count > 256 || code + count > (1 << length))
            return false;
        for (int i = 0; i < count; ++i, ++code) {
            FillCoefficientEntries(table, code, length, values[total + i]);
            if (length > JpegHuffmanDecodeTable::kFastBits)
                continue;
            // Every prefix that begins with this code.
            const int spread = JpegHuffmanDecodeTable::kFastBits - length;
            const uint16_t entry = static_cast<uint16_t>((length << 8) | values[total + i]);
            for (int tail = 0; tail < (1 << spread); ++tail)
                table.fast[(code << spread) | tail] = entry;
        }
        total += count;
        code <<= 1;
    }
    table.maxCode[0] = -1;
    table.maxCode[17] = INT32_MAX;
    table.valueOffset[0] = 0;
    std::memset(table.values, 0, sizeof table.values);
    std::memcpy(table.values, values, static_cast<size_t>(total));
    return true;
}

bool DecodeHuffman8x8(JpegBitReader& reader, const JpegHuffmanDecodeTable& dc,
                      const JpegHuffmanDecodeTable& ac, int& dcPredictor, int16_t* block)
{
    const int size = DecodeJpegSymbol(reader, dc);
    if (size < 0 || size > 16)
        return false;
    dcPredictor = AddDifference(dcPredictor, reader.Receive(size));
    block[0] = static_cast<int16_t>(dcPredictor);
    for (int k = 1; k < kJpegBlockSize; ++k) {
        // Most codes and their value bits are one lookup.
        const int32_t entry = ac.coefficient[reader.Peek(JpegHuffmanDecodeTable::kCoefficientBits)];
        int symbol = (entry >> 8) & 0xFF;
        int value = entry >> 16;
        if (entry) {
            reader.Consume(entry & 0xFF);
        } else {
            symbol = DecodeJpegSymbol(reader, ac);
            if (symbol < 0)
                return false;
            value = reader.Receive(symbol & 15);
        }
        const int run = symbol >> 4;
        if ((symbol & 15) == 0) {
            if (run != 15)
                return true;  // end of block
            k += 15;
            continue;
        }
        k += run;
        if (k >= kJpegBlockSize)
            return false;
        block[kJpegNaturalOrder[k]] = static_cast<int16_t>(value);
    }
    return true;
}

bool DecodeHuffman8x8DCFirst(JpegBitReader& reader, const JpegHuffmanDecodeTable& dc,
                             int& dcPredictor, int shift, int16_t* block)
{
    const int size = DecodeJpegSymbol(reader, dc);
    if (size < 0 || size > 16)
        return false;
    dcPredictor = AddDifference(dcPredictor, reader.Receive(size));
    block[0] = static_cast<int16_t>(static_cast<unsigned>(dcPredictor) << shift);
    return true;
}

void DecodeHuffman8x8DCRefine(JpegBitReader& reader, int shift, int16_t* block)
{
    if (reader.GetBits(1))
        block[0] = static_cast<int16_t>(block[0] | (1 << shift));
}

bool DecodeHuffman8x8ACFirst(JpegBitReader& reader, const JpegHuffmanDecodeTable& ac,
                             int spectralStart, int spectralEnd, int shift,
                             unsigned& endOfBandRun, int16_t* block)
{
    if (endOfBandRun > 0) {
        --endOfBandRun;
        return true;
    }
    for (int k = spectralStart; k <= spectralEnd; ++k) {
        const int symbol = DecodeJpegSymbol(reader, ac);
        if (symbol < 0)
            return false;
        const int run = symbol >> 4;
        const int bits = symbol & 15;
        if (bits == 0) {
            if (run != 15) {
                // End of band, this block and 2^run - 1 + extra bits more.
                endOfBandRun = (1u << run) - 1;
                if (run)
                    endOfBandRun += reader.GetBits(run);
                return true;
            }
            k += 15;
            continue;
        }
        k += run;
        if (k > spectralEnd)
            return false;
        const int value = reader.Receive(bits);
        block[kJpegNaturalOrder[k]] = static_cast<int16_t>(static_cast<unsigned>(value) << shift);
    }
    return true;
}

namespace {

// A correction bit for a coefficient that is already non-zero: it moves
// away from zero by the bit's weight when the bit is set and the
// coefficient does not have it yet.
void RefineNonZero(JpegBitReader& reader, int16_t& coefficient, int bit)
{
    if (reader.GetBits(1) && (coefficient & bit) == 0)
        coefficient = static_cast<int16_t>(coefficient >= 0 ? coefficient + bit : coefficient - bit);
}

// The correction bits of the non-zero coefficients at zig-zag positions
// from k to end, found by their bits in the block's mask.
void RefineNonZeros(JpegBitReader& reader, int16_t* block, int k, int end, int bit)
{
    if (k > end)
        return;
    const uint64_t upTo = end == 63 ? ~uint64_t{0} : (uint64_t{1} << (end + 1)) - 1;
    const uint64_t band = upTo & ~((uint64_t{1} << k) - 1);
    for (uint64_t nonZero = NonZeroZigzag(block) & band; nonZero; nonZero &= nonZero - 1)
        RefineNonZero(reader, block[kJpegNaturalOrder[std::countr_zero(nonZero)]], bit);
}

}  // namespace

bool DecodeHuffman8x8ACRefine(JpegBitReader& reader, const JpegHuffmanDecodeTable& ac,
                              int spectralStart, int spectralEnd, int shift,
                              unsigned& endOfBandRun, int16_t* block)
{
    const int bit = 1 << shift;
    int k = spectralStart;
    if (endOfBandRun == 0) {
        for (; k <= spectralEnd; ++k) {
            const int symbol = DecodeJpegSymbol(reader, ac);
            if (symbol < 0)
                return false;
            int run = symbol >> 4;
            int newValue = 0;
            if ((symbol & 15) != 0) {
                // A new coefficient of magnitude 1 at the bit's weight.
                newValue = reader.GetBits(1) ? bit : -bit;
            } else if (run != 15) {
                endOfBandRun = 1u << run;
                if (run)
                    endOfBandRun += reader.GetBits(run);
                break;
            }
            // Skip run zero coefficients, refining the non-zero ones passed.
            for (; k <= spectralEnd; ++k) {
                int16_t& coefficient = block[kJpegNaturalOrder[k]];
                if (coefficient != 0)
                    RefineNonZero(reader, coefficient, bit);
                else if (--run < 0)
                    break;
            }
            if (newValue != 0) {
                if (k > spectralEnd)
                    return false;
                block[kJpegNaturalOrder[k]] = static_cast<int16_t>(newValue);
            }
        }
    }
    if (endOfBandRun > 0) {
        // The rest of the band is in an end-of-band run: only the
        // non-zero coefficients take a correction bit.
        RefineNonZeros(reader, block, k, spectralEnd, bit);
        --endOfBandRun;
    }
    return true;
}

}  // namespace platform::imaging
