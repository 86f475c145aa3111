// Pixel layout conversions: colour model, interleave mode and bit depth.
// Each conversion is one pass from the old buffer into one new buffer; the
// per-case loops are generated from templates so that the inner loops hold
// no tests.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "Numeric.h"
#include "PaddedRows.h"
#include "PixelMemory.h"
#include "SizeGuard.h"
#include "TImage.h"
#include "imaging/WidenToOpaque.h"

namespace {

// Where a model keeps its channels; -1 for a channel it lacks. A grey model
// keeps its one sample at index 0 and answers for red, green and blue.
struct ModelLayout {
    int channels;
    int r, g, b, a;
};

constexpr ModelLayout LayoutOf(int model)
{
    switch (model) {
    case CM_GRAY:
        return {1, 0, 0, 0, -1};
    case CM_RGB:
        return {3, 0, 1, 2, -1};
    case CM_RGBA:
        return {4, 0, 1, 2, 3};
    case CM_ARGB:
        return {4, 1, 2, 3, 0};
    case CM_BGR:
        return {3, 2, 1, 0, -1};
    case CM_ABGR:
        return {4, 3, 2, 1, 0};
    default:  // CM_BGRA
        return {4, 2, 1, 0, 3};
    }
}

constexpr int kFirstModel = CM_GRAY;
constexpr int kModelCount = CM_BGRA - CM_GRAY + 1;

struct GreyWeights {
    uint32_t red, green, blue;  // integer weights, trunc(weight x 255 + 0.5)
    float redF, greenF, blueF;  // the weights as given, for 16-bit coverage
};

uint32_t IntegerWeight(float weight)
{
    return static_cast<uint32_t>(pixio::TruncateToInt64(weight * 255.0 + 0.5));
}

template <typename T>
constexpr uint32_t kMaxSample = sizeof(T) == 1 ? 255u : 65535u;

// Grey from a pixel without alpha: each weighted channel shifted by 8.
inline uint32_t GreyOfColour(uint32_t r, uint32_t g, uint32_t b, const GreyWeights& w)
{
    return ((r * w.red) >> 8) + ((g * w.green) >> 8) + ((b * w.blue) >> 8);
}

// Grey from a pixel with alpha, weighted by coverage.
template <typename T>
inline uint32_t GreyOfCoverage(uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                               const GreyWeights& w)
{
    if constexpr (sizeof(T) == 1) {
        return ((r * a * w.red) >> 16) + ((g * a * w.green) >> 16) + ((b * a * w.blue) >> 16);
    } else {
        auto part = [a](uint32_t c, float weight) {
            const float product = static_cast<float>(c * a) * weight;
            return static_cast<uint32_t>(pixio::TruncateToInt64(product)) >> 16;
        };
        return part(r, w.redF) + part(g, w.greenF) + part(b, w.blueF);
    }
}

// Three 8-bit channels to four in the same colour order with alpha last
// (B, G, R to B, G, R, A; R, G, B to R, G, B, A): the common case of every
// 24-bit frame, done by the imaging primitives' widening kernel.
template <typename T, bool Planar>
constexpr bool IsOpaqueWidening(const ModelLayout& s, const ModelLayout& d)
{
    return sizeof(T) == 1 && !Planar && s.channels == 3 && d.channels == 4 && d.a == 3 &&
           s.r == d.r && s.g == d.g && s.b == d.b;
}

// Planar conversions to a colour model move whole planes: each target plane
// is a copy of one source plane (grey answers for red, green and blue) or,
// for an alpha the source lacks, a fill of the largest sample.
template <bool Planar>
constexpr bool IsPlaneCopy(const ModelLayout& d)
{
    return Planar && d.channels > 1;
}

template <typename T>
void CopyPlanes(const T* in, T* out, size_t n, const ModelLayout& s, const ModelLayout& d)
{
    std::copy_n(in + s.r * n, n, out + d.r * n);
    std::copy_n(in + s.g * n, n, out + d.g * n);
    std::copy_n(in + s.b * n, n, out + d.b * n);
    if (d.a < 0)
        return;
    if (s.a >= 0)
        std::copy_n(in + s.a * n, n, out + d.a * n);
    else
        std::fill_n(out + d.a * n, n, static_cast<T>(kMaxSample<T>));
}

// One source and target pair. Pixel j, channel c lies at j * channels + c
// when pixel-interleaved and at c * n + j when planar.
template <typename T, bool Planar, int Src, int Dst>
void ConvertModel(const void* source, void* dest, size_t n, const GreyWeights& w)
{
    constexpr ModelLayout s = LayoutOf(Src);
    constexpr ModelLayout d = LayoutOf(Dst);
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(dest);
    if constexpr (IsOpaqueWidening<T, Planar>(s, d)) {
        platform::imaging::WidenToOpaque(in, out, n);
        return;
    }
    if constexpr (IsPlaneCopy<Planar>(d)) {
        CopyPlanes(in, out, n, s, d);
        return;
    }
    for (size_t j = 0; j < n; ++j) {
        auto get = [&](int c) -> uint32_t { return Planar ? in[c * n + j] : in[j * s.channels + c]; };
        auto put = [&](int c, uint32_t v) {
            (Planar ? out[c * n + j] : out[j * d.channels + c]) = static_cast<T>(v);
        };
        const uint32_t r = get(s.r), g = get(s.g), b = get(s.b);
        if constexpr (d.channels == 1) {
            if constexpr (s.a >= 0)
                put(0, GreyOfCoverage<T>(r, g, b, get(s.a), w));
            else
                put(0, GreyOfColour(r, g, b, w));
        } else {
            put(d.r, r);
            put(d.g, g);
            put(d.b, b);
            if constexpr (d.a >= 0)
                put(d.a, s.a >= 0 ? get(s.a) : kMaxSample<T>);
        }
    }
}

using ModelKernel = void (*)(const void*, void*, size_t, const GreyWeights&);
using ModelTable = std::array<std::array<ModelKernel, kModelCount>, kModelCount>;

template <typename T, bool Planar, int Src, int... Dst>
constexpr std::array<ModelKernel, kModelCount> TargetsOf(std::integer_sequence<int, Dst...>)
{
    return {ConvertModel<T, Planar, Src + kFirstModel, Dst + kFirstModel>...};
}

template <typename T, bool Planar, int... Src>
constexpr ModelTable MakeModelTable(std::integer_sequence<int, Src...>)
{
    return {TargetsOf<T, Planar, Src>(std::make_integer_sequence<int, kModelCount>())...};
}

template <typename T, bool Planar>
constexpr ModelTable kModelKernels = MakeModelTable<T, Planar>(std::make_integer_sequence<int, kModelCount>());

ModelKernel ModelKernelFor(unsigned bitDepth, TINTLMODE mode, int from, int to)
{
    const int i = from - kFirstModel, k = to - kFirstModel;
    const bool planar = mode == IM_PLANAR;
    if (bitDepth == 8)
        return planar ? kModelKernels<uint8_t, true>[i][k] : kModelKernels<uint8_t, false>[i][k];
    return planar ? kModelKernels<uint16_t, true>[i][k] : kModelKernels<uint16_t, false>[i][k];
}

bool IsConvertibleModel(int model)
{
    return model >= CM_GRAY && model <= CM_BGRA;
}

// Formats whose rows are padded to 4 bytes.
bool HasPaddedRows(TFILEFORMAT format)
{
    return format == FF_BMP || format == FF_JPEG || format == FF_JPEG2000;
}

template <typename T, int K>
void ToPlanar(const void* source, void* dest, size_t n)
{
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(dest);
    for (int i = 0; i < K; ++i)
        for (size_t j = 0; j < n; ++j)
            out[i * n + j] = in[j * K + i];
}

template <typename T, int K>
void ToPixel(const void* source, void* dest, size_t n)
{
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(dest);
    for (size_t j = 0; j < n; ++j)
        for (int i = 0; i < K; ++i)
            out[j * K + i] = in[i * n + j];
}

// Four 8-bit planes to pixels, a pixel per 32-bit word: the planar step of
// every display-ready read.
template <>
void ToPixel<uint8_t, 4>(const void* source, void* dest, size_t n)
{
    const auto* first = static_cast<const uint8_t*>(source);
    const uint8_t* second = first + n;
    const uint8_t* third = second + n;
    const uint8_t* fourth = third + n;
    auto* out = static_cast<uint8_t*>(dest);
    for (size_t j = 0; j < n; ++j) {
        const uint32_t pixel = first[j] | (second[j] << 8) | (third[j] << 16) |
                               (static_cast<uint32_t>(fourth[j]) << 24);
        std::memcpy(out + 4 * j, &pixel, 4);
    }
}

using InterleaveKernel = void (*)(const void*, void*, size_t);

InterleaveKernel InterleaveKernelFor(unsigned bitDepth, unsigned channels, bool toPlanar)
{
    if (bitDepth == 8) {
        if (channels == 3)
            return toPlanar ? ToPlanar<uint8_t, 3> : ToPixel<uint8_t, 3>;
        return toPlanar ? ToPlanar<uint8_t, 4> : ToPixel<uint8_t, 4>;
    }
    if (channels == 3)
        return toPlanar ? ToPlanar<uint16_t, 3> : ToPixel<uint16_t, 3>;
    return toPlanar ? ToPlanar<uint16_t, 4> : ToPixel<uint16_t, 4>;
}

}  // namespace

