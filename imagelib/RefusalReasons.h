/*
 * Each reason is an inline constexpr pointer to a string literal. Every file that includes this
 * header therefore shares one definition of each name. A reader can record the pointer itself as
 * its refusal, with nothing copied or freed, and the text outlives any image that records it. The
 * general reasons come first, followed by those that fit one header or sample layout.
 */
#pragma once
// Why a reader refuses a file, in words a user can act on: the texts behind
// TImage::GetRefusalReason. Each completes "not a <format> file this program
// can read: ...".
namespace pixio::reasons {

// Each text starts in lower case and has no closing full stop, because it completes a sentence
// that someone else has already begun.
inline constexpr const char* kCutShort = "the file is cut short";
inline constexpr const char* kUnknownOrientation = "the orientation code is unknown";
inline constexpr const char* kTooManyElements = "it declares more than eight image elements";
inline constexpr const char* kRunLengthPixels = "run-length encoded pixels are not supported";
inline constexpr const char* kFloatSamples = "floating-point samples are not supported";
inline constexpr const char* kSignedSamples = "signed samples are not supported";
inline constexpr const char* kSampleBitSize = "samples of this bit size are not supported";
inline constexpr const char* kUnknownPacking = "the packing of the samples is unknown";
inline constexpr const char* kColourDifference =
    "colour-difference (Y'CbCr) pixels are not supported";
inline constexpr const char* kChannelSet =
    "channels other than R, G, B (with or without alpha) and luma are not supported";
inline constexpr const char* kOldBmpHeader = "the old 12-byte form of the header is not supported";
inline constexpr const char* kUnknownHeader = "the header is of a size this program does not know";
inline constexpr const char* kEmbeddedPicture = "embedded JPEG or PNG pictures are not supported";
inline constexpr const char* kUnknownCompression = "the compression is unknown";
inline constexpr const char* kPixelBits = "pixels of this bit size are not supported";
inline constexpr const char* kColourFields =
    "the colour fields (bit masks) overlap, have gaps or are missing";
inline constexpr const char* kColourTable = "the colour table is larger than its pixels can use";
// The two texts about bands both concern reads of a band of rows, which is the firstRow and
// rowCount of ReadImageToRectBuffer. This one refuses a band by the file's encoding;
// kBandOfSamples refuses a band by the file's sample layout.
inline constexpr const char* kBandOfRunLength =
    "bands of rows are not read from run-length encoded files";
inline constexpr const char* kUnknownImageType = "the image type is unknown";
inline constexpr const char* kMissingColourMap = "the colour map is missing";
inline constexpr const char* kColourMapEntries =
    "colour map entries of this bit size are not supported";
inline constexpr const char* kCineonChannels =
    "only three channels of 8-, 10-, 12- or 16-bit samples, all of one size, are supported";
inline constexpr const char* kCineonLayout =
    "only pixel-interleaved unsigned samples are supported";
inline constexpr const char* kTiffSamples =
    "this combination of sample size, sample format and colour space is not supported";
// This text limits only tiled files; kTiffSamples covers every layout of sample size, format and
// colour space.
inline constexpr const char* kTiledWideSamples =
    "tiles of floating-point or grey-plus-alpha samples are not supported";
inline constexpr const char* kJpegProcess =
    "its coding process (arithmetic, lossless, hierarchical), sample precision or chroma sampling is not supported";
inline constexpr const char* kJp2Subset =
    "it uses coding options outside the baseline this program reads (layers, tiles, precincts, progression "
    "orders, code-block sizes or styles, regions of interest, or more than three components)";
inline constexpr const char* kBandOfSamples =
    "bands of rows are read only from 10-bit R, G, B files";

}  // namespace pixio::reasons
