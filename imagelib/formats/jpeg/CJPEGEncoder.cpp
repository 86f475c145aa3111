// JPEG encoder: parameters, and the entropy-coded data MCU row by MCU row:
// colour conversion into component rows, edge padding by repetition up to
// whole MCUs, chroma down-sampling, forward DCT with quantisation and
// Huffman coding.
#include "CJPEGEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/JpegColor.h"
#include "imaging/JpegFdct.h"
#include "imaging/JpegSampleDown.h"
#include "imaging/JpegStandardTables.h"

namespace im = platform::imaging;

namespace {

// Any other colour gives 0 channels, which Encodable then rejects.
int ChannelsOf(int color)
{
    switch (color) {
    case JC_GRAY:
        return 1;
    case JC_RGB:
    case JC_BGR:
        return 3;
    case JC_CMYK:
        return 4;
    default:
        return 0;
    }
}

// A one-channel source can only be stored as grey. Three channels can be stored as grey, YCbCr or
// RGB, and four channels as CMYK or YCCK.
bool Encodable(int sourceColor, int jpegColor)
{
    switch (ChannelsOf(sourceColor)) {
    case 1:
        return jpegColor == JC_GRAY;
    case 3:
        return jpegColor == JC_GRAY || jpegColor == JC_YCBCR || jpegColor == JC_RGB;
    case 4:
        return jpegColor == JC_CMYK || jpegColor == JC_YCCK;
    default:
        return false;
    }
}

}  // namespace

int CJPEGEncoder::SetSource(const uint8_t* buffer, int sourceWidth, int sourceHeight, int sourceChannels,
                            int sourceStride, int color)
{
    // The 65535 limit matches the 16-bit width and height fields of the JPEG frame header.
    if (!buffer || sourceWidth < 1 || sourceHeight < 1 || sourceWidth > 65535 || sourceHeight > 65535)
        return JPEG_BAD_PARAMETERS;
    // The stride may be negative, for bottom-up rows; row y is read at source + y*stride, and its
    // magnitude must cover one row of pixels.
    if (sourceChannels != ChannelsOf(color) || std::abs(sourceStride) < sourceWidth * sourceChannels)
        return JPEG_BAD_PARAMETERS;
    source = buffer;
    width = sourceWidth;
    height = sourceHeight;
    channels = sourceChannels;
    stride = sourceStride;
    sourceColor = color;
    return JPEG_OK;
}

// SetSource must come first, since source and sourceColor are checked here. Progressive output is
// refused before any other check.
int CJPEGEncoder::SetParams(int wantedQuality, int sampling, int color, int progressive, int interval)
{
    if (progressive)
        return JPEG_NOT_SUPPORTED;
    if (!source || wantedQuality < 1 || wantedQuality > 100 || sampling < JS_444 || sampling > JS_420 ||
        interval < 0 || interval > 65535 || !Encodable(sourceColor, color))
        return JPEG_BAD_PARAMETERS;
    quality = wantedQuality;
    samplingClass = sampling;
    jpegColor = color;
    restartInterval = interval;
    // A grey JPEG has one component even for a colour source. Otherwise the source's 3 or 4
    // channels each become a component.
    componentCount = color == JC_GRAY ? 1 : ChannelsOf(sourceColor);
    const int h = samplingClass == JS_444 ? 1 : 2;
    const int v = samplingClass == JS_420 ? 2 : 1;
    const bool chromaTables = jpegColor == JC_YCBCR || jpegColor == JC_YCCK;
    for (int i = 0; i < componentCount; ++i) {
        CJPEGColorComponent& c = components[i];
        // Components 0 and 3 (Y and K, or C and K) take the chosen sampling. The others stay at
        // 1x1. Example: YCbCr at JS_420 gives Y 2x2 and Cb and Cr 1x1, so the MCU is 16x16. A
        // single component always stays 1x1.
        const bool luma = i == 0 || i == 3;
        c.id = i + 1;
        c.hSampling = luma && componentCount > 1 ? h : 1;
        c.vSampling = luma && componentCount > 1 ? v : 1;
        // Quantisation table 1 is used only for the chroma of YCbCr and YCCK. The non-luma
        // components always use Huffman tables 1.
        c.quantIndex = !luma && chromaTables ? 1 : 0;
        c.dcIndex = c.acIndex = luma ? 0 : 1;
    }
    paramsSet = true;
    return JPEG_OK;
}

