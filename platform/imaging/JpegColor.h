#pragma once
// Colour conversion rows of the JPEG codec, one row of width pixels each.
// The decoder's turn planar component rows into interleaved pixels; the
// encoder's turn interleaved pixels into planar component rows. YCbCr is the
// full-range form of JFIF with the 16-bit fixed-point weights the reference
// codecs use; YCCK is YCbCr of the inverted C, M, Y plus K.
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// Channel order of three-channel pixels.
enum class JpegPixelOrder { Rgb, Bgr };

// Rows with vector versions have a kernel lookup (the set's kernel, the
// scalar one for a set this build or processor lacks) and an entry point
// that uses the kernel of ChosenKernelSet().

// Decoder side.
using YCbCrRowKernel = void (*)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                                JpegPixelOrder order);
YCbCrRowKernel YCbCrToPixelsRowKernel(KernelSet set);
void YCbCrToPixelsRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out,
                      int width, JpegPixelOrder order);
using YcckRowKernel = void (*)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k,
                               uint8_t* out, int width);
YcckRowKernel YcckToCmykRowKernel(KernelSet set);
void YcckToCmykRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k,
                   uint8_t* out, int width);
// Interleaves planeCount rows (1 to 4) into pixels of planeCount bytes.
using PlanesRowKernel = void (*)(const uint8_t* const* planes, int planeCount, uint8_t* out, int width);
PlanesRowKernel PlanesToPixelsRowKernel(KernelSet set);
void PlanesToPixelsRow(const uint8_t* const* planes, int planeCount, uint8_t* out, int width);
// One grey row repeated into three-channel pixels.
using GreyRowKernel = void (*)(const uint8_t* grey, uint8_t* out, int width);
GreyRowKernel GreyToPixelsRowKernel(KernelSet set);
void GreyToPixelsRow(const uint8_t* grey, uint8_t* out, int width);

// Encoder side. in holds pixels of 3 (or, for CMYK, 4) bytes.
using PixelsRowKernel = void (*)(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                                 int width);
PixelsRowKernel PixelsToYCbCrRowKernel(KernelSet set);
void PixelsToYCbCrRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb,
                      uint8_t* cr, int width);
using PixelsGreyKernel = void (*)(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width);
PixelsGreyKernel PixelsToGreyRowKernel(KernelSet set);
void PixelsToGreyRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width);
using CmykRowKernel = void (*)(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width);
CmykRowKernel CmykToYcckRowKernel(KernelSet set);
void CmykToYcckRow(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width);
// Splits pixels of planeCount bytes into planeCount rows.
using PixelsPlanesKernel = void (*)(const uint8_t* in, int planeCount, uint8_t* const* planes, int width);
PixelsPlanesKernel PixelsToPlanesRowKernel(KernelSet set);
void PixelsToPlanesRow(const uint8_t* in, int planeCount, uint8_t* const* planes, int width);

}  // namespace platform::imaging
