#include "CodeBlockDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::imaging {
namespace {

// Flag word bits: the significance of the eight neighbours, the signs of the
// four direct ones, and the coefficient's own state.
constexpr uint16_t kNorth = 1 << 0;
constexpr uint16_t kSouth = 1 << 1;
constexpr uint16_t kWest = 1 << 2;
constexpr uint16_t kEast = 1 << 3;
constexpr uint16_t kNorthWest = 1 << 4;
constexpr uint16_t kNorthEast = 1 << 5;
constexpr uint16_t kSouthWest = 1 << 6;
constexpr uint16_t kSouthEast = 1 << 7;
constexpr uint16_t kNeighbours = 0xFF;
constexpr uint16_t kNorthNegative = 1 << 8;
constexpr uint16_t kSouthNegative = 1 << 9;
constexpr uint16_t kWestNegative = 1 << 10;
constexpr uint16_t kEastNegative = 1 << 11;
constexpr uint16_t kSignificant = 1 << 12;
constexpr uint16_t kVisited = 1 << 13;
constexpr uint16_t kRefined = 1 << 14;
constexpr uint16_t kNegative = 1 << 15;

// Stripe states: a significant coefficient in the stripe (refinement has
// work), a coefficient with a significant neighbour (significance
// propagation has work). Stripes without them are passed over.
constexpr uint8_t kStripeSignificant = 1;
constexpr uint8_t kStripeNeighbours = 2;

// Refinement contexts: the first refinement without and with significant
// neighbours, then every later one.
constexpr unsigned kFirstRefinementContext = 14;
constexpr unsigned kRefinementContext = 16;

// Zero-coding context from the counts of significant horizontal, vertical
// and diagonal neighbours, for LL and LH bands (HL swaps h and v).
constexpr uint8_t ZeroContextLowHigh(unsigned h, unsigned v, unsigned d)
{
    if (h == 2)
        return 8;
    if (h == 1)
        return v >= 1 ? 7 : d >= 1 ? 6 : 5;
    if (v == 2)
        return 4;
    if (v == 1)
        return 3;
    return d >= 2 ? 2 : static_cast<uint8_t>(d);
}

constexpr uint8_t ZeroContextDiagonal(unsigned hv, unsigned d)
{
    if (d >= 3)
        return 8;
    if (d == 2)
        return hv >= 1 ? 7 : 6;
    if (d == 1)
        return hv >= 2 ? 5 : hv == 1 ? 4 : 3;
    return hv >= 2 ? 2 : static_cast<uint8_t>(hv);
}

using ZeroTable = std::array<uint8_t, 256>;

constexpr ZeroTable MakeZeroTable(BandOrientation orientation)
{
    ZeroTable table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        const unsigned h = ((bits & kWest) ? 1 : 0) + ((bits & kEast) ? 1 : 0);
        const unsigned v = ((bits & kNorth) ? 1 : 0) + ((bits & kSouth) ? 1 : 0);
        const unsigned d = ((bits & kNorthWest) ? 1 : 0) + ((bits & kNorthEast) ? 1 : 0) +
                           ((bits & kSouthWest) ? 1 : 0) + ((bits & kSouthEast) ? 1 : 0);
        switch (orientation) {
        case BandOrientation::HL:
            table[bits] = ZeroContextLowHigh(v, h, d);
            break;
        case BandOrientation::HH:
            table[bits] = ZeroContextDiagonal(h + v, d);
            break;
        default:
            table[bits] = ZeroContextLowHigh(h, v, d);
        }
    }
    return table;
}

constexpr ZeroTable kZeroLowHigh = MakeZeroTable(BandOrientation::LL);
constexpr ZeroTable kZeroHighLow = MakeZeroTable(BandOrientation::HL);
constexpr ZeroTable kZeroDiagonal = MakeZeroTable(BandOrientation::HH);

// Sign context and the bit the decoded symbol is xor-ed with, indexed by the
// four direct neighbours' significance (bits 0-3) and signs (bits 4-7).
struct SignContext {
    uint8_t context;
    uint8_t flip;
};

constexpr int Contribution(unsigned index, unsigned significant, unsigned negative)
{
    if (!(index & significant))
        return 0;
    return (index & negative) ? -1 : 1;
}