int TImage::ChangeColorModel(TCOLORMODEL target, float red, float green, float blue)
{
    if (!IsValid())
        return 0;
    if (target == info.colorModel)
        return 1;
    if (!IsConvertibleModel(info.colorModel) || !IsConvertibleModel(target))
        return 0;
    const unsigned fromChannels = GetChannelNumber();
    const unsigned toChannels = GetChannelNumber(&target);
    if (HasPaddedRows(info.fileFormat) && info.width % 4 != 0 &&
        (fromChannels % 4 != 0 || toChannels % 4 != 0))
        return 0;
    const size_t n = static_cast<size_t>(info.width) * info.height;
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({toChannels, n, info.bitDepth / 8u}, bytes))
        return 0;
    void* converted = pixio::AllocatePixels(bytes);
    if (!converted)
        return 0;
    const GreyWeights weights = {IntegerWeight(red), IntegerWeight(green), IntegerWeight(blue),
                                 red, green, blue};
    ModelKernelFor(info.bitDepth, info.intlMode, info.colorModel, target)(GetImageBuffer(), converted,
                                                                         n, weights);
    ClearImageBuffer();
    InstallBuffer(converted, 0);
    info.colorModel = target;
    return 1;
}

int TImage::ChangeInterleaveMode(TINTLMODE target)
{
    if (target != IM_PLANAR && target != IM_PIXEL)
        return 0;
    if (info.colorModel == CM_GRAY) {
        info.intlMode = target;
        return 1;
    }
    if (target == info.intlMode)
        return 1;
    const unsigned bytes = GetBufferByteSize();
    if (bytes % 4 != 0 && HasPaddedRows(info.fileFormat))
        return 0;
    const unsigned channels = GetChannelNumber();
    if (!IsValid() || channels == 0 || bytes == 0)
        return 0;
    void* arranged = pixio::AllocatePixels(bytes);
    if (!arranged)
        return 0;
    const size_t n = static_cast<size_t>(info.width) * info.height;
    InterleaveKernelFor(info.bitDepth, channels, target == IM_PLANAR)(GetImageBuffer(), arranged, n);
    ClearImageBuffer();
    InstallBuffer(arranged, 0);
    info.intlMode = target;
    return 1;
}

