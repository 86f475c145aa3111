// The vector version of the four-channel unpack: eight words per step, the
// bytes of big-endian words reversed by one shuffle. This file alone is built
// with -mavx2 and runs only where the processor has it; it includes nothing
// but the kernel's own header and the processor's intrinsics.
#include <immintrin.h>

#include "PackedWordLanes.h"

namespace pixio {
namespace {

struct Avx2Lane {
    using Type = uint32_t __attribute__((vector_size(32)));

    // The byte shuffle works within each 16-byte half, as word reversal needs.
    static Type Reverse(Type words)
    {
        const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                               3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        return std::bit_cast<Type>(_mm256_shuffle_epi8(std::bit_cast<__m256i>(words), order));
    }
};

}  // namespace

size_t UnpackFourAvx2(const uint8_t* words, size_t count, bool swapped,
                      const FourChannelShifts& shifts, uint8_t* out)
{
    return UnpackFourLanes<Avx2Lane>(words, count, swapped, shifts, out);
}

}  // namespace pixio
