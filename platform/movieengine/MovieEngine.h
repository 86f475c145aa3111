#pragma once
// Movie engine: the part of the movie API that the QuickTime writer uses
// (movies, tracks, media, offscreen worlds over the caller's bitmap, handles,
// Photo-JPEG compression), provided by the module "QuickTime.qts" that the
// program loads at run time and never links.
//
// This header is the module's binary interface. Everything in it has a plain
// C layout; the module exports three C symbols:
//   MovieEngineInitialize  the library's own initialisation (flags)
//   MovieEngineTerminate   the library's own termination
//   MovieEngineOperations  the table of operations below
// Every operation returns an OSErr (0 = success) and hands its results back
// through pointers, so that a caller can bind every entry to one failing stub
// while no module is loaded.
#include <cerrno>
#include <cstdint>

namespace movieengine {

using OSErr = int16_t;
using OSType = uint32_t;
using Fixed = int32_t;  // 16.16 fixed point
using TimeValue = int32_t;
using TimeScale = int32_t;
using CodecQ = uint32_t;
using CodecType = OSType;

constexpr OSType FourCC(char a, char b, char c, char d)
{
    return (static_cast<OSType>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<OSType>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<OSType>(static_cast<unsigned char>(c)) << 8) | static_cast<OSType>(static_cast<unsigned char>(d));
}

// Error results.
constexpr OSErr noErr = 0;
constexpr OSErr dskFulErr = -34;        // no space left on the file's disk
constexpr OSErr ioErr = -36;
constexpr OSErr fnfErr = -43;           // the file named in a file record does not exist
constexpr OSErr bdNamErr = -37;         // an empty file name
constexpr OSErr fnOpnErr = -38;         // the movie's file is not open
constexpr OSErr dupFNErr = -48;         // the file exists and is not to be replaced
constexpr OSErr wPrErr = -44;           // the disk is write-protected (read-only file system)
constexpr OSErr paramErr = -50;
constexpr OSErr permErr = -54;          // permission denied
constexpr OSErr dirNFErr = -120;        // the file's folder does not exist
constexpr OSErr fsDataTooBigErr = -1310;  // the file grew past the largest size allowed
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr invalidMovie = -2010;
constexpr OSErr invalidTrack = -2009;
constexpr OSErr invalidMedia = -2008;
constexpr OSErr badEditIndex = -2011;   // an insertion the engine cannot make
constexpr OSErr noMediaEditsErr = -2012;  // a sample added outside a media-editing session
constexpr OSErr movieWriteErr = -2016;    // the muxer refused to write
constexpr OSErr noCodecErr = -8961;
constexpr OSErr codecErr = -8960;
constexpr OSErr notInitializedErr = -2098;  // an operation before MovieEngineInitialize
// Result of an operation made to fail by MovieEngineInjectFault.
constexpr OSErr faultInjectedErr = -2099;

// The file errors above stand for these system errors; a system error not
// listed is ioErr. ToSystemError gives a caller the system's own reason.
struct SystemErrorCode {
    OSErr error;
    int systemError;
};
inline constexpr SystemErrorCode kSystemErrorCodes[] = {
    {dskFulErr, ENOSPC}, {wPrErr, EROFS},   {permErr, EACCES}, {dirNFErr, ENOENT},
    {fsDataTooBigErr, EFBIG}, {dupFNErr, EEXIST}, {ioErr, EIO},
};

constexpr OSErr FromSystemError(int systemError)
{
    for (const SystemErrorCode& code : kSystemErrorCodes)
        if (code.systemError == systemError)
            return code.error;
    return ioErr;
}

// 0 when error is none of the file errors.
constexpr int ToSystemError(OSErr error)
{
    for (const SystemErrorCode& code : kSystemErrorCodes)
        if (code.error == error)
            return code.systemError;
    return 0;
}

// Values of the API.
constexpr CodecQ codecMinQuality = 0x000;
constexpr CodecQ codecLowQuality = 0x100;
constexpr CodecQ codecNormalQuality = 0x200;
constexpr CodecQ codecHighQuality = 0x300;
constexpr CodecQ codecMaxQuality = 0x3FF;
constexpr CodecQ codecLosslessQuality = 0x400;
constexpr CodecType kJPEGCodecType = FourCC('j', 'p', 'e', 'g');  // Photo-JPEG
constexpr OSType VideoMediaType = FourCC('v', 'i', 'd', 'e');
constexpr int32_t createMovieFileDeleteCurFile = static_cast<int32_t>(0x80000000u);
constexpr int32_t createMovieFileDontCreateResFile = 0x10000000;
constexpr int16_t smCurrentScript = -2;
constexpr int16_t movieInDataForkResID = -1;
constexpr Fixed fixed1 = 0x10000;

struct Rect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// Length-prefixed string: a length byte and at most 255 characters.
using Str255 = unsigned char[256];

struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str255 name;
};

// Relocatable memory: a handle points at the block's master pointer.
using Ptr = char*;
using Handle = char**;