constexpr std::array<SignContext, 256> MakeSignTable()
{
    std::array<SignContext, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        const int h = std::clamp(Contribution(i, kWest, kWestNegative >> 4) +
                                     Contribution(i, kEast, kEastNegative >> 4), -1, 1);
        const int v = std::clamp(Contribution(i, kNorth, kNorthNegative >> 4) +
                                     Contribution(i, kSouth, kSouthNegative >> 4), -1, 1);
        const int hs = h < 0 ? -h : h;
        // Mirror the negative half onto the positive one, flipping the sign.
        const bool flip = h < 0 || (h == 0 && v < 0);
        const int vs = flip ? -v : v;
        uint8_t context = 0;
        if (hs == 1)
            context = static_cast<uint8_t>(vs == 1 ? 13 : vs == 0 ? 12 : 11);
        else
            context = static_cast<uint8_t>(vs == 0 ? 9 : 10);
        table[i] = {static_cast<uint8_t>(context), static_cast<uint8_t>(flip ? 1 : 0)};
    }
    return table;
}

constexpr std::array<SignContext, 256> kSignTable = MakeSignTable();

// The four flag words of a stripe column read as one 64-bit word: masks
// that test a flag in all four at once.
constexpr uint64_t Lanes(uint16_t flag)
{
    return flag * 0x0001000100010001ull;
}

uint64_t ColumnFlags(const uint16_t* column)
{
    uint64_t lanes;
    std::memcpy(&lanes, column, sizeof lanes);
    return lanes;
}

unsigned SignIndex(uint16_t flags)
{
    return (flags & 0x0F) | ((flags >> 4) & 0xF0);
}

}  // namespace

void CodeBlockDecoder::Reset(const CodeBlockJob& job)
{
    width_ = job.width;
    height_ = job.height;
    stripeCount_ = (height_ + 3) / 4;
    // One stripe of border above and below, one column of border each side.
    columnStride_ = (size_t{width_} + 2) * 4;
    flags_.assign(columnStride_ * (stripeCount_ + 2), 0);
    magnitudes_.assign(flags_.size(), 0);
    stripes_.assign(stripeCount_, 0);
    switch (job.orientation) {
    case BandOrientation::HL:
        zeroContexts_ = kZeroHighLow.data();
        break;
    case BandOrientation::HH:
        zeroContexts_ = kZeroDiagonal.data();
        break;
    default:
        zeroContexts_ = kZeroLowHigh.data();
    }
    mq_.Start(job.data, job.length);
}

size_t CodeBlockDecoder::ColumnIndex(unsigned stripe, unsigned x) const
{
    return (size_t{stripe} + 1) * columnStride_ + (size_t{x} + 1) * 4;
}

void CodeBlockDecoder::Decode(const CodeBlockJob& job, int32_t* out, size_t stride)
{
    Reset(job);
    if (job.bitPlanes == 0 || job.passes == 0) {
        Store(out, stride);
        return;
    }
    unsigned plane = job.bitPlanes - 1;
    CleanupPass(plane);
    // After the first cleanup: significance, refinement, cleanup per plane.
    for (unsigned pass = 1; pass < job.passes; ++pass) {
        const unsigned kind = pass % 3;
        if (kind == 1) {
            if (plane == 0)
                break;
            --plane;
            SignificancePass(plane);
        } else if (kind == 2) {
            RefinementPass(plane);
        } else {
            CleanupPass(plane);
        }
    }
    Store(out, stride);
}

void CodeBlockDecoder::BecomeSignificant(MqDecoder& mq, size_t i, unsigned stripe, unsigned row,
                                         unsigned plane)
{
    uint16_t& flags = flags_[i];
    const SignContext sign = kSignTable[SignIndex(flags)];
    const bool negative = (mq.Decode(sign.context) ^ sign.flip) != 0;
    flags |= kSignificant | (negative ? kNegative : 0);
    magnitudes_[i] = 3u << plane;
    // Rows of a stripe column are adjacent; the row above the first and the
    // one below the last lie in the neighbouring stripes.
    const size_t north = row > 0 ? i - 1 : i - columnStride_ + 3;
    const size_t south = row < 3 ? i + 1 : i + columnStride_ - 3;
    flags_[north] |= kSouth | (negative ? kSouthNegative : 0);
    flags_[south] |= kNorth | (negative ? kNorthNegative : 0);
    flags_[i - 4] |= kEast | (negative ? kEastNegative : 0);
    flags_[i + 4] |= kWest | (negative ? kWestNegative : 0);
    flags_[north - 4] |= kSouthEast;
    flags_[north + 4] |= kSouthWest;
    flags_[south - 4] |= kNorthEast;
    flags_[south + 4] |= kNorthWest;
    stripes_[stripe] |= kStripeSignificant | kStripeNeighbours;
    if (row == 0 && stripe > 0)
        stripes_[stripe - 1] |= kStripeNeighbours;
    if (row == 3 && stripe + 1 < stripeCount_)
        stripes_[stripe + 1] |= kStripeNeighbours;
}

