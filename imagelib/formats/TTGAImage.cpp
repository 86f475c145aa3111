// Targa reading and writing (being written).
#include "TTGAImage.h"

#include <cstring>

TTGAImage::TTGAImage() : TImage() { std::memset(header, 0, sizeof header); info.fileFormat = FF_TARGA; }
TTGAImage::TTGAImage(TIMAGEINFO& i, float fill) : TImage(i, fill) { std::memset(header, 0, sizeof header); info.fileFormat = FF_TARGA; }
TTGAImage::TTGAImage(TIMAGEINFO& i, void* b) : TImage(i, b) { std::memset(header, 0, sizeof header); info.fileFormat = FF_TARGA; }
TTGAImage::TTGAImage(TImage* s) : TImage(s) { std::memset(header, 0, sizeof header); info.fileFormat = FF_TARGA; }
TTGAImage::TTGAImage(const TTGAImage& o) : TImage(o) { std::memcpy(header, o.header, sizeof header); }
TTGAImage& TTGAImage::operator=(const TTGAImage& o) { TImage::operator=(o); std::memcpy(header, o.header, sizeof header); return *this; }
TTGAImage::~TTGAImage() = default;
int TTGAImage::GetPixelValueFromFile(const char*, int, int, int&, unsigned*, int&) { return 0; }
int TTGAImage::PeekImageInfo(const char*, int&) { return 0; }
int TTGAImage::ReadThumb(const char*, unsigned&, unsigned&, TIMAGEINFO&) { return 0; }
int TTGAImage::ReadImage(const char*, int&, void*, unsigned, int, TIMAGEINFO*, TRECT*) { return 0; }
int TTGAImage::ReadMemFileImage(unsigned char*, unsigned, int&, int) { return 0; }
int TTGAImage::ReadGraphicCardFriendlyImage(const char*, int&, int, void*, unsigned) { return 0; }
int TTGAImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*) { return 0; }
int TTGAImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*) { return 0; }
int TTGAImage::ReadOverlay(void*, int, TImage*, const char*, int) { return 0; }
int TTGAImage::WriteImage(const char*, int) { return 0; }
void TTGAImage::ByteSwapHeader(int) {}