void CJPEGEncoder::PrepareTables()
{
    // Index 0 serves the luma components and index 1 serves the others. The quantisation tables
    // follow quality, and both kinds of Huffman table are the standard ones.
    for (int index = 0; index < 2; ++index) {
        quantTables[index].Init(index, quality);
        dcTables[index].Init(im::StandardJpegDcTable(index));
        acTables[index].Init(im::StandardJpegAcTable(index));
    }
}

int CJPEGEncoder::AllocateRows()
{
    int maxH = 1, maxV = 1;
    for (int i = 0; i < componentCount; ++i) {
        maxH = std::max(maxH, components[i].hSampling);
        maxV = std::max(maxV, components[i].vSampling);
    }
    mcuWidth = 8 * maxH;
    mcuHeight = 8 * maxV;
    // Example: width 100 at JS_420 gives mcuWidth 16, 7 MCU columns and planeStride 112.
    mcuColumns = (width + mcuWidth - 1) / mcuWidth;
    mcuRows = (height + mcuHeight - 1) / mcuHeight;
    planeStride = static_cast<size_t>(mcuColumns) * mcuWidth;
    for (int i = 0; i < componentCount; ++i) {
        CJPEGColorComponent& c = components[i];
        c.SetGeometry(width, height, maxH, maxV, mcuColumns, mcuRows);
        c.dcPredictor = 0;
        // work holds one full-resolution MCU row of the component, padded to planeStride. Only
        // down-sampled components also get samples for the reduced rows.
        c.work = pixio::AllocateScratch(uint64_t{planeStride} * mcuHeight);
        if (!c.work)
            return JPEG_INTERNAL_ERROR;
        if (c.ratioH == 1 && c.ratioV == 1)
            continue;
        c.samples = pixio::AllocateScratch(uint64_t{planeStride} * c.SlotRows());
        if (!c.samples)
            return JPEG_INTERNAL_ERROR;
    }
    return JPEG_OK;
}

void CJPEGEncoder::ConvertRow(const uint8_t* in, int planeRow)
{
    uint8_t* planes[kMaxComponents] = {};
    for (int i = 0; i < componentCount; ++i)
        planes[i] = components[i].work.get() + planeRow * planeStride;
    const im::JpegPixelOrder order = sourceColor == JC_BGR ? im::JpegPixelOrder::Bgr : im::JpegPixelOrder::Rgb;
    // The plain RGB or CMYK case splits the pixels into planes as they are. For BGR sources the
    // first and third plane pointers are swapped, so R still lands in component 0.
    if (jpegColor == JC_GRAY && channels == 1) {
        std::memcpy(planes[0], in, static_cast<size_t>(width));
    } else if (jpegColor == JC_GRAY) {
        im::PixelsToGreyRow(in, order, planes[0], width);
    } else if (jpegColor == JC_YCBCR) {
        im::PixelsToYCbCrRow(in, order, planes[0], planes[1], planes[2], width);
    } else if (jpegColor == JC_YCCK) {
        im::CmykToYcckRow(in, planes[0], planes[1], planes[2], planes[3], width);
    } else {
        if (order == im::JpegPixelOrder::Bgr && channels == 3)
            std::swap(planes[0], planes[2]);
        im::PixelsToPlanesRow(in, channels, planes, width);
    }
    // The right edge repeats the last column up to whole MCUs.
    for (int i = 0; i < componentCount; ++i) {
        uint8_t* row = components[i].work.get() + planeRow * planeStride;
        // width is at least 1 after SetSource, so row[width-1] is always a real sample.
        std::fill(row + width, row + planeStride, row[width - 1]);
    }
}

void CJPEGEncoder::ConvertMcuRow(int row)
{
    // The bottom edge repeats the last row.
    for (int local = 0; local < mcuHeight; ++local) {
        // Rows below the image repeat its last row. Example: with height 20 and mcuHeight 16, MCU
        // row 1 uses y 19 for local rows 4 to 15.
        const int y = std::min(row * mcuHeight + local, height - 1);
        ConvertRow(source + static_cast<ptrdiff_t>(y) * stride, local);
    }
}

