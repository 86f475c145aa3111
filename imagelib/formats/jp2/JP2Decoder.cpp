/*
 * Decodes a JP2 file held in memory into a BMP picture file. The box reader supplies the header
 * and the codestream bytes. The codestream reader supplies the coding parameters, which are
 * checked against the decoder's subset and then against the header. A TileDecoder decodes the
 * single tile, and the output file, mapped at its final size, is filled row by row, through the
 * palette when there is one. The two Decode entry points differ only in where the bytes come from;
 * ReadHeader stops after the image header box.
 */
#include "JP2Decoder.h"

#include "BmpPicture.h"
#include "CodestreamReader.h"
#include "JP2Exception.h"
#include "JP2FileReader.h"
#include "MapFile.h"
#include "SizeGuard.h"
#include "TileDecoder.h"

namespace pixio::jp2 {
namespace {

constexpr uint8_t kEnumeratedColourSpace = 1;
constexpr int kColourMethod = 14;
constexpr int kEmptyBlock = 3;
// Inconsistencies between the file's boxes and its codestream.
constexpr int kHeaderMismatch = 20;
constexpr int kOutsideLimits = 21;

// The codestream's image area runs from (x0, y0) to (width, height), so its extent is the
// difference; e.g. x0 = 16 and width = 656 give 640 columns, which must equal the header box's
// width. A palette maps a single component, so a paletted file with more components fails.
void CheckAgreement(const JP2Header& header, const CodestreamParams& params)
{
    const ImageGeometry& g = params.image;
    const uint32_t width = g.width - g.x0;
    const uint32_t height = g.height - g.y0;
    if (header.width != width || header.height != height ||
        header.components != g.components.size() ||
        (header.hasPalette && g.components.size() != 1))
        throw DecoderInconsistency(kHeaderMismatch);
    if (!WithinImageLimits(width, height))
        throw DecoderInconsistency(kOutsideLimits);
}

void DecodeFile(const uint8_t* data, size_t length, const std::string& picturePath)
{
    // false: every box is read, so the codestream box is found.
    const JP2Header header = JP2FileReader::Read(data, length, false);
    if (header.colourMethod != kEnumeratedColourSpace)
        throw JP2UnsuppDecodeException(kColourMethod);
    const CodestreamParams params = CodestreamReader::Read(header.codestream, header.codestreamLength);
    // The subset check comes before the agreement check, so a file outside the subset reports that
    // first.
    CodestreamReader::CheckSubset(params);
    CheckAgreement(header, params);

    TileDecoder tile(params);
    tile.Decode();
    // Only a single component without a palette gives one grey channel; a palette or several
    // components give three.
    const unsigned channels = tile.ComponentCount() == 1 && !header.hasPalette ? 1 : 3;
    const BmpPicture picture(tile.Width(), tile.Height(), channels);
    MapFile output;
    // The output is created at its full size before any row is decoded into it, so a failure while
    // storing leaves a file of the right length holding part of the picture.
    output.CreateForWriting(picturePath, picture.FileBytes());
    uint8_t* file = output.WritableData();
    picture.WriteHeader(file);
    const JP2Palette* palette = header.hasPalette ? &header.palette : nullptr;
    for (uint32_t y = 0; y < tile.Height(); ++y)
        tile.StoreRow(y, picture.Row(file, y), palette);
}

}  // namespace

JP2HeaderInfo JP2Decoder::ReadHeader(const std::string& path)
{
    MapFile input;
    input.OpenForReading(path);
    // true: reading stops after the image header box, so a file without a codestream still gives
    // its size.
    const JP2Header header = JP2FileReader::Read(input.Data(), input.Size(), true);
    return {header.width, header.height, header.components};
}

void JP2Decoder::Decode(const std::string& path, const std::string& picturePath)
{
    MapFile input;
    input.OpenForReading(path);
    DecodeFile(input.Data(), input.Size(), picturePath);
}

void JP2Decoder::Decode(const uint8_t* block, size_t length, const std::string& picturePath)
{
    if (!block || length == 0)
        throw JP2FileException(kEmptyBlock);
    DecodeFile(block, length, picturePath);
}

}  // namespace pixio::jp2
