#include "CodeBlockDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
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
static_assert(kVisited == kSignificant << 1 && kRefined == kSignificant << 2,
              "the column tests shift the state bits onto each other");

// Stripe states: a significant coefficient in the stripe (refinement has
// work), a coefficient with a significant neighbour (significance
// propagation has work). Stripes without them are passed over.
constexpr uint32_t kStripeSignificant = 1;
constexpr uint32_t kStripeNeighbours = 2;

// Refinement contexts: the first refinement without and with significant
// neighbours, then every later one, indexed by whether the coefficient was
// refined before (2) and whether it has a significant neighbour (1), so that
// the choice takes no branch.
constexpr uint8_t kRefinementContexts[4] = {14, 15, 16, 16};

// A value word: the sign on top of the magnitude.
constexpr uint32_t kValueNegative = 1u << 31;
constexpr uint32_t kValueMagnitude = kValueNegative - 1;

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

// The four flag words of a stripe column read as one 64-bit word, row 0 in
// the low lane: masks that test a flag in all four at once.
static_assert(std::endian::native == std::endian::little, "stripe columns are read as little-endian words");

constexpr uint64_t Lanes(uint16_t flag)
{
    return flag * 0x0001000100010001ull;
}

uint64_t LoadColumn(const uint16_t* column)
{
    uint64_t lanes;
    std::memcpy(&lanes, column, sizeof lanes);
    return lanes;
}

void StoreColumn(uint16_t* column, uint64_t lanes)
{
    std::memcpy(column, &lanes, sizeof lanes);
}

// The lanes of the rows a stripe of that many rows has.
uint64_t RowLanes(unsigned rows)
{
    return rows >= 4 ? ~uint64_t{0} : (uint64_t{1} << (16 * rows)) - 1;
}

// The significant bit's place of each lane whose row has a significant neighbour.
uint64_t NeighbourLanes(uint64_t lanes)
{
    return (((lanes & Lanes(kNeighbours)) + Lanes(kNeighbours)) & Lanes(kNeighbours + 1)) << 4;
}

// The significant bit's place in the lane of the row below row (none below
// the last row).
uint64_t NextRowLane(unsigned row)
{
    return (uint64_t{kSignificant} << (16 * row)) << 16;
}

// The row of the lowest lane with a bit set.
unsigned LowestRow(uint64_t lanes)
{
    return static_cast<unsigned>(std::countr_zero(lanes)) / 16;
}

unsigned SignIndex(uint16_t flags)
{
    return (flags & 0x0F) | ((flags >> 4) & 0xF0);
}

}  // namespace

struct CodeBlockDecoder::Pass {
    MqDecoder mq;
    MqDecoder::Contexts contexts;
    const uint8_t* zeroContexts;
    uint16_t* flags;
    uint32_t* values;
    // Indexed from -1 to the stripe count, the ends never read.
    uint32_t* stripes;
    size_t columnStride;

    __attribute__((always_inline)) unsigned Decode(unsigned context) { return mq.Decode(contexts[context]); }

    // Whether an insignificant coefficient becomes significant in this plane.
    __attribute__((always_inline)) unsigned DecodeZero(uint16_t flagWord)
    {
        return Decode(zeroContexts[flagWord & kNeighbours]);
    }

