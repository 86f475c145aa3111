// JPEG decoder: the calling order and the markers (ITU-T T.81 B.2, the JFIF
// APP0 and Adobe APP14 segments).
#include "CJPEGDecoder.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "imaging/JpegStandardTables.h"

namespace {

// The second bytes of the markers the decoder acts on.
enum Marker : int {
    kSof0 = 0xC0,
    kSof1 = 0xC1,
    kSof2 = 0xC2,
    kDht = 0xC4,
    kDac = 0xCC,
    kRst0 = 0xD0,
    kRst7 = 0xD7,
    kSoi = 0xD8,
    kEoi = 0xD9,
    kSos = 0xDA,
    kDqt = 0xDB,
    kDri = 0xDD,
    kApp0 = 0xE0,
    kApp14 = 0xEE,
    kTem = 0x01,
};

// The frame types of lossless, hierarchical and arithmetic coding.
bool IsRefusedFrame(int marker)
{
    // Within 0xC3 to 0xCF, DHT, DAC and 0xC8 are not frame types, so they are not refused here.
    return (marker >= 0xC3 && marker <= 0xCF) && marker != kDht && marker != kDac && marker != 0xC8;
}

// These markers have no length field, so the readers step over them without reading a segment.
bool IsStandalone(int marker)
{
    return marker == kTem || (marker >= kRst0 && marker <= kRst7) || marker == kSoi;
}

}  // namespace

int CJPEGDecoder::SetSource(const uint8_t* source, size_t length)
{
    // At least two bytes are needed for the SOI check in ReadHeader, and reading starts again at
    // offset 0.
    if (!source || length < 2)
        return JPEG_BAD_PARAMETERS;
    data = source;
    dataLength = length;
    position = 0;
    return JPEG_OK;
}

size_t CJPEGDecoder::FindMarker(size_t from) const
{
    // Fill bytes are skipped so that i stays on the last 0xFF of a run, and 0xFF 0x00 is stuffed
    // entropy data rather than a marker: in FF FF D8, i moves to the second FF and that index is
    // returned. When no marker is left, dataLength is returned.
    for (size_t i = from; i + 1 < dataLength; ++i) {
        if (data[i] != 0xFF)
            continue;
        while (i + 1 < dataLength && data[i + 1] == 0xFF)
            ++i;
        if (i + 1 < dataLength && data[i + 1] != 0x00)
            return i;
    }
    return dataLength;
}

int CJPEGDecoder::ReadMarker(int& marker)
{
    position = FindMarker(position);
    if (position + 1 >= dataLength)
        return JPEG_BAD_FRAME_SEGMENT;
    marker = data[position + 1];
    // position moves past the marker's two bytes, ready for its segment length.
    position += 2;
    return JPEG_OK;
}

int CJPEGDecoder::ReadSegment(const uint8_t*& body, size_t& length)
{
    if (dataLength - position < 2)
        return JPEG_BAD_FRAME_SEGMENT;
    // The declared length counts its own two bytes, so 2 means an empty body; the body is declared
    // - 2 bytes long and must fit in what is left.
    const size_t declared = pixio::LoadBE16(data + position);
    if (declared < 2 || declared > dataLength - position)
        return JPEG_BAD_FRAME_SEGMENT;
    body = data + position + 2;
    length = declared - 2;
    position += declared;
    return JPEG_OK;
}

