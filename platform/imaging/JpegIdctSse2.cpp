// The SSE2 version of the inverse DCT: a block is eight rows of two vectors
// of four 32-bit lanes. The column pass transforms four columns at once, the
// block is transposed, the row pass transforms four rows at once, and a
// second transposition brings the samples back into rows. Each pass takes
// the paired transform (JpegIdctKernels.h) where the block's values allow
// it, the shared transform's 32-bit multiplies otherwise.
#include "JpegIdctKernels.h"
#include "Sse2Lanes.h"

namespace platform::imaging {
namespace {

using sse2::Block;
using sse2::Lanes;

// Eight coefficients times their steps, exactly (the high words of the
// signed multiply corrected for steps of 2^15 and more).
void Dequantise(const int16_t* block, const uint16_t* quant, Lanes& left, Lanes& right)
{
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant));
    const __m128i low = _mm_mullo_epi16(c, q);
    const __m128i high = _mm_add_epi16(_mm_mulhi_epi16(c, q), _mm_and_si128(c, _mm_srai_epi16(q, 15)));
    left.v = _mm_unpacklo_epi16(low, high);
    right.v = _mm_unpackhi_epi16(low, high);
}

bool OnlyDc(const int16_t* block)
{
    const __m128i* words = reinterpret_cast<const __m128i*>(block);
    __m128i any = _mm_and_si128(_mm_loadu_si128(words), _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1));
    for (int row = 1; row < 8; ++row)
        any = _mm_or_si128(any, _mm_loadu_si128(words + row));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// The flat block of the DC term alone, as the plain version's flat column
// and flat row give it.
void StoreFlat(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    const uint32_t dc = static_cast<uint32_t>(block[0] * int32_t{quant[0]});
    const int32_t column = static_cast<int32_t>(dc << kIdctPassBits);
    const int32_t value = (static_cast<int32_t>(static_cast<uint32_t>(column) + 16u) >> 5) + 128;
    const uint8_t sample = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    const __m128i samples = _mm_set1_epi8(static_cast<char>(sample));
    for (int row = 0; row < 8; ++row)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + row * stride), samples);
}

// The word operations the paired transform takes: a lane of (low word of
// a, low word of b), and its multiply-add by two constants.
struct PairedOps {
    using Value = Lanes;
    static __m128i PairOf(Lanes a, Lanes b)
    {
        return _mm_or_si128(_mm_and_si128(a.v, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(b.v, 16));
    }
    static Lanes MultiplyAdd(__m128i pairs, int16_t first, int16_t second)
    {
        const auto weights = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                                  static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
        return {_mm_madd_epi16(pairs, _mm_set1_epi32(weights))};
    }
};

// Each value + 2^14 or-ed into accumulated: a value outside -2^14 ...
// 2^14 - 1 sets a bit above the low 15.
__m128i OutsidePairedRange(__m128i accumulated, const Block& b)
{
    const __m128i offset = _mm_set1_epi32(1 << 14);
    for (int i = 0; i < 8; ++i)
        accumulated = _mm_or_si128(accumulated, _mm_or_si128(_mm_add_epi32(b.left[i].v, offset),
                                                             _mm_add_epi32(b.right[i].v, offset)));
    return accumulated;
}

bool WithinPairedRange(__m128i accumulated)
{
    const __m128i high = _mm_and_si128(accumulated, _mm_set1_epi32(~0x7FFF));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}

// One pass over both halves, descaled by bits: the paired transform when
// every input is in its range, else the shared one.
void TransformPass(Block& b, int bits, bool paired)
{
    Lanes result[8];
    for (Lanes* half : {b.left, b.right}) {
        if (paired)
            PairedTransform8<PairedOps>(half, result);
        else
            InverseTransform8(half, result);
        for (int i = 0; i < 8; ++i)
            half[i] = sse2::Descale(result[i], bits);
    }
}

void StoreRows(const Block& b, uint8_t* out, ptrdiff_t stride)
{
    const __m128i shift = _mm_set1_epi32(128);
    for (int row = 0; row < 8; row += 2) {
        const __m128i upper = _mm_packs_epi32(_mm_add_epi32(b.left[row].v, shift), _mm_add_epi32(b.right[row].v, shift));
        const __m128i lower =
            _mm_packs_epi32(_mm_add_epi32(b.left[row + 1].v, shift), _mm_add_epi32(b.right[row + 1].v, shift));
        const __m128i bytes = _mm_packus_epi16(upper, lower);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + row * stride), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (row + 1) * stride), _mm_unpackhi_epi64(bytes, bytes));
    }
}

}  // namespace

void DctQuantInv8x8Sse2(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    if (OnlyDc(block)) {
        StoreFlat(block, quant, out, stride);
        return;
    }
    Block b;
    for (int row = 0; row < 8; ++row)
        Dequantise(block + 8 * row, quant + 8 * row, b.left[row], b.right[row]);
    __m128i outside = OutsidePairedRange(_mm_setzero_si128(), b);
    TransformPass(b, kIdctConstBits - kIdctPassBits, WithinPairedRange(outside));
    outside = OutsidePairedRange(outside, b);
    sse2::Transpose(b);
    TransformPass(b, kIdctConstBits + kIdctPassBits + 3, WithinPairedRange(outside));
    sse2::Transpose(b);
    StoreRows(b, out, stride);
}

}  // namespace platform::imaging
