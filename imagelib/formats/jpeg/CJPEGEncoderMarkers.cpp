// JPEG encoder: the marker segments before the entropy-coded data, in the
// order SOI, APP0 (JFIF) or APP14 (Adobe), COM, DQT, SOF0, DHT, DRI, SOS.
#include <cstdio>
#include <cstring>
#include <vector>

#include "ByteOrder.h"
#include "CJPEGEncoder.h"
#include "imaging/ImagingVersion.h"

namespace {

// Second bytes of the standard JPEG markers, each written after a 0xFF byte.
constexpr int kSoi = 0xD8;
constexpr int kApp0 = 0xE0;
constexpr int kApp14 = 0xEE;
constexpr int kCom = 0xFE;
constexpr int kDqt = 0xDB;
constexpr int kSof0 = 0xC0;
constexpr int kDht = 0xC4;
constexpr int kDri = 0xDD;
constexpr int kSos = 0xDA;

// Appends value high byte first; only its low 16 bits survive.
void PushBE16(std::vector<uint8_t>& body, unsigned value)
{
    body.push_back(static_cast<uint8_t>(value >> 8));
    body.push_back(static_cast<uint8_t>(value));
}

}  // namespace

int CJPEGEncoder::PutBytes(const uint8_t* bytes, size_t count)
{
    // Comparing against the room left, rather than adding count to written, cannot overflow as
    // long as written never exceeds capacity; on failure nothing is copied.
    if (count > capacity - written)
        return JPEG_BUFF_TOO_SMALL;
    std::memcpy(output + written, bytes, count);
    written += count;
    return JPEG_OK;
}

int CJPEGEncoder::PutStandalone(int marker)
{
    // Standalone markers such as SOI have no length field, only the two marker bytes.
    const uint8_t bytes[2] = {0xFF, static_cast<uint8_t>(marker)};
    return PutBytes(bytes, 2);
}

int CJPEGEncoder::PutMarker(int marker, const uint8_t* body, size_t length)
{
    // The whole segment is checked before anything is written, so a segment is never left
    // half-written; that is also why the PutBytes result for the head can be ignored.
    if (length + 4 > capacity - written)
        return JPEG_BUFF_TOO_SMALL;
    uint8_t head[4] = {0xFF, static_cast<uint8_t>(marker), 0, 0};
    // The length field counts itself and the body but not the marker: a 65-byte DQT body gives 67.
    pixio::StoreBE16(head + 2, static_cast<uint16_t>(length + 2));
    PutBytes(head, 4);
    return PutBytes(body, length);
}

int CJPEGEncoder::WriteApplication()
{
    // Only grey and YCbCr output get a JFIF segment; RGB, CMYK and YCCK output get the Adobe
    // segment, whose last byte tells readers whether the YCCK transform was applied (2) or no
    // transform (0).
    if (jpegColor == JC_GRAY || jpegColor == JC_YCBCR) {
        // JFIF 1.02, no density unit, aspect 1:1, no thumbnail.
        static constexpr uint8_t kJfif[14] = {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0};
        return PutMarker(kApp0, kJfif, sizeof kJfif);
    }
    // Adobe, version 100, flags 0 and 0, then the colour transform.
    const uint8_t transform = jpegColor == JC_YCCK ? 2 : 0;
    const uint8_t adobe[12] = {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform};
    return PutMarker(kApp14, adobe, sizeof adobe);
}

int CJPEGEncoder::WriteComment()
{
    const platform::imaging::ImagingVersion& version = platform::imaging::ImagingLibraryVersion();
    char text[256];
    // snprintf returns the length of the text without its terminating zero.
    const int length = std::snprintf(text, sizeof text, "JPEG encoder based on ippJP [%d.%d.%d] - %s",
                                     version.major, version.minor, version.build, version.text);
    // The text is stored with its terminating zero.
    return PutMarker(kCom, reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(length) + 1);
}

