#include "ToolCommands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "ToolTexts.h"

namespace pixio::tool {
namespace {

constexpr const char* kClassNames[] = {
    "none",      "TSGIImage", "TCINImage", "TDPXImage", "TBMPImage", "TTIFImage",
    "TJPGImage", "TTGAImage", "TYUVImage", "TJP2Image", "TRAWImage",
};

template <size_t N>
const char* NameOf(const char* const (&names)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "?";
}

const char* ClassName(int code)
{
    return NameOf(kClassNames, code);
}

const char* ColorModelName(int model)
{
    static constexpr const char* names[] = {"CM_NONE", "CM_GRAY", "CM_RGB",  "CM_RGBA", "CM_ARGB",
                                            "CM_BGR",  "CM_ABGR", "CM_BGRA", "CM_OTHER3"};
    return NameOf(names, model);
}

const char* IntlModeName(int mode)
{
    static constexpr const char* names[] = {"IM_NONE", "IM_PLANAR", "IM_PIXEL"};
    return NameOf(names, mode);
}

const char* OrientationName(int orientation)
{
    static constexpr const char* names[] = {"OR_TOPLEFT", "OR_BOTTOMLEFT", "OR_TOPRIGHT",
                                            "OR_BOTTOMRIGHT"};
    return NameOf(names, orientation);
}

// The image object for a file, chosen by the frame detection; prints the
// error and returns null when there is none.
std::unique_ptr<TImage> ImageFor(const char* path, int code)
{
    if (code == 0) {
        std::fprintf(stderr, kUnknownFormat, path);
        return nullptr;
    }
    std::unique_ptr<TImage> image(CreateImage(code));
    if (!image)
        std::fprintf(stderr, kNoClass, path, FormatName(code));
    return image;
}

// Why the image object could not read the file: the file is missing or no
// file, else the reader's reason when it gave one.
void TellRefused(const char* path, const TImage& image)
{
    struct stat status {};
    if (stat(path, &status) != 0) {
        if (errno == ENOENT)
            std::fprintf(stderr, kMissing, path);
        else
            std::fprintf(stderr, kNotAFile, path, std::strerror(errno));
        return;
    }
    const char* format = FormatName(image.GetFileFormat());
    if (const char* reason = image.GetRefusalReason())
        std::fprintf(stderr, kRefusedBecause, path, format, reason);
    else
        std::fprintf(stderr, kRefused, path, format);
}

bool Describe(const char* path, bool numbers)
{
    int yuvFlag = 0;
    const int code = DetectFormat(path, yuvFlag);
    std::unique_ptr<TImage> image = ImageFor(path, code);
    if (!image)
        return false;
    int nativeOrder = 1;
    if (!image->PeekImageInfo(path, nativeOrder)) {
        TellRefused(path, *image);
        return false;
    }
    TIMAGEINFO d;
    image->GetImageInfo(d);
    if (numbers)
        std::printf(kNumbers, d.width, d.height, d.bitDepth, d.fileFormat, d.intlMode, d.orientation,
                    d.colorModel);
    else
        std::printf(kDescription, path, ClassName(code), d.width, d.height, d.bitDepth,
                    ColorModelName(d.colorModel), IntlModeName(d.intlMode),
                    OrientationName(d.orientation));
    return true;
}

// The byte order asked of the writer: machine order, except for SGI,
// Cineon and DPX files, whose standard byte order, the one other programs
// read, is big-endian.
int WriteOrder(int code)
{
    return code == FF_SGI || code == FF_CINEON || code == FF_DPX ? 0 : 1;
}

// Reads a frame as the renderer does: display-ready, then turned so that the
// top row comes first, the orientation field following the rows.
bool ReadFrame(TImage& image, const char* path)
{
    int nativeOrder = 1;
    if (!image.ReadGraphicCardFriendlyImage(path, nativeOrder, 1, nullptr, 0))
        return false;
    const TORIENTATION orientation = image.GetOrientation();
    if (orientation != OR_BOTTOMLEFT && orientation != OR_BOTTOMRIGHT)
        return true;
    if (!image.Flop())
        return false;
    image.SetOrientation(orientation == OR_BOTTOMLEFT ? OR_TOPLEFT : OR_TOPRIGHT);
    return true;
}

}  // namespace

int Info(int count, char** files, bool numbers)
{
    int status = 0;
    for (int i = 0; i < count; ++i) {
        if (!Describe(files[i], numbers))
            status = 1;
    }
    return status;
}

int Convert(const char* input, const char* output)
{
    int yuvFlag = 0;
    const int inCode = DetectFormat(input, yuvFlag);
    std::unique_ptr<TImage> source = ImageFor(input, inCode);
    if (!source)
        return 1;
    if (!ReadFrame(*source, input)) {
        TellRefused(input, *source);
        return 1;
    }
    const int outCode = DetectFormatByExtension(output, yuvFlag);
    std::unique_ptr<TImage> target = ImageFor(output, outCode);
    if (!target)
        return 1;
    // The target wraps the source's pixels; its writer converts into a
    // buffer of its own where its format needs another layout.
    TIMAGEINFO description;
    source->GetImageInfo(description);
    target->SetImageInfo(description);
    target->SetFileFormat(static_cast<TFILEFORMAT>(outCode));
    target->SetBuffer(source->GetImageBuffer(), true);
    if (!target->WriteImage(output, WriteOrder(outCode))) {
        std::fprintf(stderr, kUnwritable, output, FormatName(outCode));
        return 1;
    }
    return 0;
}

}  // namespace pixio::tool