    // Decodes the sign of the coefficient at index i (row row of its
    // stripe), marks it significant with the magnitude of its first plane
    // and tells its neighbours.
    __attribute__((always_inline)) void BecomeSignificant(size_t i, unsigned stripe, unsigned row, unsigned plane)
    {
        const uint16_t flagWord = flags[i];
        const SignContext sign = kSignTable[SignIndex(flagWord)];
        const auto negative = static_cast<uint16_t>(Decode(sign.context) ^ sign.flip);
        flags[i] = flagWord | kSignificant;
        values[i] = (uint32_t{negative} << 31) | (3u << plane);
        // Rows of a stripe column are adjacent; the row above the first and
        // the one below the last lie in the neighbouring stripes.
        const size_t north = row > 0 ? i - 1 : i - columnStride + 3;
        const size_t south = row < 3 ? i + 1 : i + columnStride - 3;
        flags[north] |= kSouth | static_cast<uint16_t>(negative << 9);
        flags[south] |= kNorth | static_cast<uint16_t>(negative << 8);
        flags[i - 4] |= kEast | static_cast<uint16_t>(negative << 11);
        flags[i + 4] |= kWest | static_cast<uint16_t>(negative << 10);
        flags[north - 4] |= kSouthEast;
        flags[north + 4] |= kSouthWest;
        flags[south - 4] |= kNorthEast;
        flags[south + 4] |= kNorthWest;
        uint32_t* const own = stripes + stripe;
        own[0] |= kStripeSignificant | kStripeNeighbours;
        if (row == 0)
            own[-1] |= kStripeNeighbours;
        if (row == 3)
            own[1] |= kStripeNeighbours;
    }
};

void CodeBlockDecoder::Reset(const CodeBlockJob& job)
{
    width_ = job.width;
    height_ = job.height;
    stripeCount_ = (height_ + 3) / 4;
    // One stripe of border above and below, one column of border each side.
    columnStride_ = (size_t{width_} + 2) * 4;
    flags_.assign(columnStride_ * (stripeCount_ + 2), 0);
    values_.assign(flags_.size(), 0);
    stripes_.assign(size_t{stripeCount_} + 2, 0);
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
    segment_.assign(job.data, job.data + job.length);
    segment_.insert(segment_.end(), {0xFF, 0xFF});
    mq_.Start(segment_.data());
    MqDecoder::ResetContexts(contexts_);
}

CodeBlockDecoder::Pass CodeBlockDecoder::BeginPass()
{
    return {mq_, contexts_, zeroContexts_, flags_.data(), values_.data(), stripes_.data() + 1, columnStride_};
}

void CodeBlockDecoder::EndPass(const Pass& pass)
{
    mq_ = pass.mq;
    contexts_ = pass.contexts;
}

size_t CodeBlockDecoder::ColumnIndex(unsigned stripe, unsigned x) const
{
    return (size_t{stripe} + 1) * columnStride_ + (size_t{x} + 1) * 4;
}

void CodeBlockDecoder::Decode(const CodeBlockJob& job)
{
    Reset(job);
    if (job.bitPlanes == 0 || job.passes == 0)
        return;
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
}

void CodeBlockDecoder::SignificancePass(unsigned plane)
{
    Pass p = BeginPass();
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        if (!(p.stripes[stripe] & kStripeNeighbours))
            continue;
        const uint64_t rows = RowLanes(height_ - stripe * 4);
        const size_t end = ColumnIndex(stripe, width_);
        for (size_t column = ColumnIndex(stripe, 0); column < end; column += 4) {
            const uint64_t lanes = LoadColumn(p.flags + column);
            // Rows still insignificant, and those of them with a
            // significant neighbour, which are decoded. A row gains one when
            // the row above it becomes significant.
            const uint64_t open = ~lanes & Lanes(kSignificant) & rows;
            uint64_t due = NeighbourLanes(lanes) & open;
            while (due) {
                const unsigned row = LowestRow(due);
                due &= due - 1;
                const size_t i = column + row;
                if (p.DecodeZero(p.flags[i])) {
                    p.BecomeSignificant(i, stripe, row, plane);
                    due |= open & NextRowLane(row);
                }
                p.flags[i] |= kVisited;
            }
        }
    }
    EndPass(p);
}