void CodeBlockDecoder::SignificancePass(unsigned plane)
{
    // A local copy of the decoder keeps its registers out of memory.
    MqDecoder mq = mq_;
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        if (!(stripes_[stripe] & kStripeNeighbours))
            continue;
        const unsigned rows = std::min(4u, height_ - stripe * 4);
        for (unsigned x = 0; x < width_; ++x) {
            const size_t column = ColumnIndex(stripe, x);
            if (!(ColumnFlags(&flags_[column]) & Lanes(kNeighbours)))
                continue;
            for (unsigned row = 0; row < rows; ++row) {
                const size_t i = column + row;
                const uint16_t flags = flags_[i];
                if ((flags & kSignificant) || !(flags & kNeighbours))
                    continue;
                if (mq.Decode(zeroContexts_[flags & kNeighbours]))
                    BecomeSignificant(mq, i, stripe, row, plane);
                flags_[i] |= kVisited;
            }
        }
    }
    mq_ = mq;
}

void CodeBlockDecoder::RefinementPass(unsigned plane)
{
    // A local copy of the decoder keeps its registers out of memory.
    MqDecoder mq = mq_;
    const uint32_t step = 1u << plane;
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        if (!(stripes_[stripe] & kStripeSignificant))
            continue;
        const unsigned rows = std::min(4u, height_ - stripe * 4);
        for (unsigned x = 0; x < width_; ++x) {
            const size_t column = ColumnIndex(stripe, x);
            if (!(ColumnFlags(&flags_[column]) & Lanes(kSignificant)))
                continue;
            for (unsigned row = 0; row < rows; ++row) {
                const size_t i = column + row;
                const uint16_t flags = flags_[i];
                if ((flags & (kSignificant | kVisited)) != kSignificant)
                    continue;
                const unsigned context = (flags & kRefined) ? kRefinementContext
                                         : (flags & kNeighbours) ? kFirstRefinementContext + 1
                                                                 : kFirstRefinementContext;
                magnitudes_[i] = mq.Decode(context) ? magnitudes_[i] + step : magnitudes_[i] - step;
                flags_[i] |= kRefined;
            }
        }
    }
    mq_ = mq;
}

void CodeBlockDecoder::CleanupPass(unsigned plane)
{
    // A local copy of the decoder keeps its registers out of memory.
    MqDecoder mq = mq_;
    constexpr uint16_t kQuiet = kSignificant | kVisited | kNeighbours;
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        const unsigned rows = std::min(4u, height_ - stripe * 4);
        for (unsigned x = 0; x < width_; ++x) {
            const size_t column = ColumnIndex(stripe, x);
            unsigned first = 0;
            if (rows == 4 && !(ColumnFlags(&flags_[column]) & Lanes(kQuiet))) {
                // Run-length mode: one symbol for the whole quiet column.
                if (!mq.Decode(MqDecoder::kRunLengthContext))
                    continue;
                first = static_cast<unsigned>(mq.Decode(MqDecoder::kUniformContext)) << 1;
                first |= static_cast<unsigned>(mq.Decode(MqDecoder::kUniformContext));
                BecomeSignificant(mq, column + first, stripe, first, plane);
                ++first;
            }
            for (unsigned row = first; row < rows; ++row) {
                const size_t i = column + row;
                const uint16_t flags = flags_[i];
                if (!(flags & (kSignificant | kVisited)) &&
                    mq.Decode(zeroContexts_[flags & kNeighbours]))
                    BecomeSignificant(mq, i, stripe, row, plane);
            }
            for (unsigned row = 0; row < rows; ++row)
                flags_[column + row] &= static_cast<uint16_t>(~kVisited);
        }
    }
    mq_ = mq;
}

void CodeBlockDecoder::Store(int32_t* out, size_t stride) const
{
    for (unsigned y = 0; y < height_; ++y) {
        int32_t* row = out + y * stride;
        for (unsigned x = 0; x < width_; ++x) {
            const size_t i = ColumnIndex(y / 4, x) + y % 4;
            const auto magnitude = static_cast<int32_t>(magnitudes_[i]);
            row[x] = (flags_[i] & kNegative) ? -magnitude : magnitude;
        }
    }
}

}  // namespace platform::imaging