int CJPEGDecoder::ReadHeader(int& imageWidth, int& imageHeight, int& components, int& color,
                             int& sampling)
{
    if (!data)
        return JPEG_BAD_PARAMETERS;
    if (data[0] != 0xFF || data[1] != kSoi)
        return JPEG_BAD_FRAME_SEGMENT;
    position = 2;
    for (;;) {
        int marker = 0;
        if (const int result = ReadMarker(marker); result != JPEG_OK)
            return result;
        if (marker == kSos) {
            position -= 2;  // the scan is read again by ReadData
            break;
        }
        // An EOI before any SOS means the image has no scan.
        if (marker == kEoi)
            return JPEG_BAD_FRAME_SEGMENT;
        if (IsStandalone(marker))
            continue;
        if (IsRefusedFrame(marker))
            return JPEG_NOT_SUPPORTED;
        const uint8_t* body = nullptr;
        size_t length = 0;
        // Every segment with a length is read over first, so an unparsed one such as a comment is
        // skipped whole; ParseApplication records only JFIF APP0 and Adobe APP14 segments.
        int result = ReadSegment(body, length);
        if (result == JPEG_OK && (marker == kSof0 || marker == kSof1 || marker == kSof2))
            result = ParseFrame(body, length, marker == kSof2);
        else if (result == JPEG_OK && marker == kDqt)
            result = ParseQuantTables(body, length);
        else if (result == JPEG_OK && marker == kDht)
            result = ParseHuffmanTables(body, length);
        else if (result == JPEG_OK && marker == kDri)
            result = ParseRestartInterval(body, length);
        else if (result == JPEG_OK)
            ParseApplication(marker, body, length);
        if (result != JPEG_OK)
            return result;
    }
    if (!frameSeen)
        return JPEG_BAD_FRAME_SEGMENT;
    // Slots 0 and 1 that are still undefined after the header take the standard tables, so a file
    // without DHT segments has tables in those slots.
    TakeStandardHuffmanTables();
    if (const int result = DecideGeometry(); result != JPEG_OK)
        return result;
    // DecideColor runs after the loop, so an Adobe segment placed after the frame still counts.
    DecideColor();
    imageWidth = width;
    imageHeight = height;
    components = componentCount;
    color = jpegColor;
    sampling = samplingClass;
    return JPEG_OK;
}

int CJPEGDecoder::ParseFrame(const uint8_t* body, size_t length, bool isProgressive)
{
    // Only the first frame is accepted; its first six bytes hold the precision, height, width and
    // component count.
    if (frameSeen || length < 6)
        return JPEG_BAD_FRAME_SEGMENT;
    precision = body[0];
    height = pixio::LoadBE16(body + 1);
    width = pixio::LoadBE16(body + 3);
    componentCount = body[5];
    if (precision != 8)
        return JPEG_NOT_SUPPORTED;
    // A height of 0 is announced later by a DNL marker, which this decoder
    // does not read.
    if (width == 0 || height == 0)
        return JPEG_BAD_FRAME_SEGMENT;
    if (componentCount < 1 || componentCount > kMaxComponents ||
        length < 6 + 3 * static_cast<size_t>(componentCount))
        return JPEG_BAD_FRAME_SEGMENT;
    for (int i = 0; i < componentCount; ++i) {
        const uint8_t* entry = body + 6 + 3 * i;
        CJPEGColorComponent& component = components[i];
        component.id = entry[0];
        // The high nibble is the horizontal factor: 0x21 gives hSampling 2 and vSampling 1.
        component.hSampling = entry[1] >> 4;
        component.vSampling = entry[1] & 15;
        component.quantIndex = entry[2];
        if (component.hSampling < 1 || component.hSampling > 4 || component.vSampling < 1 ||
            component.vSampling > 4 || component.quantIndex > 3)
            return JPEG_BAD_COMPONENT;
        // Component ids must be unique, since scans find their components by id.
        for (int j = 0; j < i; ++j)
            if (components[j].id == component.id)
                return JPEG_BAD_COMPONENT;
    }
    // One component is never interleaved: its sampling factors do not
    // change how its blocks are laid out, whatever it declares.
    if (componentCount == 1)
        components[0].hSampling = components[0].vSampling = 1;
    frameSeen = true;
    progressive = isProgressive;
    return JPEG_OK;
}

int CJPEGDecoder::ParseQuantTables(const uint8_t* body, size_t length)
{
    while (length > 0) {
        const int tablePrecision = body[0] >> 4;
        const int index = body[0] & 15;
        // Tables of precision 1 have 16-bit entries, so their 64 entries take 128 bytes; each
        // table also has one leading byte for precision and index. Several tables may share a
        // segment.
        const size_t bytes = tablePrecision ? 128 : 64;
        if (tablePrecision > 1 || index > 3 || length < 1 + bytes)
            return JPEG_BAD_FRAME_SEGMENT;
        quantTables[index].Init(body + 1, tablePrecision);
        body += 1 + bytes;
        length -= 1 + bytes;
    }
    return JPEG_OK;
}