void CJPEGEncoder::SampleDownMcuRow()
{
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        if (c.ratioH == 1 && c.ratioV == 1)
            continue;
        const int outWidth = static_cast<int>(c.sampleStride);
        // Each output row halves the width. With ratioV 2 it combines work rows 2*out and 2*out+1.
        for (int out = 0; out < c.SlotRows(); ++out) {
            uint8_t* down = c.samples.get() + out * planeStride;
            if (c.ratioV == 2)
                im::SampleDownH2V2Row(c.work.get() + 2 * out * planeStride,
                                      c.work.get() + (2 * out + 1) * planeStride, outWidth, down);
            else
                im::SampleDownH2V1Row(c.work.get() + out * planeStride, outWidth, down);
        }
    }
}

const uint8_t* CJPEGEncoder::BlockSource(const CJPEGColorComponent& c, int by, int blockColumn) const
{
    // Full-rate components read their blocks straight from the converted rows, and others from the
    // down-sampled rows. Both are laid out with planeStride, so the block's top-left sample is
    // addressed the same way.
    const uint8_t* rows = c.ratioH == 1 && c.ratioV == 1 ? c.work.get() : c.samples.get();
    return rows + static_cast<size_t>(by) * 8 * planeStride + static_cast<size_t>(blockColumn) * 8;
}

void CJPEGEncoder::WriteRestart(im::JpegBitWriter& writer)
{
    // Restart markers are numbered RST0 to RST7 in turn. The DC predictors restart at 0 after each
    // marker, as the decoder's BeforeMcu expects.
    writer.PutMarker(static_cast<uint8_t>(0xD0 + (restartsDone & 7)));
    ++restartsDone;
    for (int i = 0; i < componentCount; ++i)
        components[i].dcPredictor = 0;
    restartsLeft = restartInterval;
}

int CJPEGEncoder::EncodeMcuRow(im::JpegBitWriter& writer)
{
    alignas(32) int16_t block[64];
    for (int column = 0; column < mcuColumns; ++column) {
        // WriteImage sets restartsLeft to the interval, so the first marker comes before MCU
        // number interval, then every interval MCUs. Example: with an interval of 2, markers go
        // before MCUs 2, 4 and so on.
        if (restartInterval && restartsLeft == 0)
            WriteRestart(writer);
        --restartsLeft;
        for (int i = 0; i < componentCount; ++i) {
            CJPEGColorComponent& c = components[i];
            for (int by = 0; by < c.vSampling; ++by)
                for (int bx = 0; bx < c.hSampling; ++bx) {
                    im::DctQuantFwd8x8(BlockSource(c, by, column * c.hSampling + bx),
                                       static_cast<ptrdiff_t>(planeStride),
                                       quantTables[c.quantIndex].Steps(), block);
                    im::EncodeHuffman8x8(writer, block, c.dcPredictor, dcTables[c.dcIndex].Table(),
                                         acTables[c.acIndex].Table());
                }
        }
    }
    // Overflow is checked once per MCU row; the writer keeps the overflow state, so a row written
    // after an overflow cannot hide it.
    return writer.Overflowed() ? JPEG_BUFF_TOO_SMALL : JPEG_OK;
}

// SetParams must have succeeded. size is the capacity of out on entry and the number of bytes
// written on success; on failure it is left as given.
int CJPEGEncoder::WriteImage(uint8_t* out, size_t& size)
{
    if (!paramsSet || !out)
        return JPEG_BAD_PARAMETERS;
    output = out;
    capacity = size;
    written = 0;
    PrepareTables();
    int result = AllocateRows();
    if (result != JPEG_OK || (result = WriteHeaders()) != JPEG_OK)
        return result;
    // The entropy-coded data starts right after the headers, in the space that remains.
    im::JpegBitWriter writer(output + written, capacity - written);
    restartsLeft = restartInterval;
    restartsDone = 0;
    for (int row = 0; row < mcuRows; ++row) {
        ConvertMcuRow(row);
        SampleDownMcuRow();
        if ((result = EncodeMcuRow(writer)) != JPEG_OK)
            return result;
    }
    // Flush writes out the last partial byte before the final overflow check.
    writer.Flush();
    if (writer.Overflowed())
        return JPEG_BUFF_TOO_SMALL;
    written += writer.Size();
    // 0xD9 is the end-of-image marker; only after it is written does size change.
    if ((result = PutStandalone(0xD9)) != JPEG_OK)
        return result;
    size = written;
    return JPEG_OK;
}
