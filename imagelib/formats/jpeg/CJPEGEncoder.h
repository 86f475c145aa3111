#pragma once
// CJPEGEncoder: baseline JPEG with the Annex K tables scaled for a quality.
// Calling order: SetSource, SetParams, WriteImage. Every operation returns
// JPEG_OK or a negative JERRCODE.
#include <cstddef>
#include <cstdint>

#include "CJPEGColorComponent.h"
#include "CJPEGEncoderHuffmanTable.h"
#include "CJPEGEncoderQuantTable.h"
#include "JpegCodes.h"
#include "imaging/JpegHuffmanEncode.h"

class CJPEGEncoder {
public:
    static constexpr int kMaxComponents = 4;

    CJPEGEncoder() = default;
    CJPEGEncoder(const CJPEGEncoder&) = delete;
    CJPEGEncoder& operator=(const CJPEGEncoder&) = delete;

    // width x height pixels of channels bytes in the colour color (JC_BGR
    // or JC_RGB: 3; JC_CMYK: 4; JC_GRAY: 1); buffer is the top row, each
    // row stride bytes after the one above it (negative for pictures stored
    // bottom row first).
    int SetSource(const uint8_t* buffer, int width, int height, int channels, int stride, int color);
    // quality 1 to 100; sampling a JSS class (0 to 2); jpegColor JC_GRAY,
    // JC_YCBCR or JC_RGB for three-channel sources, JC_CMYK or JC_YCCK for
    // CMYK ones, JC_GRAY for grey ones; progressive must be 0; restart
    // interval in MCUs, 0 for none.
    int SetParams(int quality, int sampling, int jpegColor, int progressive, int restartInterval);
    // Writes the file image into out, of size bytes; size then holds the
    // bytes written.
    int WriteImage(uint8_t* out, size_t& size);

private:
    // Markers (CJPEGEncoderMarkers.cpp), each failing with
    // JPEG_BUFF_TOO_SMALL when it does not fit.
    int PutBytes(const uint8_t* bytes, size_t count);
    int PutStandalone(int marker);
    int PutMarker(int marker, const uint8_t* body, size_t length);
    int WriteHeaders();
    int WriteApplication();
    int WriteComment();
    int WriteQuantTables();
    int WriteFrame();
    int WriteHuffmanTables();
    int WriteScanHeader();

    // Entropy-coded data (CJPEGEncoder.cpp).
    void PrepareTables();
    int AllocateRows();
    void ConvertMcuRow(int row);
    void ConvertRow(const uint8_t* in, int planeRow);
    void SampleDownMcuRow();
    int EncodeMcuRow(platform::imaging::JpegBitWriter& writer);
    const uint8_t* BlockSource(const CJPEGColorComponent& c, int by, int blockColumn) const;
    void WriteRestart(platform::imaging::JpegBitWriter& writer);

    // Source.
    const uint8_t* source = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    int stride = 0;
    int sourceColor = JC_UNKNOWN;

    // Parameters.
    int quality = 75;
    int samplingClass = JS_444;
    int jpegColor = JC_UNKNOWN;
    int restartInterval = 0;
    bool paramsSet = false;

    // Tables and components.
    CJPEGEncoderQuantTable quantTables[2];
    CJPEGEncoderHuffmanTable dcTables[2];
    CJPEGEncoderHuffmanTable acTables[2];
    int componentCount = 0;
    CJPEGColorComponent components[kMaxComponents];
    int mcuWidth = 8;
    int mcuHeight = 8;
    int mcuColumns = 0;
    int mcuRows = 0;
    // Per component, full-size rows of one MCU row (work) and, for the
    // down-sampled ones, their down-sampled rows (samples).
    size_t planeStride = 0;

    // Output.
    uint8_t* output = nullptr;
    size_t capacity = 0;
    size_t written = 0;
    int restartsDone = 0;
    int restartsLeft = 0;
};