int CJPEGDecoder::ParseHuffmanTables(const uint8_t* body, size_t length)
{
    while (length > 0) {
        // Each table starts with one byte of class and index and then 16 counts of codes per
        // length; count sums them into the number of values that follow, which may be at most 256.
        if (length < 17)
            return JPEG_BAD_FRAME_SEGMENT;
        const int tableClass = body[0] >> 4;
        const int index = body[0] & 15;
        size_t count = 0;
        for (int i = 0; i < 16; ++i)
            count += body[1 + i];
        if (tableClass > 1 || index > 3 || count > 256 || length < 17 + count)
            return JPEG_BAD_FRAME_SEGMENT;
        // Class 0 fills the DC slot of the index and class 1 fills the AC slot.
        CJPEGDecoderHuffmanTable& table = tableClass ? acTables[index] : dcTables[index];
        if (!table.Init(body + 1, body + 17))
            return JPEG_BAD_FRAME_SEGMENT;
        body += 17 + count;
        length -= 17 + count;
    }
    return JPEG_OK;
}

int CJPEGDecoder::ParseRestartInterval(const uint8_t* body, size_t length)
{
    if (length < 2)
        return JPEG_BAD_FRAME_SEGMENT;
    restartInterval = pixio::LoadBE16(body);
    return JPEG_OK;
}

void CJPEGDecoder::ParseApplication(int marker, const uint8_t* body, size_t length)
{
    // APP0 must start with JFIF and a zero byte; APP14 must start with Adobe and hold at least 12
    // bytes, the twelfth of which is the transform flag.
    if (marker == kApp0 && length >= 5 && std::memcmp(body, "JFIF\0", 5) == 0)
        jfifSeen = true;
    if (marker == kApp14 && length >= 12 && std::memcmp(body, "Adobe", 5) == 0) {
        adobeSeen = true;
        adobeTransform = body[11];
    }
}

int CJPEGDecoder::DecideGeometry()
{
    for (int i = 0; i < componentCount; ++i) {
        maxH = std::max(maxH, components[i].hSampling);
        maxV = std::max(maxV, components[i].vSampling);
    }
    // Each component is up-sampled by 1 or 2 in each direction.
    for (int i = 0; i < componentCount; ++i) {
        const CJPEGColorComponent& c = components[i];
        // Only ratios of 1 or 2 that divide exactly are kept: with maxH 2, hSampling 1 passes;
        // with maxH 4 and hSampling 1 the ratio of 4 fails, and maxH 3 with hSampling 2 fails the
        // division.
        if (maxH % c.hSampling || maxV % c.vSampling || maxH / c.hSampling > 2 ||
            maxV / c.vSampling > 2)
            return JPEG_NOT_SUPPORTED;
    }
    mcuWidth = 8 * maxH;
    mcuHeight = 8 * maxV;
    // MCU counts round up, so the last MCU column or row may reach past the image.
    mcuColumns = (width + mcuWidth - 1) / mcuWidth;
    mcuRows = (height + mcuHeight - 1) / mcuHeight;
    // Every block of a component that holds image samples is coded in some
    // scan with at least one bit, so a file image cannot describe more such
    // blocks than it has bits: larger frames are refused before any buffer
    // is sized for them.
    uint64_t blocks = 0;
    for (int i = 0; i < componentCount; ++i) {
        CJPEGColorComponent& c = components[i];
        c.SetGeometry(width, height, maxH, maxV, mcuColumns, mcuRows);
        blocks += uint64_t((c.width + 7) / 8) * uint64_t((c.height + 7) / 8);
    }
    // For a 640 x 480 4:2:0 image the blocks are 80 x 60 for Y and 40 x 30 for each chroma
    // component, 7200 in all, so the file needs at least 900 bytes.
    if (blocks > 8 * uint64_t{dataLength})
        return JPEG_BAD_FRAME_SEGMENT;
    samplingClass = DecideSampling();
    return JPEG_OK;
}

int CJPEGDecoder::DecideSampling() const
{
    auto is = [this](int i, int h, int v) {
        return components[i].hSampling == h && components[i].vSampling == v;
    };
    // Component 0 sets the class, with factors (1,1), (2,1) or (2,2). Every other component must
    // be 1 x 1, except a fourth one, which must match component 0. Y at 2 x 2 with Cb and Cr at 1
    // x 1 gives JS_420, and any other layout, such as Y at 1 x 2, gives JS_OTHER.
    for (int h = 1; h <= 2; ++h) {
        for (int v = 1; v <= h; ++v) {
            bool match = is(0, h, v);
            for (int i = 1; i < componentCount; ++i)
                match = match && (i == 3 ? is(i, h, v) : is(i, 1, 1));
            if (match)
                return h == 1 ? JS_444 : v == 1 ? JS_422 : JS_420;
        }
    }
    return JS_OTHER;
}

