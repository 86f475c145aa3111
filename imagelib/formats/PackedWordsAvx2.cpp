// The vector version of the four-channel unpack: eight words per step, the
// bytes of big-endian words reversed by one shuffle. This file alone is built
// with -mavx2 and runs only where the processor has it; it includes nothing
// but the kernel's own header.
#include "PackedWordLanes.h"

namespace pixio {
namespace {

struct Avx2Lane {
    using Type = uint32_t __attribute__((vector_size(32)));
    using Bytes = uint8_t __attribute__((vector_size(32)));

    static Type Reverse(Type words)
    {
        const Bytes order = {3,  2,  1,  0,  7,  6,  5,  4,  11, 10, 9,  8,  15, 14, 13, 12,
                             19, 18, 17, 16, 23, 22, 21, 20, 27, 26, 25, 24, 31, 30, 29, 28};
        return std::bit_cast<Type>(__builtin_shuffle(std::bit_cast<Bytes>(words), order));
    }
};

}  // namespace

size_t UnpackFourAvx2(const uint8_t* words, size_t count, bool swapped,
                      const FourChannelShifts& shifts, uint8_t* out)
{
    return UnpackFourLanes<Avx2Lane>(words, count, swapped, shifts, out);
}

}  // namespace pixio
