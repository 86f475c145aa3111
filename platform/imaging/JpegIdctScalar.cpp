// The plain version of the inverse DCT, in unsigned 32-bit (modular)
// arithmetic as the vector versions' lanes. Each pass transforms all
// columns (then all rows) at once on rows of values side by side, written
// as short loops that the compiler turns into vector code of the target's
// baseline instructions; a transposition between the passes and one after
// them bring the values into place. A block of the DC term alone is flat
// and skips the transform; a block whose terms all lie in its top left
// quarter transforms four columns and skips the zero terms' products.
#include <algorithm>
#include <cstring>

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

// N 32-bit values with the operators the shared transform uses, each
// applied to all N.
template <int N>
struct Lanes {
    uint32_t v[N];

    Lanes operator+(const Lanes& o) const
    {
        Lanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = v[i] + o.v[i];
        return r;
    }
    Lanes operator-(const Lanes& o) const
    {
        Lanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = v[i] - o.v[i];
        return r;
    }
    Lanes operator*(int32_t c) const
    {
        Lanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = v[i] * static_cast<uint32_t>(c);
        return r;
    }
};

// One pass over N columns (or rows) side by side whose terms past the
// first kTerms are zero (the compiler drops their products), each output
// rounded and shifted down by bits as a signed number.
template <int kTerms, int N>
void Pass(const Lanes<N>* in, Lanes<N> out[8], int bits)
{
    Lanes<N> terms[8] = {};
    for (int i = 0; i < kTerms; ++i)
        terms[i] = in[i];
    InverseTransform8(terms, out);
    for (int row = 0; row < 8; ++row)
        for (uint32_t& value : out[row].v)
            value = static_cast<uint32_t>(static_cast<int32_t>(value + (1u << (bits - 1))) >> bits);
}

// The first kRows rows of in, N values each, as N rows of kRows values.
template <int kRows, int N>
void Transpose(const Lanes<N>* in, Lanes<kRows>* out)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < kRows; ++j)
            out[i].v[j] = in[j].v[i];
}

// The dequantised terms of rows 0 to kRows - 1 and columns 0 to N - 1.
template <int kRows, int N>
void Dequantise(const int16_t* block, const uint16_t* quant, Lanes<N>* rows)
{
    for (int row = 0; row < kRows; ++row)
        for (int i = 0; i < N; ++i)
            rows[row].v[i] = static_cast<uint32_t>(block[row * 8 + i] * int32_t{quant[row * 8 + i]});
}

uint8_t Saturate(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value + 128, 0, 255));
}

// The block's coefficients as sixteen words of four: row r is words 2 r
// (columns 0 to 3) and 2 r + 1.
void Words(const int16_t* block, uint64_t words[16])
{
    std::memcpy(words, block, 16 * sizeof words[0]);
}

bool OnlyDc(const uint64_t words[16])
{
    uint64_t any = words[0] & ~uint64_t{0xFFFF};
    for (int i = 1; i < 16; ++i)
        any |= words[i];
    return any == 0;
}

// True when every term outside the top left 4 x 4 quarter is zero, as in
// most blocks of real pictures.
bool InQuarter(const uint64_t words[16])
{
    uint64_t any = words[1] | words[3] | words[5] | words[7];
    for (int i = 8; i < 16; ++i)
        any |= words[i];
    return any == 0;
}

void StoreSamples(const Lanes<8> rows[8], uint8_t* out, ptrdiff_t stride)
{
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 8; ++i)
            out[row * stride + i] = Saturate(static_cast<int32_t>(rows[row].v[i]));
}

// The block of the DC term alone: every sample is the transform's value at
// any position, the DC term times the steps of both passes' scale.
void StoreFlat(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    const uint32_t column = static_cast<uint32_t>(block[0] * int32_t{quant[0]}) << kIdctPassBits;
    const uint8_t sample = Saturate(static_cast<int32_t>(column + 16u) >> 5);
    for (int row = 0; row < 8; ++row)
        std::memset(out + row * stride, sample, 8);
}

}  // namespace

// Flattened, so that each pass's transform is inlined with its zero terms.
[[gnu::flatten]] void DctQuantInv8x8Scalar(const int16_t* block, const uint16_t* quant, uint8_t* out,
                                            ptrdiff_t stride)
{
    uint64_t words[16];
    Words(block, words);
    if (OnlyDc(words)) {
        StoreFlat(block, quant, out, stride);
        return;
    }
    constexpr int kColumnBits = kIdctConstBits - kIdctPassBits;
    constexpr int kRowBits = kIdctConstBits + kIdctPassBits + 3;
    Lanes<8> columns[8], rows[8], samples[8];
    if (InQuarter(words)) {
        // Four columns of four terms, then eight rows of four terms.
        Lanes<4> quarter[8], quarterOut[8];
        Dequantise<4>(block, quant, quarter);
        Pass<4>(quarter, quarterOut, kColumnBits);
        Transpose<8>(quarterOut, rows);
        Pass<4>(rows, columns, kRowBits);
    } else {
        // Eight columns of eight terms (the rows' values are the columns
        // side by side), then, transposed, eight rows of eight.
        Dequantise<8>(block, quant, samples);
        Pass<8>(samples, rows, kColumnBits);
        Transpose<8>(rows, samples);
        Pass<8>(samples, columns, kRowBits);
    }
    Transpose<8>(columns, samples);
    StoreSamples(samples, out, stride);
}

}  // namespace platform::imaging
