// JPEG decoder: the entropy-coded data of the scans, MCU by MCU, with
// restart intervals.
#include <algorithm>
#include <cstring>

#include "CJPEGDecoder.h"
#include "imaging/JpegIdct.h"

namespace im = platform::imaging;

// SetDestination must have run, since destination is checked first, and so must ReadHeader. A file
// with no scan gives JPEG_BAD_FRAME_SEGMENT. For a single interleaved sequential scan, the samples
// are produced as the data is decoded. Otherwise every scan is decoded into coefficients first,
// and only then is the output produced.
int CJPEGDecoder::ReadData()
{
    if (!destination)
        return JPEG_BAD_PARAMETERS;
    bool scanFound = false;
    int result = NextScan(scanFound);
    if (result != JPEG_OK)
        return result;
    if (!scanFound)
        return JPEG_BAD_FRAME_SEGMENT;
    // Example: three components with a first scan of one component (scanCount 1) take the buffered
    // path even when the file is not progressive.
    buffered = progressive || scanCount != componentCount;
    if ((result = AllocateSampleRows()) != JPEG_OK)
        return result;
    if (!buffered)
        return (result = StartScanData()) != JPEG_OK ? result : RunOutput();
    if ((result = AllocateCoefficients()) != JPEG_OK)
        return result;
    // NextScan sets scanFound to false at the end of the image; only then does the output run.
    while (scanFound) {
        if ((result = DecodeBufferedScan()) != JPEG_OK || (result = NextScan(scanFound)) != JPEG_OK)
            return result;
    }
    return RunOutput();
}

int CJPEGDecoder::AllocateCoefficients()
{
    for (int i = 0; i < componentCount; ++i) {
        CJPEGColorComponent& c = components[i];
        const uint64_t bytes = uint64_t(c.blocksPerRow) * uint64_t(c.blockRows) * 64 * sizeof(int16_t);
        c.coefficients = pixio::AllocateScratch(bytes);
        if (!c.coefficients)
            return JPEG_INTERNAL_ERROR;
        // The coefficients are cleared because a progressive scan fills only its own band, or adds
        // bits to what earlier scans left, so untouched coefficients must start at zero.
        std::memset(c.coefficients.get(), 0, bytes);
    }
    return JPEG_OK;
}

// Each component copies its table only at its first scan, because quantTaken is set afterwards. A
// later segment that redefines the same table index therefore does not change a component that has
// already started. A table index that was never defined gives JPEG_INTERNAL_ERROR.
int CJPEGDecoder::TakeScanQuantTables()
{
    for (int i = 0; i < scanCount; ++i) {
        CJPEGColorComponent& c = components[scanComponents[i]];
        if (c.quantTaken)
            continue;
        if (!quantTables[c.quantIndex].IsDefined())
            return JPEG_INTERNAL_ERROR;
        std::memcpy(c.quant, quantTables[c.quantIndex].Steps(), sizeof c.quant);
        c.quantTaken = true;
    }
    return JPEG_OK;
}

int CJPEGDecoder::StartScanData()
{
    if (const int result = TakeScanQuantTables(); result != JPEG_OK)
        return result;
    // A sequential scan needs both tables. A progressive DC first scan needs only the DC table,
    // and an AC scan needs only the AC table. A DC refinement scan (spectral start 0, approxHigh >
    // 0) needs neither.
    const bool needDc = !progressive || (spectralStart == 0 && approxHigh == 0);
    const bool needAc = !progressive || spectralStart > 0;
    for (int i = 0; i < scanCount; ++i) {
        CJPEGColorComponent& c = components[scanComponents[i]];
        scanDc[i] = DcTable(c);
        scanAc[i] = AcTable(c);
        if ((needDc && !scanDc[i]) || (needAc && !scanAc[i]))
            return JPEG_INTERNAL_ERROR;
        c.dcPredictor = 0;
    }
    endOfBandRun = 0;
    restartsLeft = restartInterval;
    nextRestart = 0;
    // The entropy-coded data starts at position, which NextScan is expected to leave just past the
    // scan header.
    reader.Reset(data + position, data + dataLength);
    return JPEG_OK;
}

// restartsLeft counts the MCUs still allowed before a marker is due. Example with an interval of
// 2: MCUs 0 and 1 pass, MCU 2 requires RST0 and restartsLeft becomes 1, MCU 3 passes, and MCU 4
// requires RST1. The numbering wraps after RST7.
int CJPEGDecoder::BeforeMcu()
{
    if (restartInterval == 0)
        return JPEG_OK;
    if (restartsLeft > 0) {
        --restartsLeft;
        return JPEG_OK;
    }
    // The interval is over: its restart marker must follow, numbered in turn.
    const size_t at = FindMarker(static_cast<size_t>(reader.Position() - data));
    // FindMarker returns the data length when no marker follows, so the bound check also rejects a
    // missing marker.
    if (at + 1 >= dataLength || data[at + 1] != 0xD0 + nextRestart)
        return JPEG_INTERNAL_ERROR;
    reader.Reset(data + at + 2, data + dataLength);
    nextRestart = (nextRestart + 1) & 7;
    for (int i = 0; i < scanCount; ++i)
        components[scanComponents[i]].dcPredictor = 0;
    endOfBandRun = 0;
    // The MCU that follows the marker already counts against the new interval, so one less is
    // left.
    restartsLeft = restartInterval - 1;
    return JPEG_OK;
}

