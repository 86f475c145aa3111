// JPEG decoder: from blocks to the caller's rows. Each MCU row's samples go
// into one of two slots per component; a row is emitted once the next one
// is at hand, since the up-sampler's triangle filter reaches one sample row
// into it. Padding columns and rows of the last MCUs are never written.
#include <algorithm>
#include <cstring>

#include "CJPEGDecoder.h"
#include "imaging/JpegColor.h"
#include "imaging/JpegIdct.h"
#include "imaging/JpegUpsample.h"

namespace im = platform::imaging;

// Each component gets three buffers. One is two slots of SlotRows sample rows at sampleStride, for
// the MCU row being emitted and the next one. Another is the above row, for the last sample row of
// the previous MCU row. The last is a work row as wide as the padded MCU grid, which receives
// up-sampled output. A failed allocation gives JPEG_INTERNAL_ERROR.
int CJPEGDecoder::AllocateSampleRows()
{
    const size_t fullWidth = static_cast<size_t>(mcuColumns) * mcuWidth;
    for (int i = 0; i < componentCount; ++i) {
        CJPEGColorComponent& c = components[i];
        // The product is taken in 64 bits so that the size of both slots cannot wrap around in
        // int.
        c.samples = pixio::AllocateScratch(2 * static_cast<uint64_t>(c.SlotRows()) * c.sampleStride);
        c.above = pixio::AllocateScratch(c.sampleStride);
        c.work = pixio::AllocateScratch(fullWidth);
        if (!c.samples || !c.above || !c.work)
            return JPEG_INTERNAL_ERROR;
    }
    return JPEG_OK;
}

// MCU row 0 is produced into slot 0 before the loop starts. Each pass then produces row+1 into the
// other slot before emitting row, because the up-sampler reads one sample row ahead. Example: with
// destHeight 20 and mcuHeight 16, rows 0 and 1 are emitted, since 0 < 20 and 16 < 20, and the loop
// stops at row 2.
int CJPEGDecoder::RunOutput()
{
    int result = ProduceMcuRow(0, 0);
    for (int row = 0; result == JPEG_OK && row * mcuHeight < destHeight; ++row) {
        // The slot (row+1)&1 alternates, so the row now being emitted is never overwritten. Past
        // producedRows nothing more is decoded, and SampleRow clamps to the last row produced.
        if (row + 1 < producedRows && (result = ProduceMcuRow(row + 1, (row + 1) & 1)) != JPEG_OK)
            break;
        EmitMcuRow(row);
        // This must follow EmitMcuRow: the next pass writes row+2 into slot row&1, which destroys
        // the row that serves as context above row+1.
        KeepLastRows(row);
    }
    return result;
}

// In sequential mode the reader keeps its own place, so row is not needed there; the next MCU row
// is decoded straight from the entropy-coded data.
int CJPEGDecoder::ProduceMcuRow(int row, int slot)
{
    if (!buffered)
        return DecodeSequentialMcuRow(slot);
    InverseTransformMcuRow(row, slot);
    return JPEG_OK;
}

// MCU row row covers vSampling block rows of each component. Block row row*vSampling+by lands at
// sample row by*8 of the slot, and block column bx lands at byte bx*8.
void CJPEGDecoder::InverseTransformMcuRow(int row, int slot)
{
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        for (int by = 0; by < c.vSampling; ++by) {
            uint8_t* out = c.SlotRow(slot, by * 8);
            for (int bx = 0; bx < c.blocksPerRow; ++bx)
                im::DctQuantInv8x8(c.Block(row * c.vSampling + by, bx), c.quant, out + bx * 8,
                                   static_cast<ptrdiff_t>(c.sampleStride));
        }
    }
}

void CJPEGDecoder::KeepLastRows(int row)
{
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        std::memcpy(c.above.get(), c.SlotRow(row & 1, c.SlotRows() - 1), c.sampleStride);
    }
}

const uint8_t* CJPEGDecoder::SampleRow(const CJPEGColorComponent& c, int mcuRow, int row) const
{
    // Rows outside the image repeat its first or last row.
    const int slotRows = c.SlotRows();
    // Only rows that exist in the component and have already been produced can be read. Example:
    // with slotRows 8, mcuRow 2 and row -1, global is 15 and rowOf is 1, so the copy in above is
    // used.
    const int available = std::min(c.height, producedRows * slotRows);
    const int global = std::clamp(mcuRow * slotRows + row, 0, available - 1);
    const int rowOf = global / slotRows;
    if (rowOf < mcuRow)
        return c.above.get();
    return c.SlotRow(rowOf & 1, global % slotRows);
}

const uint8_t* CJPEGDecoder::ComponentRow(CJPEGColorComponent& c, int mcuRow, int localRow)
{
    if (c.ratioV == 1) {
        const uint8_t* in = SampleRow(c, mcuRow, localRow);
        if (c.ratioH == 1)
            return in;
        im::SampleUpH2V1Row(in, c.width, c.work.get());
        return c.work.get();
    }
    // With vertical ratio 2 each sample row serves two output rows. An even localRow blends with
    // the sample row above, and an odd one with the row below. Example: localRow 5 uses row 2 as
    // near and row 3 as far.
    const int row = localRow / 2;
    const bool farAbove = localRow % 2 == 0;
    const uint8_t* near = SampleRow(c, mcuRow, row);
    const uint8_t* far = SampleRow(c, mcuRow, farAbove ? row - 1 : row + 1);
    if (c.ratioH == 2)
        im::SampleUpH2V2Row(near, far, c.width, c.work.get());
    else
        im::SampleUpH1V2Row(near, far, c.width, farAbove, c.work.get());
    return c.work.get();
}

void CJPEGDecoder::EmitMcuRow(int row)
{
    const int first = row * mcuHeight;
    // The last MCU row is cut at destHeight. Example: with mcuHeight 16 and destHeight 20, row 1
    // writes y 16 to 19.
    const int last = std::min(first + mcuHeight, destHeight);
    for (int y = first; y < last; ++y) {
        const uint8_t* rows[kMaxComponents] = {};
        for (int i = 0; i < componentCount; ++i)
            rows[i] = ComponentRow(components[i], row, y - first);
        ConvertRow(rows, destination + static_cast<size_t>(y) * destStride);
    }
}

void CJPEGDecoder::ConvertRow(const uint8_t* const* rows, uint8_t* out) const
{
    // Every destination other than JC_RGB is treated as BGR order; only the three-channel branches
    // below use the order.
    const im::JpegPixelOrder order = destColor == JC_RGB ? im::JpegPixelOrder::Rgb : im::JpegPixelOrder::Bgr;
    if (destColor == JC_GRAY) {
        std::memcpy(out, rows[0], static_cast<size_t>(destWidth));
    } else if (destColor == JC_CMYK) {
        if (jpegColor == JC_YCCK)
            im::YcckToCmykRow(rows[0], rows[1], rows[2], rows[3], out, destWidth);
        else
            im::PlanesToPixelsRow(rows, 4, out, destWidth);
    } else if (jpegColor == JC_GRAY) {
        im::GreyToPixelsRow(rows[0], out, destWidth);
    } else if (jpegColor == JC_YCBCR) {
        im::YCbCrToPixelsRow(rows[0], rows[1], rows[2], out, destWidth, order);
    } else {
        // For BGR the first and third plane pointers are swapped, so interleaving writes the third
        // component first.
        const uint8_t* planes[3] = {rows[0], rows[1], rows[2]};
        if (order == im::JpegPixelOrder::Bgr)
            std::swap(planes[0], planes[2]);
        im::PlanesToPixelsRow(planes, 3, out, destWidth);
    }
}
