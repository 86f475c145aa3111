/*
 * Wraps the image library for the render: OpenFrame picks an image object, PrepareFrame reads and
 * scales it, CopyTopFirst hands its rows on top first, and FailureReason explains a frame that
 * failed.
 */
#include "FrameSource.h"

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "Messages.h"
#include "TYUVImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::unique_ptr<TImage> FrameSource::OpenFrame(const std::string& path)
{
    int yuvFlag = 0;
    const int code = pixio::DetectFormat(path.c_str(), yuvFlag);
    // A null image, for an unknown format code, is returned as it is; the YUV layout is set only
    // on an object that exists.
    std::unique_ptr<TImage> image(pixio::CreateImage(code));
    // "yuy2" files hold the second YUV layout.
    if (image && code == FF_YUV && yuvFlag == 1)
        static_cast<TYUVImage*>(image.get())->SetYUVType(YUV_YUY2);
    return image;
}

bool FrameSource::PrepareFrame(TImage& image, const std::string& path, unsigned width)
{
    int nativeOrder = 0;
    if (!image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0))
        return false;
    return image.Resize(width, 0u, FILTER_NEAREST) != 0;
}

bool FrameSource::IsBottomFirst(const TImage& image)
{
    const TORIENTATION orientation = image.GetOrientation();
    return orientation == OR_BOTTOMLEFT || orientation == OR_BOTTOMRIGHT;
}

size_t FrameSource::CopyTopFirst(const TImage& image, uint8_t* out, size_t capacity)
{
    const auto* pixels = static_cast<const uint8_t*>(image.GetImageBuffer());
    const size_t stride = image.GetScanlineSize();
    if (!pixels || stride == 0)
        return 0;
    // The row count is capped by the bytes the buffer holds, so a buffer shorter than the image's
    // height is not read past its end; capacity may also cut the last row short.
    const size_t rows = std::min<size_t>(image.GetHeight(), image.GetBufferByteSize() / stride);
    const bool bottomFirst = IsBottomFirst(image);
    size_t written = 0;
    for (size_t row = 0; row < rows && written < capacity; ++row) {
        // For a bottom-first image of 3 rows, output row 0 comes from buffer row 2, and output row
        // 2 from buffer row 0.
        const size_t from = bottomFirst ? rows - 1 - row : row;
        const size_t bytes = std::min(stride, capacity - written);
        std::memcpy(out + written, pixels + from * stride, bytes);
        written += bytes;
    }
    return written;
}

std::string FrameSource::FailureReason(const std::string& path, const TImage* image)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? messages::kFrameMissing : std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return messages::kFrameIsFolder;
    if (status.st_size == 0)
        return messages::kFrameEmpty;
    if (!image)
        return messages::kFrameUnknownFormat;
    const char* refusal = image->GetRefusalReason();
    if (!refusal)
        return messages::kFrameUnreadable;
    return messages::With(messages::With(messages::kFrameRefused, pixio::FormatName(image->GetFileFormat())),
                          refusal);
}
