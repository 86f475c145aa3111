#pragma once
// EBCOT decoding of one JPEG 2000 code-block: the significance propagation,
// magnitude refinement and cleanup passes over stripes of four rows, read
// with the MQ decoder. The result is each coefficient in two's complement
// with one fraction bit (twice the value, plus half a step where bit-planes
// were left out), which the caller halves (reversible data) or scales by
// half the quantisation step (irreversible data).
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

    // Decodes into out, rows stride values apart. The job must respect the
    // limits above (the caller checks them against the codestream).
    void Decode(const CodeBlockJob& job, int32_t* out, size_t stride);

private:
    void Reset(const CodeBlockJob& job);
    void SignificancePass(unsigned plane);
    void RefinementPass(unsigned plane);
    void CleanupPass(unsigned plane);
    // Decodes the sign of the coefficient at flag index i (row row of its
    // stripe), marks it significant with the magnitude of its first plane
    // and tells its neighbours.
    void BecomeSignificant(MqDecoder& mq, size_t i, unsigned stripe, unsigned row, unsigned plane);
    // Index of the flag word of the top row of a stripe column.
    size_t ColumnIndex(unsigned stripe, unsigned x) const;
    void Store(int32_t* out, size_t stride) const;

    MqDecoder mq_;
    const uint8_t* zeroContexts_ = nullptr;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned stripeCount_ = 0;
    size_t columnStride_ = 0;
    // One flag word and one magnitude per coefficient, stored stripe by
    // stripe and within a stripe column by column, the four rows of a
    // column side by side (so that one 64-bit read tests a whole column),
    // with a border stripe above and below and a border column each side.
    std::vector<uint16_t> flags_;
    std::vector<uint32_t> magnitudes_;
    // Per stripe of four rows, which passes have work in it.
    std::vector<uint8_t> stripes_;
};

}  // namespace platform::imaging
