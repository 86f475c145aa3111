#pragma once
// The adaptive binary arithmetic decoder of JPEG 2000 code-blocks (the MQ
// coder). A context is one byte: its state of the 47-entry probability table
// and its more probable symbol, as one index into the decoder's table.
//
// The decoder is a small value meant to be copied into a local at the start
// of a coding pass and back at its end, so that its registers stay in
// machine registers while the pass runs; every step is inlined.
#include <array>
#include <cstdint>

namespace platform::imaging {

class MqDecoder {
public:
    static constexpr unsigned kContexts = 19;
    static constexpr unsigned kRunLengthContext = 17;
    static constexpr unsigned kUniformContext = 18;
    using Contexts = std::array<uint8_t, kContexts>;

    // Sets every context of a code-block to its initial state.
    static void ResetContexts(Contexts& contexts);

    // Starts decoding a segment. Its bytes must be followed by two 0xFF
    // bytes: the decoder stops there as at a terminating marker and from
    // then on feeds itself ones, so a damaged segment never makes it read
    // past them.
    void Start(const uint8_t* data)
    {
        next_ = data;
        c_ = uint32_t{*next_} << 16;
        ByteIn();
        c_ <<= 7;
        ct_ -= 7;
        a_ = 0x8000;
    }

    __attribute__((always_inline)) unsigned Decode(uint8_t& context)
    {
        const Entry& entry = kEntries[context];
        const uint32_t qe = entry.qe;
        a_ -= qe;
        if ((c_ >> 16) < qe) {
            // The less probable interval was taken, unless the exchange swaps them.
            const unsigned symbol = a_ < qe ? entry.mps : entry.mps ^ 1u;
            context = a_ < qe ? entry.nextMps : entry.nextLps;
            a_ = qe;
            Renormalise();
            return symbol;
        }
        c_ -= qe << 16;
        if (a_ & 0x8000)
            return entry.mps;
        const unsigned symbol = a_ < qe ? entry.mps ^ 1u : entry.mps;
        context = a_ < qe ? entry.nextLps : entry.nextMps;
        Renormalise();
        return symbol;
    }

private:
    // One entry per probability state and more probable symbol (index
    // state * 2 + symbol): the estimate and the entries that follow a more
    // and a less probable symbol, the latter with the symbols swapped where
    // the state says so. Eight bytes, so that a context indexes the table
    // without a multiplication.
    struct alignas(8) Entry {
        uint16_t qe;
        uint8_t mps;
        uint8_t nextMps;
        uint8_t nextLps;
    };
    static const std::array<Entry, 94> kEntries;

    __attribute__((always_inline)) void Renormalise()
    {
        do {
            if (ct_ == 0)
                ByteIn();
            a_ <<= 1;
            c_ <<= 1;
            --ct_;
        } while ((a_ & 0x8000) == 0);
    }

    __attribute__((always_inline)) void ByteIn()
    {
        if (*next_ != 0xFF) {
            ++next_;
            c_ += uint32_t{*next_} << 8;
            ct_ = 8;
            return;
        }
        if (next_[1] > 0x8F) {
            // A marker (or the end of the segment): feed ones from here on.
            c_ += 0xFF00;
            ct_ = 8;
            return;
        }
        ++next_;
        c_ += uint32_t{*next_} << 9;
        ct_ = 7;
    }

    const uint8_t* next_ = nullptr;
    uint32_t a_ = 0;
    uint32_t c_ = 0;
    unsigned ct_ = 0;
};

}  // namespace platform::imaging