int TImage::ChangeBitDepth(unsigned target, int swapped)
{
    if (target == info.bitDepth)
        return 1;
    if (!IsValid() || (target != 8 && target != 16))
        return 0;
    const size_t samples = GetBufferByteSize() / (info.bitDepth / 8);
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({samples, target / 8}, bytes))
        return 0;
    void* changed = pixio::AllocatePixels(bytes);
    if (!changed)
        return 0;
    if (target == 16) {
        auto* out = static_cast<uint16_t*>(changed);
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<uint16_t>(buffer8[i] * 257u);
    } else {
        // The byte holding the high half of each word: the higher address of
        // a little-endian word, the lower address of a big-endian one.
        const auto* in = reinterpret_cast<const uint8_t*>(buffer16) + (swapped ? 0 : 1);
        auto* out = static_cast<uint8_t*>(changed);
        for (size_t i = 0; i < samples; ++i)
            out[i] = in[2 * i];
    }
    ClearImageBuffer();
    info.bitDepth = target;
    InstallBuffer(changed, 0);
    return 1;
}

int TImage::ChangePaddedRowModel(TCOLORMODEL target)
{
    const bool widen = info.colorModel == CM_BGR && target == CM_BGRA;
    const bool narrow = info.colorModel == CM_BGRA && (target == CM_RGB || target == CM_BGR);
    if (!widen && !narrow)
        return 0;
    const bool reversed = target == CM_RGB;
    const unsigned outChannels = widen ? 4 : 3;
    const uint64_t outStride = widen ? uint64_t{4} * info.width : pixio::PaddedRowBytes(uint64_t{3} * info.width);
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({outStride, info.height}, bytes))
        return 0;
    auto* converted = static_cast<uint8_t*>(pixio::AllocatePixels(bytes));
    if (!converted)
        return 0;
    const unsigned inStride = GetScanlineSize();
    const unsigned inChannels = widen ? 3 : 4;
    for (unsigned row = 0; row < info.height; ++row) {
        const uint8_t* in = buffer8 + size_t{row} * inStride;
        uint8_t* out = converted + row * outStride;
        for (unsigned x = 0; x < info.width; ++x, in += inChannels, out += outChannels) {
            // B, G, R to B, G, R, 255; B, G, R, A to R, G, B or B, G, R.
            out[0] = reversed ? in[2] : in[0];
            out[1] = in[1];
            out[2] = reversed ? in[0] : in[2];
            if (widen)
                out[3] = 255;
        }
    }
    ClearImageBuffer();
    info.colorModel = target;
    InstallBuffer(converted, 0);
    return 1;
}
