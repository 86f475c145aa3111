#include "FrameSource.h"

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "Messages.h"
#include "TYUVImage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<TImage> FrameSource::OpenFrame(const std::string& path)
{
    int yuvFlag = 0;
    const int code = pixio::DetectFormat(path.c_str(), yuvFlag);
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
    if (!image.Resize(width, 0u, FILTER_NEAREST))
        return false;
    const TORIENTATION orientation = image.GetOrientation();
    if (orientation == OR_BOTTOMLEFT || orientation == OR_BOTTOMRIGHT)
        return image.Flop() != 0;
    return true;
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
