#pragma once
// EBCOT decoding of one JPEG 2000 code-block: the significance propagation,
// magnitude refinement and cleanup passes over stripes of four rows, read
// with the MQ decoder. Each coefficient is decoded with one fraction bit
// (twice the value, plus half a step where bit-planes were left out), and
// stored halved (reversible data) or scaled by half the quantisation step
// (irreversible data).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MqDecoder.h"

namespace platform::imaging {

// Sub-band orientation, which picks the significance contexts.
enum class BandOrientation { LL = 0, HL = 1, LH = 2, HH = 3 };

struct CodeBlockJob {
    const uint8_t* data;
    size_t length;
    unsigned width;
    unsigned height;
    // Magnitude bit-planes held by the block (band planes less the missing
    // most significant ones); at most kMaxBitPlanes.
    unsigned bitPlanes;
    // Coding passes present, starting with the cleanup of the top plane; at
    // most 3 x bitPlanes - 2.
    unsigned passes;
    BandOrientation orientation;
};

class CodeBlockDecoder {
public:
    static constexpr unsigned kMaxSide = 1024;
    static constexpr unsigned kMaxBitPlanes = 29;

    // Decodes a code-block; the job must respect the limits above (the
    // caller checks them against the codestream). The result stays here
    // until one of the stores below writes it out.
    void Decode(const CodeBlockJob& job);
    // Writes the coefficients of reversible data into out, rows stride
    // values apart: the integer values, rounded towards zero as the
    // magnitudes were truncated.
    void StoreIntegers(int32_t* out, size_t stride) const;
    // Writes the coefficients of irreversible data: twice the value times
    // halfStep (half the quantisation step).
    void StoreScaled(float* out, size_t stride, float halfStep) const;

private:
    // A coding pass's working state, held in locals while the pass runs.
    struct Pass;

    void Reset(const CodeBlockJob& job);
    Pass BeginPass();
    void EndPass(const Pass& pass);
    // Index of the flag word and value of the top row of a stripe column.
    size_t ColumnIndex(unsigned stripe, unsigned x) const;
    void SignificancePass(unsigned plane);
    void RefinementPass(unsigned plane);
    void CleanupPass(unsigned plane);
    template <typename Value, typename Convert>
    void StoreAs(Value* out, size_t stride, Convert convert) const;

    MqDecoder mq_;
    MqDecoder::Contexts contexts_{};
    const uint8_t* zeroContexts_ = nullptr;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned stripeCount_ = 0;
    size_t columnStride_ = 0;
    // One flag word and one value per coefficient, stored stripe by stripe
    // and within a stripe column by column, the four rows of a column side
    // by side (so that one 64-bit read tests a whole column), with a border
    // stripe above and below and a border column each side, so that
    // neighbours are read and marked without bounds checks.
    std::vector<uint16_t> flags_;
    // Sign (top bit) and magnitude, twice the value plus half of the lowest
    // plane decoded.
    std::vector<uint32_t> values_;
    // Per stripe of four rows, which passes have work in it.
    std::vector<uint32_t> stripes_;
    // The block's bytes followed by the two 0xFF bytes the MQ decoder stops at.
    std::vector<uint8_t> segment_;
};

}  // namespace platform::imaging