void CodeBlockDecoder::RefinementPass(unsigned plane)
{
    Pass p = BeginPass();
    const uint32_t step = 1u << plane;
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        if (!(p.stripes[stripe] & kStripeSignificant))
            continue;
        const size_t end = ColumnIndex(stripe, width_);
        for (size_t column = ColumnIndex(stripe, 0); column < end; column += 4) {
            const uint64_t lanes = LoadColumn(p.flags + column);
            // Significant rows not decoded by this plane's significance pass.
            const uint64_t due = lanes & ~(lanes >> 1) & Lanes(kSignificant);
            if (!due)
                continue;
            for (uint64_t left = due; left; left &= left - 1) {
                const size_t i = column + LowestRow(left);
                const uint16_t flags = p.flags[i];
                const unsigned context =
                    kRefinementContexts[((flags & kRefined) ? 2 : 0) | ((flags & kNeighbours) ? 1 : 0)];
                p.values[i] += p.Decode(context) ? step : 0u - step;
            }
            StoreColumn(p.flags + column, lanes | (due << 2));
        }
    }
    EndPass(p);
}

void CodeBlockDecoder::CleanupPass(unsigned plane)
{
    Pass p = BeginPass();
    constexpr uint16_t kQuiet = kSignificant | kVisited | kNeighbours;
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        const unsigned rowCount = std::min(4u, height_ - stripe * 4);
        const uint64_t rows = RowLanes(rowCount);
        const size_t end = ColumnIndex(stripe, width_);
        for (size_t column = ColumnIndex(stripe, 0); column < end; column += 4) {
            const uint64_t lanes = LoadColumn(p.flags + column);
            // Rows neither significant nor decoded by this plane's significance pass.
            uint64_t open = ~(lanes | (lanes >> 1)) & Lanes(kSignificant) & rows;
            if (rowCount == 4 && !(lanes & Lanes(kQuiet))) {
                // Run-length mode: one symbol for the whole quiet column.
                if (!p.Decode(MqDecoder::kRunLengthContext))
                    continue;
                unsigned first = p.Decode(MqDecoder::kUniformContext) << 1;
                first |= p.Decode(MqDecoder::kUniformContext);
                p.BecomeSignificant(column + first, stripe, first, plane);
                // The rows below it are decoded as usual.
                open = first == 3 ? 0 : open << (16 * (first + 1));
            }
            for (; open; open &= open - 1) {
                const unsigned row = LowestRow(open);
                const size_t i = column + row;
                if (p.DecodeZero(p.flags[i]))
                    p.BecomeSignificant(i, stripe, row, plane);
            }
            if (lanes & Lanes(kVisited))
                StoreColumn(p.flags + column, LoadColumn(p.flags + column) & ~Lanes(kVisited));
        }
    }
    EndPass(p);
}

template <typename Value, typename Convert>
void CodeBlockDecoder::StoreAs(Value* out, size_t stride, Convert convert) const
{
    // Stripe by stripe, reading each column's four values together.
    for (unsigned stripe = 0; stripe < stripeCount_; ++stripe) {
        const uint32_t* in = values_.data() + ColumnIndex(stripe, 0);
        Value* rows = out + size_t{stripe} * 4 * stride;
        const unsigned rowCount = std::min(4u, height_ - stripe * 4);
        if (rowCount < 4) {
            for (unsigned row = 0; row < rowCount; ++row)
                for (unsigned x = 0; x < width_; ++x)
                    rows[row * stride + x] = convert(in[4 * size_t{x} + row]);
            continue;
        }
        for (unsigned x = 0; x < width_; ++x, in += 4) {
            rows[x] = convert(in[0]);
            rows[stride + x] = convert(in[1]);
            rows[2 * stride + x] = convert(in[2]);
            rows[3 * stride + x] = convert(in[3]);
        }
    }
}

void CodeBlockDecoder::StoreIntegers(int32_t* out, size_t stride) const
{
    StoreAs(out, stride, [](uint32_t value) {
        const auto half = static_cast<int32_t>((value & kValueMagnitude) >> 1);
        return (value & kValueNegative) ? -half : half;
    });
}

void CodeBlockDecoder::StoreScaled(float* out, size_t stride, float halfStep) const
{
    StoreAs(out, stride, [halfStep](uint32_t value) {
        const float scaled = static_cast<float>(value & kValueMagnitude) * halfStep;
        return (value & kValueNegative) ? -scaled : scaled;
    });
}

}  // namespace platform::imaging
