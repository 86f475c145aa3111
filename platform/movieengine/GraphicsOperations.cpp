// Offscreen worlds over the caller's bitmap, graphics ports, handles and
// Photo-JPEG compression.
#include "EngineState.h"
#include "Operations.h"

#include <cstring>

namespace movieengine::ops {
namespace {

// Coordinates are 16-bit, so no side of a world exceeds this.
constexpr int32_t kMaxSide = INT16_MAX;

bool ValidBitmap(const BitmapDescription& bitmap)
{
    // Only 24- and 32-bit pixels are accepted, the layouts the compressor reads as BGR and BGRX.
    if (!bitmap.bits || (bitmap.bitsPerPixel != 24 && bitmap.bitsPerPixel != 32))
        return false;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > kMaxSide || bitmap.height > kMaxSide)
        return false;
    // Each row must hold every pixel: a width of 100 at 24 bits needs rowBytes of at least 300.
    // Sides of at most INT16_MAX keep this product within int32.
    return bitmap.rowBytes >= bitmap.width * (bitmap.bitsPerPixel / 8);
}

bool ValidRect(const Rect* rect)
{
    return rect && rect->right > rect->left && rect->bottom > rect->top;
}

bool RectInside(const Rect& rect, const BitmapDescription& bitmap)
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= bitmap.width && rect.bottom <= bitmap.height;
}

// Address of the rectangle's first row in memory: its top row for a
// top-down bitmap, its bottom row for a bottom-up one.
const unsigned char* RectRows(const BitmapDescription& bitmap, const Rect& rect)
{
    // In a bottom-up bitmap the rectangle's bottom row comes first in memory: with height 480 and
    // a rectangle from top 10 to bottom 110, firstRow is 370.
    const int firstRow = bitmap.topDown ? rect.top : bitmap.height - rect.bottom;
    return static_cast<const unsigned char*>(bitmap.bits) + static_cast<size_t>(firstRow) * bitmap.rowBytes +
           static_cast<size_t>(rect.left) * (bitmap.bitsPerPixel / 8);
}

void Describe(ImageDescription& description, const Rect& rect, CodecQ quality, size_t size)
{
    description = ImageDescription{};
    description.idSize = sizeof(ImageDescription);
    description.cType = kJPEGCodecType;
    description.width = static_cast<int16_t>(rect.right - rect.left);
    description.height = static_cast<int16_t>(rect.bottom - rect.top);
    // Fixed is 16.16, so 72 * fixed1 is 72.0 dots per inch.
    description.hRes = 72 * fixed1;
    description.vRes = 72 * fixed1;
    description.dataSize = static_cast<int32_t>(size);
    description.frameCount = 1;
    description.depth = 24;
    description.spatialQuality = quality;
}

}  // namespace

OSErr EnterMovies()
{
    OSErr error;
    EngineState* engine = Enter("EnterMovies", error);
    if (engine)
        ++engine->moviesEntered;
    return error;
}

OSErr ExitMovies()
{
    OSErr error;
    EngineState* engine = EnterRelease("ExitMovies", error);
    // The count never drops below zero, even when exits outnumber entries.
    if (engine && engine->moviesEntered > 0)
        --engine->moviesEntered;
    return error;
}

OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle, GDHandle, uint32_t, const BitmapDescription* bitmap,
                           const void*)
{
    OSErr error;
    EngineState* engine = Enter("NewGWorldFromHBITMAP", error);
    if (!engine)
        return error;
    if (!world || !bitmap || !ValidBitmap(*bitmap))
        return paramErr;
    // The world copies the description, not the pixels: bits still points at the caller's memory.
    // The map owns the record under its own address, which is the world pointer the caller
    // receives.
    auto record = std::make_unique<GWorldRecord>();
    record->pixMap.bitmap = *bitmap;
    *world = record.get();
    engine->worlds[record.get()] = std::move(record);
    return noErr;
}

OSErr DisposeGWorld(GWorldPtr world)
{
    OSErr error;
    EngineState* engine = EnterRelease("DisposeGWorld", error);
    // A planned fault still disposes a live world but returns faultInjectedErr; an unknown world
    // gives paramErr unless a fault or a stopped engine has already set an error.
    if (!engine || !engine->FindWorld(world))
        return error ? error : paramErr;
    // Resets the current port to the screen so that GetGWorld never hands back a disposed world.
    if (engine->currentPort == world)
        engine->currentPort = &engine->screen;
    engine->worlds.erase(world);
    return error;
}

OSErr GetGWorld(CGrafPtr* port, GDHandle* device)
{
    OSErr error;
    EngineState* engine = Enter("GetGWorld", error);
    if (!engine)
        return error;
    if (!port || !device)
        return paramErr;
    *port = engine->currentPort;
    *device = engine->currentDevice;
    return noErr;
}