void CJPEGDecoder::DecideColor()
{
    switch (componentCount) {
    case 1:
        jpegColor = JC_GRAY;
        break;
    case 3:
        // An Adobe transform flag of 0 marks three components as RGB; without the segment, or with
        // any other flag, they are YCbCr.
        jpegColor = adobeSeen && adobeTransform == 0 ? JC_RGB : JC_YCBCR;
        break;
    case 4:
        // Without an Adobe marker four components are taken as CMYK, as
        // the files that carry none are.
        jpegColor = adobeSeen && adobeTransform == 2 ? JC_YCCK : JC_CMYK;
        break;
    default:
        // Any other component count has no known colour.
        jpegColor = JC_UNKNOWN;
    }
}

int CJPEGDecoder::SetDestination(uint8_t* buffer, int rowsWidth, int stride, int rows, int channels,
                                 int color)
{
    // The destination may cover fewer columns and rows than the image but never more, and it can
    // be set only after a frame has been read.
    if (!frameSeen || !buffer || rowsWidth < 1 || rows < 1 || rowsWidth > width || rows > height)
        return JPEG_BAD_PARAMETERS;
    // channels must match the requested colour: 4 for CMYK, 1 for grey and 3 for any other.
    const int needed = color == JC_CMYK ? 4 : color == JC_GRAY ? 1 : 3;
    if (channels != needed || stride < rowsWidth * channels)
        return JPEG_BAD_PARAMETERS;
    // Grey, RGB and YCbCr files may be written as BGR or RGB, CMYK and YCCK files as CMYK, and
    // grey or YCbCr files as grey.
    const bool supported = ((color == JC_BGR || color == JC_RGB) &&
                            (jpegColor == JC_GRAY || jpegColor == JC_RGB || jpegColor == JC_YCBCR)) ||
                           (color == JC_CMYK && (jpegColor == JC_CMYK || jpegColor == JC_YCCK)) ||
                           (color == JC_GRAY && (jpegColor == JC_GRAY || jpegColor == JC_YCBCR));
    if (!supported)
        return JPEG_NOT_SUPPORTED;
    destination = buffer;
    destWidth = rowsWidth;
    destStride = stride;
    destHeight = rows;
    destChannels = channels;
    destColor = color;
    const int coveringRows = (rows + mcuHeight - 1) / mcuHeight;
    // One more MCU row than the requested rows need is produced when the image has it: 20 rows
    // with an mcuHeight of 16 cover 2 MCU rows, so 3 are produced if mcuRows is at least 3.
    producedRows = std::min(mcuRows, coveringRows + 1);
    return JPEG_OK;
}