int CJPEGDecoder::AfterMcu()
{
    return reader.Exhausted() ? JPEG_INTERNAL_ERROR : JPEG_OK;
}

// This decodes one MCU row of the interleaved first scan directly into slot. The inverse DCT of
// each block is written at sample row by*8 and byte (column*hSampling+bx)*8.
int CJPEGDecoder::DecodeSequentialMcuRow(int slot)
{
    alignas(32) int16_t block[64];
    for (int column = 0; column < mcuColumns; ++column) {
        if (const int result = BeforeMcu(); result != JPEG_OK)
            return result;
        for (int i = 0; i < scanCount; ++i) {
            CJPEGColorComponent& c = components[scanComponents[i]];
            for (int by = 0; by < c.vSampling; ++by) {
                for (int bx = 0; bx < c.hSampling; ++bx) {
                    // The block is cleared before each decode so that no coefficient of the
                    // previous block carries over.
                    std::memset(block, 0, sizeof block);
                    if (!im::DecodeHuffman8x8(reader, *scanDc[i], *scanAc[i], c.dcPredictor, block))
                        return JPEG_INTERNAL_ERROR;
                    uint8_t* out = c.SlotRow(slot, by * 8) + (column * c.hSampling + bx) * 8;
                    im::DctQuantInv8x8(block, c.quant, out, static_cast<ptrdiff_t>(c.sampleStride));
                }
            }
        }
        if (const int result = AfterMcu(); result != JPEG_OK)
            return result;
    }
    return JPEG_OK;
}

template <typename Decode>
int CJPEGDecoder::VisitScanBlocks(Decode decode)
{
    // An interleaved scan codes whole MCUs; a scan of one component codes
    // its own blocks, only those that hold samples of the image.
    CJPEGColorComponent& single = components[scanComponents[0]];
    const bool interleaved = scanCount > 1;
    // A single-component scan covers only the component's own blocks. Example: a component 20
    // samples wide has 3 block columns, even if the MCU grid gives it 4. Restart intervals then
    // count blocks, since BeforeMcu runs per block.
    const int columns = interleaved ? mcuColumns : (single.width + 7) / 8;
    // Block rows beyond those needed for the produced MCU rows are not decoded. DecodeBufferedScan
    // then skips the rest of the data to the next marker.
    const int rows = interleaved ? producedRows
                                 : std::min((single.height + 7) / 8, producedRows * single.vSampling);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (const int result = BeforeMcu(); result != JPEG_OK)
                return result;
            if (!interleaved && !decode(0, single.Block(row, column)))
                return JPEG_INTERNAL_ERROR;
            for (int i = 0; interleaved && i < scanCount; ++i) {
                const CJPEGColorComponent& c = components[scanComponents[i]];
                for (int by = 0; by < c.vSampling; ++by)
                    for (int bx = 0; bx < c.hSampling; ++bx)
                        if (!decode(i, c.Block(row * c.vSampling + by, column * c.hSampling + bx)))
                            return JPEG_INTERNAL_ERROR;
            }
            if (const int result = AfterMcu(); result != JPEG_OK)
                return result;
        }
    }
    return JPEG_OK;
}

// endOfBandRun carries across blocks and is cleared only by StartScanData and at restart markers.
int CJPEGDecoder::DecodeBufferedScanBlocks()
{
    // The scan's kind is decided once, so that the loop over its blocks
    // calls its block decoder directly.
    const auto predictor = [this](int i) -> int& { return components[scanComponents[i]].dcPredictor; };
    if (!progressive)
        return VisitScanBlocks([&](int i, int16_t* block) {
            return im::DecodeHuffman8x8(reader, *scanDc[i], *scanAc[i], predictor(i), block);
        });
    if (spectralStart == 0 && approxHigh == 0)
        return VisitScanBlocks([&](int i, int16_t* block) {
            return im::DecodeHuffman8x8DCFirst(reader, *scanDc[i], predictor(i), approxLow, block);
        });
    if (spectralStart == 0)
        return VisitScanBlocks([&](int, int16_t* block) {
            im::DecodeHuffman8x8DCRefine(reader, approxLow, block);
            return true;
        });
    if (approxHigh == 0)
        return VisitScanBlocks([&](int i, int16_t* block) {
            return im::DecodeHuffman8x8ACFirst(reader, *scanAc[i], spectralStart, spectralEnd, approxLow, endOfBandRun,
                                               block);
        });
    return VisitScanBlocks([&](int i, int16_t* block) {
        return im::DecodeHuffman8x8ACRefine(reader, *scanAc[i], spectralStart, spectralEnd, approxLow, endOfBandRun,
                                            block);
    });
}

int CJPEGDecoder::DecodeBufferedScan()
{
    int result = StartScanData();
    if (result != JPEG_OK || (result = DecodeBufferedScanBlocks()) != JPEG_OK)
        return result;
    // position moves to the next marker so that NextScan resumes there, skipping any data that was
    // left undecoded.
    position = FindMarker(static_cast<size_t>(reader.Position() - data));
    return JPEG_OK;
}
