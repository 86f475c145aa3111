#pragma once
// The adaptive binary arithmetic decoder of JPEG 2000 code-blocks (the MQ
// coder): 19 contexts, each a state of the 47-entry probability table and
// its more probable symbol. Reading stops at the end of the segment: from
// there on the decoder sees 0xFF bytes as after a terminating marker, so a
// damaged segment never makes it read past its bytes.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

class MqDecoder {
public:
    static constexpr unsigned kContexts = 19;
    static constexpr unsigned kRunLengthContext = 17;
    static constexpr unsigned kUniformContext = 18;

    // Starts decoding a segment and sets every context to its initial state.
    void Start(const uint8_t* data, size_t length);

    __attribute__((always_inline)) int Decode(unsigned context)
    {
        Context& cx = contexts_[context];
        const State& state = kStates[cx.state];
        const uint32_t qe = state.qe;
        a_ -= qe;
        int symbol;
        if ((c_ >> 16) < qe) {
            // The less probable interval was taken, unless the exchange swaps them.
            if (a_ < qe) {
                symbol = cx.mps;
                cx.state = state.nextMps;
            } else {
                symbol = 1 - cx.mps;
                if (state.switchMps)
                    cx.mps = static_cast<uint8_t>(1 - cx.mps);
                cx.state = state.nextLps;
            }
            a_ = qe;
            Renormalise();
            return symbol;
        }
        c_ -= qe << 16;
        if (a_ & 0x8000)
            return cx.mps;
        if (a_ < qe) {
            symbol = 1 - cx.mps;
            if (state.switchMps)
                cx.mps = static_cast<uint8_t>(1 - cx.mps);
            cx.state = state.nextLps;
        } else {
            symbol = cx.mps;
            cx.state = state.nextMps;
        }
        Renormalise();
        return symbol;
    }

private:
    struct State {
        uint16_t qe;
        uint8_t nextMps;
        uint8_t nextLps;
        uint8_t switchMps;
    };
    struct Context {
        uint8_t state;
        uint8_t mps;
    };
    static const State kStates[47];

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

    uint8_t ByteAt(size_t index) const { return index < length_ ? data_[index] : 0xFF; }
    void ByteIn();

    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    size_t position_ = 0;
    uint32_t a_ = 0;
    uint32_t c_ = 0;
    unsigned ct_ = 0;
    Context contexts_[kContexts] = {};
};

}  // namespace platform::imaging