OSErr SetGWorld(CGrafPtr port, GDHandle device)
{
    OSErr error;
    EngineState* engine = Enter("SetGWorld", error);
    if (!engine)
        return error;
    // Accepts the screen or a live world; the device is stored without any check.
    if (port != &engine->screen && !engine->FindWorld(port))
        return paramErr;
    engine->currentPort = port;
    engine->currentDevice = device;
    return noErr;
}

OSErr GetGWorldPixMap(GWorldPtr world, PixMapHandle* pixels)
{
    OSErr error;
    EngineState* engine = Enter("GetGWorldPixMap", error);
    if (!engine)
        return error;
    GWorldRecord* record = engine->FindWorld(world);
    if (!record || !pixels)
        return paramErr;
    *pixels = &record->pixMap;
    return noErr;
}

OSErr NewHandle(int32_t size, Handle* handle)
{
    OSErr error;
    EngineState* engine = Enter("NewHandle", error);
    if (!engine)
        return error;
    if (!handle || size < 0)
        return paramErr;
    *handle = engine->handles.New(size);
    return *handle ? noErr : memFullErr;
}

OSErr DisposeHandle(Handle handle)
{
    OSErr error;
    EngineState* engine = EnterRelease("DisposeHandle", error);
    if (!engine || !engine->handles.Dispose(handle))
        return error ? error : nilHandleErr;
    return error;
}

OSErr MoveHHi(Handle handle)
{
    OSErr error;
    EngineState* engine = Enter("MoveHHi", error);
    if (!engine)
        return error;
    return engine->handles.Contains(handle) ? noErr : nilHandleErr;
}

OSErr HLock(Handle handle)
{
    OSErr error;
    EngineState* engine = Enter("HLock", error);
    if (!engine)
        return error;
    return engine->handles.Lock(handle) ? noErr : nilHandleErr;
}

OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t, CodecQ, CodecType cType,
                            CompressorComponent codec, int32_t* size)
{
    OSErr error;
    EngineState* engine = Enter("GetMaxCompressionSize", error);
    if (!engine)
        return error;
    // Here only the rectangle's size matters, so it is not checked against the bitmap;
    // CompressImage checks that it lies inside.
    if (!engine->FindWorldOf(src) || !ValidRect(srcRect) || !size)
        return paramErr;
    // Only Photo-JPEG with a null codec, meaning any compressor of the type, is supported.
    if (cType != kJPEGCodecType || codec)
        return noCodecErr;
    const size_t maxSize = JpegCompressor::MaxSize(srcRect->right - srcRect->left, srcRect->bottom - srcRect->top);
    // MaxSize gives 0 for a side over 65500, which a 16-bit rectangle can reach (left -32768,
    // right 32767); the cast below also needs the size within INT32_MAX.
    if (maxSize == 0 || maxSize > INT32_MAX)
        return paramErr;
    *size = static_cast<int32_t>(maxSize);
    return noErr;
}

OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data)
{
    OSErr error;
    EngineState* engine = Enter("CompressImage", error);
    if (!engine)
        return error;
    const GWorldRecord* world = engine->FindWorldOf(src);
    if (!world || !ValidRect(srcRect) || !RectInside(*srcRect, world->pixMap.bitmap))
        return paramErr;
    if (cType != kJPEGCodecType)
        return noCodecErr;
    const auto descriptionHandle = reinterpret_cast<Handle>(desc);
    const int width = srcRect->right - srcRect->left;
    const int height = srcRect->bottom - srcRect->top;
    // The output is a plain pointer: it must start a block of this engine
    // large enough for any image of the rectangle's size.
    const int32_t capacity = engine->handles.SizeOfBlockAt(data);
    // The description must be a live handle and data the start of a live block; SizeOfBlockAt
    // returns -1 for any other pointer, which fails here.
    if (!engine->handles.Contains(descriptionHandle) || capacity < 0 ||
        static_cast<size_t>(capacity) < JpegCompressor::MaxSize(width, height))
        return paramErr;
    const BitmapDescription& bitmap = world->pixMap.bitmap;
    // Rows start at RectRows and stay rowBytes apart; the bottomUp flag tells the compressor that
    // the first row in memory is the rectangle's bottom one.
    const size_t size = engine->compressor.Compress(RectRows(bitmap, *srcRect), width, height, bitmap.rowBytes,
                                                    bitmap.bitsPerPixel, !bitmap.topDown, quality,
                                                    reinterpret_cast<unsigned char*>(data));
    if (size == 0)
        return codecErr;
    // Resizing only after a successful compression leaves the description untouched on codecErr; a
    // locked description handle cannot be resized and gives memFullErr.
    if (!engine->handles.Resize(descriptionHandle, sizeof(ImageDescription)))
        return memFullErr;
    // Reads the master pointer after Resize, because the block may have moved.
    Describe(**desc, *srcRect, quality, size);
    return noErr;
}

}  // namespace movieengine::ops
