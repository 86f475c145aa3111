// The plain versions of the chroma up-sampling rows.
#include "JpegUpsample.h"

#include "JpegUpsampleKernels.h"

namespace platform::imaging {
namespace {

// Writes each input sample twice; a width of zero or less writes nothing.
void ReplicateRow(const uint8_t* in, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x)
        out[2 * x] = out[2 * x + 1] = in[x];
}

}  // namespace

// Even outputs are (3 x in[x] + in[x - 1] + 1) >> 2 and odd ones (3 x in[x] + in[x + 1] + 2) >> 2.
// With 10, 20 and 40 around x they are 17 and 25. The rounding depends only on whether the output
// is even or odd, so vector versions can hand over their tail at any x.
void SampleUpH2V1Columns(const uint8_t* in, int from, int to, uint8_t* out)
{
    // 16-bit values, so that the compiler's vector code holds eight or
    // more columns at a time.
    for (int x = from; x < to; ++x) {
        // At most 765 + 255 + 2 = 1022, which fits 16 bits.
        const auto here = static_cast<uint16_t>(in[x] * 3);
        out[2 * x] = static_cast<uint8_t>((here + in[x - 1] + 1) >> 2);
        out[2 * x + 1] = static_cast<uint8_t>((here + in[x + 1] + 2) >> 2);
    }
}

void SampleUpH2V1RowScalar(const uint8_t* in, int width, uint8_t* out)
{
    SampleUpH2V1RowWith(in, width, out, SampleUpH2V1Columns);
}

void SampleUpH2V1RowWith(const uint8_t* in, int width, uint8_t* out, H2V1Columns middle)
{
    // Widths 1 and 2 are replicated. At width 1, out[1] would otherwise read in[1], past the row.
    if (width <= 2) {
        ReplicateRow(in, width, out);
        return;
    }
    // The missing left neighbour is the edge sample itself: (4 x in[0] + 1) >> 2 is in[0]. The
    // last odd output works the same way.
    out[0] = in[0];
    out[1] = static_cast<uint8_t>((in[0] * 3 + in[1] + 2) >> 2);
    // Covers columns 1 to width - 2, whose neighbours in[0] to in[width - 1] all lie in the row.
    middle(in, 1, width - 1, out);
    const int last = width - 1;
    out[2 * last] = static_cast<uint8_t>((in[last] * 3 + in[last - 1] + 1) >> 2);
    out[2 * last + 1] = in[last];
}

// With c = 3 x near + far per column, even outputs are (3 c[x] + c[x - 1] + 8) >> 4 and odd ones
// (3 c[x] + c[x + 1] + 7) >> 4. With near 100 and far 20 throughout, c = 320 and both outputs are
// 80.
void SampleUpH2V2Columns(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out)
{
    // Column sums of the vertical filter, scaled by 4; the horizontal step
    // then scales by 4 again. All of it fits 16 bits.
    for (int x = from; x < to; ++x) {
        const auto previous = static_cast<uint16_t>(near[x - 1] * 3 + far[x - 1]);
        const auto here = static_cast<uint16_t>(near[x] * 3 + far[x]);
        const auto next = static_cast<uint16_t>(near[x + 1] * 3 + far[x + 1]);
        out[2 * x] = static_cast<uint8_t>((here * 3 + previous + 8) >> 4);
        out[2 * x + 1] = static_cast<uint8_t>((here * 3 + next + 7) >> 4);
    }
}

void SampleUpH2V2RowScalar(const uint8_t* near, const uint8_t* far, int width, uint8_t* out)
{
    SampleUpH2V2RowWith(near, far, width, out, SampleUpH2V2Columns);
}

