#pragma once
// CJPEGDecoder: baseline, extended sequential (8-bit) and progressive
// Huffman-coded JPEG, decoded from a whole file image in memory, MCU row by
// MCU row, into the caller's rows. Calling order: SetSource, ReadHeader,
// SetDestination, ReadData. Every operation returns JPEG_OK or a negative
// JERRCODE.
//
// A sequential file whose first scan holds every component is decoded as it
// is read, keeping two MCU rows of samples. Progressive files, and
// sequential ones whose components come in separate scans, keep every
// block's coefficients until the last scan, then produce the samples.
#include <cstddef>
#include <cstdint>

#include "CJPEGColorComponent.h"
#include "CJPEGDecoderHuffmanTable.h"
#include "CJPEGDecoderQuantTable.h"
#include "JpegCodes.h"
#include "imaging/JpegHuffmanDecode.h"

class CJPEGDecoder {
public:
    static constexpr int kMaxComponents = 4;

    CJPEGDecoder() = default;
    CJPEGDecoder(const CJPEGDecoder&) = delete;
    CJPEGDecoder& operator=(const CJPEGDecoder&) = delete;

    // The whole file image; it must stay alive until ReadData returns.
    int SetSource(const uint8_t* data, size_t length);
    // Reads the markers up to the first scan.
    int ReadHeader(int& width, int& height, int& components, int& color, int& sampling);
    // The rows to fill: width x height pixels (at most the image's; decoding
    // stops after the MCU rows that cover them) of channels bytes in the
    // colour color (JC_BGR or JC_RGB: 3; JC_CMYK: 4; JC_GRAY: 1), rows
    // stride bytes apart.
    int SetDestination(uint8_t* buffer, int width, int stride, int height, int channels, int color);
    int ReadData();

private:
    // Markers (CJPEGDecoder.cpp).
    int ReadMarker(int& marker);
    int ReadSegment(const uint8_t*& body, size_t& length);
    int ParseFrame(const uint8_t* body, size_t length, bool isProgressive);
    int ParseQuantTables(const uint8_t* body, size_t length);
    int ParseHuffmanTables(const uint8_t* body, size_t length);
    int ParseRestartInterval(const uint8_t* body, size_t length);
    void ParseApplication(int marker, const uint8_t* body, size_t length);
    int ParseScanHeader(const uint8_t* body, size_t length);
    // Reads markers up to the next scan header and parses it; scanFound
    // false at the end of the image.
    int NextScan(bool& scanFound);
    // Motion-JPEG frames leave out the Huffman tables: tables 0 and 1 that
    // no segment defines before the first scan are the standard ones.
    void TakeStandardHuffmanTables();
    int DecideGeometry();
    void DecideColor();
    int DecideSampling() const;
    // The index just past the next marker's 0xFF fill bytes, from index
    // from; the file's length when no marker follows.
    size_t FindMarker(size_t from) const;

    // Entropy-coded data (CJPEGDecoderScan.cpp).
    int AllocateCoefficients();
    int DecodeBufferedScan();
    int DecodeBufferedScanBlocks();
    // Calls decode(scan component index, block) for each block of the scan
    // in coding order, with the restart markers between intervals; decode
    // returns false on data that is no valid code.
    template <typename Decode>
    int VisitScanBlocks(Decode decode);
    int DecodeSequentialMcuRow(int slot);
    int StartScanData();
    int TakeScanQuantTables();
    const platform::imaging::JpegHuffmanDecodeTable* DcTable(const CJPEGColorComponent& c) const;
    const platform::imaging::JpegHuffmanDecodeTable* AcTable(const CJPEGColorComponent& c) const;
    // Checks the restart marker due before an MCU and starts the next
    // interval after it.
    int BeforeMcu();
    // Checks that the MCU just decoded stayed inside the segment.
    int AfterMcu();

    // Samples into the destination (CJPEGDecoderOutput.cpp).
    int AllocateSampleRows();
    int ProduceMcuRow(int row, int slot);
    void InverseTransformMcuRow(int row, int slot);
    void EmitMcuRow(int row);
    void KeepLastRows(int row);
    const uint8_t* ComponentRow(CJPEGColorComponent& component, int mcuRow, int localRow);
    const uint8_t* SampleRow(const CJPEGColorComponent& component, int mcuRow, int row) const;
    void ConvertRow(const uint8_t* const* rows, uint8_t* out) const;
    int RunOutput();

    // Source.
    const uint8_t* data = nullptr;
    size_t dataLength = 0;
    size_t position = 0;

    // Frame.
    bool frameSeen = false;
    bool progressive = false;
    int precision = 0;
    int width = 0;
    int height = 0;
    int componentCount = 0;
    CJPEGColorComponent components[kMaxComponents];
    CJPEGDecoderQuantTable quantTables[4];
    CJPEGDecoderHuffmanTable dcTables[4];
    CJPEGDecoderHuffmanTable acTables[4];
    int restartInterval = 0;
    bool jfifSeen = false;
    bool adobeSeen = false;
    int adobeTransform = 0;

    // Derived.
    int jpegColor = JC_UNKNOWN;
    int samplingClass = JS_OTHER;
    int maxH = 1;
    int maxV = 1;
    int mcuWidth = 8;
    int mcuHeight = 8;
    int mcuColumns = 0;
    int mcuRows = 0;

    // Destination.
    uint8_t* destination = nullptr;
    int destWidth = 0;
    int destStride = 0;
    int destHeight = 0;
    int destChannels = 0;
    int destColor = JC_UNKNOWN;
    // MCU rows produced: those covering the destination and, where there
    // are any, one more for the up-sampler's context.
    int producedRows = 0;

    // Whether the coefficients are kept until the last scan.
    bool buffered = false;

    // The scan in work.
    int scanCount = 0;
    int scanComponents[kMaxComponents] = {};
    int spectralStart = 0;
    int spectralEnd = 63;
    int approxHigh = 0;
    int approxLow = 0;
    // The scan components' tables, looked up once by StartScanData.
    const platform::imaging::JpegHuffmanDecodeTable* scanDc[kMaxComponents] = {};
    const platform::imaging::JpegHuffmanDecodeTable* scanAc[kMaxComponents] = {};
    unsigned endOfBandRun = 0;
    int restartsLeft = 0;
    int nextRestart = 0;
    platform::imaging::JpegBitReader reader;
};