// Written by CompressImage into the description handle it is given (which it
// resizes); also the sample description of AddMediaSample.
struct ImageDescription {
    int32_t idSize;   // bytes of this record
    CodecType cType;  // kJPEGCodecType
    int16_t width;
    int16_t height;
    Fixed hRes;  // 72 dpi
    Fixed vRes;
    int32_t dataSize;  // bytes of the compressed image
    int16_t frameCount;
    int16_t depth;  // 24: colour without alpha
    CodecQ spatialQuality;
};
using ImageDescriptionHandle = ImageDescription**;
using SampleDescriptionHandle = ImageDescriptionHandle;

// Opaque objects of the engine.
struct MovieRecord;
struct TrackRecord;
struct MediaRecord;
struct GWorldRecord;
struct GDeviceRecord;
struct PixMapRecord;
struct ComponentRecord;
struct ColorTableRecord;
using Movie = MovieRecord*;
using Track = TrackRecord*;
using Media = MediaRecord*;
using GWorldPtr = GWorldRecord*;
using CGrafPtr = GWorldRecord*;  // a port is a graphics world here
using GDHandle = GDeviceRecord*;
using PixMapHandle = PixMapRecord*;
using CompressorComponent = ComponentRecord*;  // null: any compressor of the type
using CTabHandle = ColorTableRecord*;

// The caller's bitmap that an offscreen world wraps without copying: pixels
// blue, green, red (and a fourth byte ignored at 32 bits), rows rowBytes
// apart, the top row first or last.
struct BitmapDescription {
    const void* bits;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int16_t bitsPerPixel;  // 24 or 32
    int16_t topDown;       // non-zero: the first row in memory is the top one
};

// The table of operations. version is kOperationsVersion; a module with
// another version is not one this program can use.
struct Operations {
    uint32_t version;
    OSErr (*EnterMovies)();
    OSErr (*ExitMovies)();
    OSErr (*NewGWorldFromHBITMAP)(GWorldPtr* world, CTabHandle colors, GDHandle device, uint32_t flags,
                                  const BitmapDescription* bitmap, const void* dc);
    OSErr (*DisposeGWorld)(GWorldPtr world);
    OSErr (*GetGWorld)(CGrafPtr* port, GDHandle* device);
    OSErr (*SetGWorld)(CGrafPtr port, GDHandle device);
    OSErr (*GetGWorldPixMap)(GWorldPtr world, PixMapHandle* pixels);
    OSErr (*FSMakeFSSpec)(int16_t vRefNum, int32_t dirID, const unsigned char* name, FSSpec* fileSpec);
    OSErr (*CreateMovieFile)(const FSSpec* fileSpec, OSType creator, int16_t script, int32_t flags, int16_t* resRefNum,
                             Movie* movie);
    OSErr (*CloseMovieFile)(int16_t resRefNum);
    OSErr (*DisposeMovie)(Movie movie);
    OSErr (*NewMovieTrack)(Movie movie, Fixed width, Fixed height, int16_t volume, Track* track);
    OSErr (*NewTrackMedia)(Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType dataRefType,
                           Media* media);
    OSErr (*GetMaxCompressionSize)(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality,
                                   CodecType cType, CompressorComponent codec, int32_t* size);
    OSErr (*NewHandle)(int32_t size, Handle* handle);
    OSErr (*DisposeHandle)(Handle handle);
    OSErr (*MoveHHi)(Handle handle);
    OSErr (*HLock)(Handle handle);
    OSErr (*BeginMediaEdits)(Media media);
    OSErr (*EndMediaEdits)(Media media);
    OSErr (*CompressImage)(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                           ImageDescriptionHandle desc, Ptr data);
    OSErr (*AddMediaSample)(Media media, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue duration,
                            SampleDescriptionHandle description, int32_t numberOfSamples, int16_t sampleFlags,
                            TimeValue* sampleTime);
    OSErr (*GetMediaDuration)(Media media, TimeValue* duration);
    OSErr (*InsertMediaIntoTrack)(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                                  Fixed mediaRate);
    OSErr (*AddMovieResource)(Movie movie, int16_t resRefNum, int16_t* resId, const unsigned char* resName);
};

constexpr uint32_t kOperationsVersion = 1;

using InitializeFunction = OSErr (*)(int32_t flags);
using TerminateFunction = void (*)();
using InjectFaultFunction = void (*)(const char* operation, int32_t skip, int32_t count);
using LiveObjectsFunction = int32_t (*)();

constexpr const char* kModuleFileName = "QuickTime.qts";
constexpr const char* kInitializeExport = "MovieEngineInitialize";
constexpr const char* kTerminateExport = "MovieEngineTerminate";
constexpr const char* kOperationsExport = "MovieEngineOperations";
// Test hook, not used by the program: after skip successful calls, the next
// count calls of the named operation (a field name of Operations, or
// "Initialize") fail with faultInjectedErr and do nothing else, except that
// operations that release something still release it. A null or empty name
// clears the plan. The environment variable STROBIX_MOVIE_ENGINE_FAULT,
// "Name[:skip[:count]]" (count 1 when left out), sets the same plan each
// time the library is initialised.
constexpr const char* kInjectFaultExport = "MovieEngineInjectFault";
constexpr const char* kFaultVariable = "STROBIX_MOVIE_ENGINE_FAULT";
// Test hook: how many worlds, movies and handles the running engine holds
// (-1 when it is not initialised), to show that a caller released them all.
constexpr const char* kLiveObjectsExport = "MovieEngineLiveObjects";

}  // namespace movieengine
