#pragma once
// The whole-image operations Cineon and DPX images share. Both formats keep
// a 2048-byte header and then one packed 32-bit word per pixel, rows without
// padding, from the data offset at byte 4, in the file's byte order; they
// differ only in their header (its check, completion and byte swap) and in
// the packings they know. Each step is written once over the image class,
// which befriends these steps and provides:
//   header, packed, lastOverlayBlock, kHeaderSize, kShortestHeader,
//   Initialize(int&), Finalize(), ByteSwapHeader(int), DataOffset(),
//   PackingCode() (the layout of the held words, -1 when not packed),
//   SetPackedState(int packing) and layout (a DpxSampleLayout).
// A header check may leave the image unpacked (samples other than 10-bit
// R, G, B words, read sample by sample as its layout says): the reads then
// decode the rows into 8- or 16-bit samples, or straight into the
// renderer's pixels, and the overlay converts the decoded image.
// The reads of part of a file live in PackedPartialReads.
#include <cstdint>

#include "TImage.h"

namespace pixio {

class InputFile;

template <class Image>
class PackedImageSteps {
public:
    // Reads the header of an open file into image.header and checks it. A
    // file shorter than the header may still hold the part the format
    // requires (kShortestHeader); the rest reads as zeros.
    static int ReadHeader(Image& image, InputFile& file, int& nativeOrder);

    // Checks the header copied from a block of blockSize bytes.
    static int TakeHeader(Image& image, const unsigned char* block, unsigned blockSize,
                          int& nativeOrder);
    // The packed words after a checked header, from the open file (swapped
    // to machine order when toNative is set) or from the block (in place:
    // the block stays the caller's).
    static int ReadWords(Image& image, InputFile& file, int nativeOrder, void* buffer,
                         unsigned bufferSize, int toNative);
    static int TakeWords(Image& image, unsigned char* block, unsigned blockSize, int inPlace);

    static int PeekImageInfo(Image& image, const char* path, int& nativeOrder);
    static int ReadImage(Image& image, const char* path, int& nativeOrder, void* buffer,
                         unsigned bufferSize, int toNative, TIMAGEINFO* info, TRECT* rect);
    static int ReadMemFileImage(Image& image, unsigned char* block, unsigned blockSize,
                                int& nativeOrder, int inPlace);
    static int ReadGraphicCardFriendlyImage(Image& image, const char* path, int& nativeOrder,
                                            int unpack, void* buffer, unsigned bufferSize);
    static int ReadOverlay(Image& image, void* block, int blockSize, TImage* target, int unpack);
    static int WriteImage(Image& image, const char* path, int nativeOrder);

    static int Pack(Image& image);
    static int Unpack(Image& image, unsigned bitDepth, TCOLORMODEL model, int native, void* buffer,
                      unsigned size);

    // Gives to a copy of the packed words of from, which the copy of TImage
    // leaves without buffer (bit depth 10); nothing when from is not packed.
    static void CopyPackedWords(Image& to, const Image& from);

private:
    // Opens path for a whole read and checks its header.
    static int OpenForRead(Image& image, const char* path, int& nativeOrder, InputFile& file);
    // The decoded samples of an image read sample by sample (or, frame set,
    // the renderer's 8-bit B, G, R, A pixels straight away), from the open
    // file or from a block holding the file.
    static int ReadSamples(Image& image, InputFile& file, void* buffer, unsigned bufferSize,
                           bool frame);
    static int TakeSamples(Image& image, const uint8_t* block, unsigned blockSize);
    // Row stride of the samples in a file of fileSize bytes; 0, with the
    // refusal recorded, when the file is cut short.
    static uint64_t SampleRowStride(Image& image, uint64_t fileSize);
    // Releases the buffer and takes one for the decoded samples (or the
    // frame's pixels), describing them.
    static bool AcquireSampleBuffer(Image& image, void* buffer, unsigned bufferSize, bool frame);
    // Bytes of the packed words the header describes; false when there are
    // none or they do not fit the 32-bit buffer sizes.
    static bool PackedBytes(const Image& image, uint64_t& bytes);
};

}  // namespace pixio