int CJPEGDecoder::ParseScanHeader(const uint8_t* body, size_t length)
{
    if (length < 1)
        return JPEG_BAD_COMPONENT;
    scanCount = body[0];
    // The segment holds a count byte, two bytes per component and three trailing bytes, so it
    // needs 4 + 2 * scanCount bytes.
    if (scanCount < 1 || scanCount > componentCount || length < 4 + 2 * static_cast<size_t>(scanCount))
        return JPEG_BAD_COMPONENT;
    for (int i = 0; i < scanCount; ++i) {
        const uint8_t* entry = body + 1 + 2 * i;
        int found = -1;
        for (int c = 0; c < componentCount; ++c)
            if (components[c].id == entry[0])
                found = c;
        // A component named twice in one scan is refused, because found is reset when an earlier
        // entry already matched it.
        for (int j = 0; j < i; ++j)
            if (scanComponents[j] == found)
                found = -1;
        if (found < 0 || (entry[1] >> 4) > 3 || (entry[1] & 15) > 3)
            return JPEG_BAD_COMPONENT;
        scanComponents[i] = found;
        components[found].dcIndex = entry[1] >> 4;
        components[found].acIndex = entry[1] & 15;
    }
    const uint8_t* tail = body + 1 + 2 * scanCount;
    spectralStart = tail[0];
    spectralEnd = tail[1];
    approxHigh = tail[2] >> 4;
    approxLow = tail[2] & 15;
    int blocksPerMcu = 0;
    for (int i = 0; i < scanCount; ++i)
        blocksPerMcu += components[scanComponents[i]].hSampling * components[scanComponents[i]].vSampling;
    // An interleaved MCU may hold at most 10 blocks: three components at 2 x 2 would make 12.
    if (blocksPerMcu > 10)
        return JPEG_BAD_COMPONENT;
    // Sequential scans must cover the whole band from 0 to 63.
    if (!progressive)
        return spectralStart == 0 && spectralEnd == 63 ? JPEG_OK : JPEG_BAD_COMPONENT;
    // Progressive: DC scans hold only the DC term, AC scans one component's
    // band within 1 to 63; successive approximation refines by one bit.
    const bool dcScan = spectralStart == 0;
    // A DC scan may interleave components but holds only coefficient 0, while an AC scan covers
    // one component's band, such as 1 to 5.
    if (dcScan ? spectralEnd != 0 : (spectralEnd < spectralStart || spectralEnd > 63 || scanCount != 1))
        return JPEG_BAD_COMPONENT;
    // A first pass has approxHigh 0, and a refinement pass lowers the bit position by exactly one,
    // for example from 2 to 1.
    if (approxLow > 13 || (approxHigh != 0 && approxHigh != approxLow + 1))
        return JPEG_BAD_COMPONENT;
    return JPEG_OK;
}

int CJPEGDecoder::NextScan(bool& scanFound)
{
    // scanFound is set only when an SOS segment is read; reaching EOI or the end of the data
    // returns JPEG_OK with it still false.
    scanFound = false;
    for (;;) {
        if (FindMarker(position) >= dataLength)
            return JPEG_OK;  // the image ends without its EOI marker
        int marker = 0;
        if (const int result = ReadMarker(marker); result != JPEG_OK)
            return result;
        if (marker == kEoi)
            return JPEG_OK;
        if (IsStandalone(marker))
            continue;
        const uint8_t* body = nullptr;
        size_t length = 0;
        int result = ReadSegment(body, length);
        if (result != JPEG_OK)
            return result;
        if (marker == kSos) {
            scanFound = true;
            return ParseScanHeader(body, length);
        }
        // Tables and the restart interval may change between scans; APPn and COM segments are read
        // over, and unlike in ReadHeader no JFIF or Adobe segment is recorded.
        if (marker == kDqt)
            result = ParseQuantTables(body, length);
        else if (marker == kDht)
            result = ParseHuffmanTables(body, length);
        else if (marker == kDri)
            result = ParseRestartInterval(body, length);
        else if (marker == kSof0 || marker == kSof1 || marker == kSof2 || IsRefusedFrame(marker))
            result = JPEG_BAD_FRAME_SEGMENT;  // a second frame
        if (result != JPEG_OK)
            return result;
    }
}

void CJPEGDecoder::TakeStandardHuffmanTables()
{
    // Only slots 0 and 1 get standard tables, so a scan naming slot 2 or 3 without a DHT finds no
    // table there.
    for (int index = 0; index < 2; ++index) {
        if (!dcTables[index].IsDefined()) {
            const platform::imaging::JpegHuffmanDefinition& definition = platform::imaging::StandardJpegDcTable(index);
            dcTables[index].Init(definition.counts, definition.values);
        }
        if (!acTables[index].IsDefined()) {
            const platform::imaging::JpegHuffmanDefinition& definition = platform::imaging::StandardJpegAcTable(index);
            acTables[index].Init(definition.counts, definition.values);
        }
    }
}

const platform::imaging::JpegHuffmanDecodeTable* CJPEGDecoder::DcTable(const CJPEGColorComponent& c) const
{
    // nullptr tells the caller that the component's DC slot was never defined.
    if (dcTables[c.dcIndex].IsDefined())
        return &dcTables[c.dcIndex].Table();
    return nullptr;
}

const platform::imaging::JpegHuffmanDecodeTable* CJPEGDecoder::AcTable(const CJPEGColorComponent& c) const
{
    if (acTables[c.acIndex].IsDefined())
        return &acTables[c.acIndex].Table();
    return nullptr;
}