int CJPEGEncoder::WriteQuantTables()
{
    // A single-component image needs only the luminance table 0; any other count writes table 0
    // and the chrominance table 1.
    for (int index = 0; index < (componentCount > 1 ? 2 : 1); ++index) {
        // First body byte: precision 0 (8-bit entries) in the high nibble and the table index in
        // the low one, followed by the 64 steps in zig-zag order, each in its own DQT segment.
        uint8_t body[65] = {static_cast<uint8_t>(index)};
        for (int k = 0; k < 64; ++k)
            body[1 + k] = static_cast<uint8_t>(quantTables[index].ZigZag()[k]);
        if (const int result = PutMarker(kDqt, body, sizeof body); result != JPEG_OK)
            return result;
    }
    return JPEG_OK;
}

int CJPEGEncoder::WriteFrame()
{
    // Sample precision 8 bits, then height, width and component count; each component adds its id,
    // its sampling factors packed horizontal in the high nibble and vertical in the low one, and
    // its quantisation table index, so three components give a 15-byte body.
    std::vector<uint8_t> body = {8};
    PushBE16(body, static_cast<unsigned>(height));
    PushBE16(body, static_cast<unsigned>(width));
    body.push_back(static_cast<uint8_t>(componentCount));
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        body.insert(body.end(), {static_cast<uint8_t>(c.id), static_cast<uint8_t>((c.hSampling << 4) | c.vSampling),
                                 static_cast<uint8_t>(c.quantIndex)});
    }
    return PutMarker(kSof0, body.data(), body.size());
}

int CJPEGEncoder::WriteHuffmanTables()
{
    // DC 0, DC 1, AC 0, AC 1; the tables 1 only with more than one component.
    const int tables = componentCount > 1 ? 2 : 1;
    for (int tableClass = 0; tableClass < 2; ++tableClass) {
        for (int index = 0; index < tables; ++index) {
            const CJPEGEncoderHuffmanTable& table = tableClass ? acTables[index] : dcTables[index];
            // First body byte packs the class (0 DC, 1 AC) above the index, so AC table 1 is 0x11;
            // then the 16 counts per code length and exactly ValueCount values.
            std::vector<uint8_t> body = {static_cast<uint8_t>((tableClass << 4) | index)};
            body.insert(body.end(), table.Definition().counts, table.Definition().counts + 16);
            body.insert(body.end(), table.Definition().values, table.Definition().values + table.ValueCount());
            if (const int result = PutMarker(kDht, body.data(), body.size()); result != JPEG_OK)
                return result;
        }
    }
    return JPEG_OK;
}

int CJPEGEncoder::WriteScanHeader()
{
    std::vector<uint8_t> body = {static_cast<uint8_t>(componentCount)};
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        body.push_back(static_cast<uint8_t>(c.id));
        // DC table index in the high nibble, AC table index in the low one.
        body.push_back(static_cast<uint8_t>((c.dcIndex << 4) | c.acIndex));
    }
    // Spectral selection 0 to 63 and successive approximation 0: one scan carrying every
    // coefficient, as baseline coding requires.
    body.insert(body.end(), {0, 63, 0});
    return PutMarker(kSos, body.data(), body.size());
}

int CJPEGEncoder::WriteHeaders()
{
    // Each segment is written only while the ones before it succeeded; the first failure is
    // returned and later segments are skipped.
    int result = PutStandalone(kSoi);
    if (result == JPEG_OK)
        result = WriteApplication();
    if (result == JPEG_OK)
        result = WriteComment();
    if (result == JPEG_OK)
        result = WriteQuantTables();
    if (result == JPEG_OK)
        result = WriteFrame();
    if (result == JPEG_OK)
        result = WriteHuffmanTables();
    // A DRI segment is written only for a nonzero restart interval; its 2-byte big-endian body
    // makes a 4-byte length field.
    if (result == JPEG_OK && restartInterval) {
        uint8_t interval[2];
        pixio::StoreBE16(interval, static_cast<uint16_t>(restartInterval));
        result = PutMarker(kDri, interval, sizeof interval);
    }
    if (result == JPEG_OK)
        result = WriteScanHeader();
    return result;
}