void SampleUpH2V2RowWith(const uint8_t* near, const uint8_t* far, int width, uint8_t* out, H2V2Columns middle)
{
    if (width <= 2) {
        ReplicateRow(near, width, out);
        return;
    }
    // At the left edge the column sum stands in for its own missing left neighbour, so out[0] is
    // (4 x first + 8) >> 4.
    const int first = near[0] * 3 + far[0];
    out[0] = static_cast<uint8_t>((first * 4 + 8) >> 4);
    out[1] = static_cast<uint8_t>((first * 3 + near[1] * 3 + far[1] + 7) >> 4);
    middle(near, far, 1, width - 1, out);
    const int last = width - 1;
    const int here = near[last] * 3 + far[last];
    out[2 * last] = static_cast<uint8_t>((here * 3 + near[last - 1] * 3 + far[last - 1] + 8) >> 4);
    // The right edge uses itself as the missing right neighbour, with the odd output's rounding of
    // 7.
    out[2 * last + 1] = static_cast<uint8_t>((here * 4 + 7) >> 4);
}

namespace {

// The whole horizontal rows of each version, which differ only in their
// middle columns.
template <H2V1Columns middle>
void SampleUpH2V1RowOf(const uint8_t* in, int width, uint8_t* out)
{
    // The template argument fixes the middle columns, so each instantiation is a plain function
    // with the H2V1RowKernel signature for the version table.
    SampleUpH2V1RowWith(in, width, out, middle);
}

template <H2V2Columns middle>
void SampleUpH2V2RowOf(const uint8_t* near, const uint8_t* far, int width, uint8_t* out)
{
    SampleUpH2V2RowWith(near, far, width, out, middle);
}

constexpr KernelVersions<H2V1RowKernel> kH2V1Versions =
    STROBIX_KERNEL_VERSIONS(SampleUpH2V1RowScalar,
                            SampleUpH2V1RowOf<SampleUpH2V1ColumnsSse2>,
                            SampleUpH2V1RowOf<SampleUpH2V1ColumnsAvx2>);
constexpr KernelVersions<H2V2RowKernel> kH2V2Versions =
    STROBIX_KERNEL_VERSIONS(SampleUpH2V2RowScalar,
                            SampleUpH2V2RowOf<SampleUpH2V2ColumnsSse2>,
                            SampleUpH2V2RowOf<SampleUpH2V2ColumnsAvx2>);
// The vertical row has no edge columns, so its versions go into the table as they stand.
constexpr KernelVersions<H1V2RowKernel> kH1V2Versions =
    STROBIX_KERNEL_VERSIONS(SampleUpH1V2RowScalar, SampleUpH1V2RowSse2, SampleUpH1V2RowAvx2);

}  // namespace

H2V1RowKernel SampleUpH2V1Kernel(KernelSet set)
{
    return kH2V1Versions.For(set);
}

void SampleUpH2V1Row(const uint8_t* in, int width, uint8_t* out)
{
    static const H2V1RowKernel chosen = SampleUpH2V1Kernel(ChosenKernelSet());
    chosen(in, width, out);
}

H2V2RowKernel SampleUpH2V2Kernel(KernelSet set)
{
    return kH2V2Versions.For(set);
}

void SampleUpH2V2Row(const uint8_t* near, const uint8_t* far, int width, uint8_t* out)
{
    static const H2V2RowKernel chosen = SampleUpH2V2Kernel(ChosenKernelSet());
    chosen(near, far, width, out);
}

H1V2RowKernel SampleUpH1V2Kernel(KernelSet set)
{
    return kH1V2Versions.For(set);
}

void SampleUpH1V2Row(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out)
{
    static const H1V2RowKernel chosen = SampleUpH1V2Kernel(ChosenKernelSet());
    chosen(near, far, width, farAbove, out);
}

void SampleUpH1V2RowScalar(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out)
{
    // The two output rows of a pair round differently: 3 x 100 + 22 = 322 gives 80 with bias 1 and
    // 81 with bias 2. The largest sum, 1022, still shifts to 255.
    const int bias = farAbove ? 1 : 2;
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((near[x] * 3 + far[x] + bias) >> 2);
}

}  // namespace platform::imaging
