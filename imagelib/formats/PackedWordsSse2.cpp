// The SSE2 version of the four-channel unpack: four words per step, the
// bytes of big-endian words reversed by swapping the bytes of each half and
// then the halves.
#include <emmintrin.h>

#include "PackedWordLanes.h"

namespace pixio {
namespace {

struct Sse2Lane {
    using Type = uint32_t __attribute__((vector_size(16)));

    static Type Reverse(Type words)
    {
        const __m128i v = std::bit_cast<__m128i>(words);
        const __m128i bytesSwapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const __m128i reversed = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bytesSwapped, _MM_SHUFFLE(2, 3, 0, 1)),
                                                     _MM_SHUFFLE(2, 3, 0, 1));
        return std::bit_cast<Type>(reversed);
    }
};

}  // namespace

size_t UnpackFourSse2(const uint8_t* words, size_t count, bool swapped,
                      const FourChannelShifts& shifts, uint8_t* out)
{
    return UnpackFourLanes<Sse2Lane>(words, count, swapped, shifts, out);
}

}  // namespace pixio
