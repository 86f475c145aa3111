#pragma once
// Why a reader refuses a file, in words a user can act on: the texts behind
// TImage::GetRefusalReason. Each completes "not a <format> file this program
// can read: ...".
namespace pixio::reasons {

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
inline constexpr const char* kBandOfSamples =
    "bands of rows are read only from 10-bit R, G, B files";

}  // namespace pixio::reasons
